/*
 * Composes a frame by drawing the scene and then the UI into the same target, which is either the
 * caller's or an offscreen framebuffer owned here. The offscreen path sizes its buffers, paints
 * through the same paint() call, reads the pixels back and turns them into opaque rows from the
 * top. That is the layout writePng() takes, so its result can be passed straight on.
 */
#include "platform/render/gl_frame_painter.h"

#include <stb_image_write.h>

#include <cstring>

#include "platform/core/engine.h"

namespace rk::gl {

FramePainter::~FramePainter() {
    // A zero name means the offscreen buffers were never generated. The GL context must still be
    // current here.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool FramePainter::init(std::string& error) {
    if (!scene_.init(error)) return false;
    return ui_.init(error);
}

void FramePainter::paint(Engine& engine, const RenderTarget& target, const UiExtras& extras, bool advance) {
    scene_.render(engine, target, advance);
    ui_.paint(engine, target.framebuffer, target.width, target.height, extras);
}

bool FramePainter::ensureOffscreen(int w, int h, std::string& error) {
    if (fbo_ && fboW_ == w && fboH_ == h) return true;
    // The names are generated once; a change of size only gives the two renderbuffers new storage.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer of " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete";
        return false;
    }
    fboW_ = w;
    fboH_ = h;
    return true;
}

bool FramePainter::paintToPixels(Engine& engine, int w, int h, const UiExtras& extras, std::vector<uint8_t>& rgba,
                                 std::string& error, bool advance) {
    // The upper limit keeps the buffer at or below 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        error = "size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    if (!ensureOffscreen(w, h, error)) return false;
    paint(engine, {fbo_, w, h}, extras, advance);
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // rgba has no room for padding between rows. With an alignment of 8, a row of 3 pixels would
    // take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while drawing the frame";
        return false;
    }
    // GL reads from the bottom row up.
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with h = 5, rows 0 and 4 then 1 and 3 change places, and row
    // 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Overwrites whatever alpha the drawing left behind, so the picture has no see-through parts.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error) {
    // The last argument is the row stride in bytes: rows must be tightly packed, and rgba must
    // hold w * h * 4 bytes.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

}  // namespace rk::gl
