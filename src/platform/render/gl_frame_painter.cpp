#include "platform/render/gl_frame_painter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"

namespace rk::gl {

FramePainter::~FramePainter() = default;

FramePainter::Offscreen::~Offscreen() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

void FramePainter::setRenderScale(float s) {
    renderScale_ = std::isfinite(s) ? std::clamp(s, 0.25f, 1.0f) : 1.0f;
}

bool FramePainter::init(std::string& error) {
    if (!scene_.init(error)) return false;
    return ui_.init(error);
}

void FramePainter::paint(Engine& engine, const RenderTarget& target, const UiExtras& extras, bool advance) {
    const int sw = std::max(1, int(std::lround(float(target.width) * renderScale_)));
    const int sh = std::max(1, int(std::lround(float(target.height) * renderScale_)));
    std::string error;
    if ((sw < target.width || sh < target.height) && scaled_.ensure(sw, sh, error)) {
        scene_.render(engine, {scaled_.fbo, sw, sh}, advance);
        if (scene_.onPass) scene_.onPass("stretch");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
    } else {
        scene_.render(engine, target, advance);
    }
    if (scene_.onPass) scene_.onPass("ui");
    ui_.paint(engine, target.framebuffer, target.width, target.height, extras);
    if (scene_.onPass) scene_.onPass(nullptr);
}

bool FramePainter::Offscreen::ensure(int width, int height, std::string& error) {
    if (fbo && w == width && h == height) return true;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete";
        w = h = 0;
        return false;
    }
    w = width;
    h = height;
    return true;
}

bool FramePainter::paintToPixels(Engine& engine, int w, int h, const UiExtras& extras, std::vector<uint8_t>& rgba,
                                 std::string& error, bool advance) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        error = "size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    if (!readback_.ensure(w, h, error)) return false;
    paint(engine, {readback_.fbo, w, h}, extras, advance);
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, readback_.fbo);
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
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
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
