#include "platform/render/ui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rk::gl {

namespace {

// The UI's own shading (as the ImGui backend's): vertex colour times the
// texture, positions in pixels from the top left.
constexpr const char* kDrawVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x * 2.0 / uSize.x - 1.0, 1.0 - aPos.y * 2.0 / uSize.y, 0.0, 1.0);
}
)";
constexpr const char* kDrawFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";
// The layer laid over the frame pixel for pixel (the same size).
constexpr const char* kComposeVs = R"(
layout(location = 0) in vec2 aPos;
uniform vec2 uSize;
void main() { gl_Position = vec4(aPos.x * 2.0 / uSize.x - 1.0, 1.0 - aPos.y * 2.0 / uSize.y, 0.0, 1.0); }
)";
constexpr const char* kComposeFs = R"(
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0); }
)";

// A command's scissor as the ImGui backend sets it (GL's bottom-left
// origin), and the same pixels from the top left.
struct Clip {
    int x = 0, y = 0, w = 0, h = 0;  // GL scissor
    int top = 0;                      // y of its first row from the top
    bool empty() const { return w <= 0 || h <= 0; }
};
Clip clipOf(const ImDrawCmd& cmd, const ImVec2& off, int fbH) {
    const ImVec2 lo(cmd.ClipRect.x - off.x, cmd.ClipRect.y - off.y), hi(cmd.ClipRect.z - off.x, cmd.ClipRect.w - off.y);
    Clip c;
    if (hi.x <= lo.x || hi.y <= lo.y) return c;
    c.x = int(lo.x);
    c.y = int(float(fbH) - hi.y);
    c.w = int(hi.x - lo.x);
    c.h = int(hi.y - lo.y);
    c.top = fbH - (c.y + c.h);
    return c;
}

// A triangle's bounding box in pixels from the display's top left.
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};
Box triangleBox(const ImDrawVert* vtx, const ImDrawIdx* idx, const ImDrawCmd& cmd, unsigned i, const ImVec2& off) {
    Box b;
    for (unsigned k = 0; k < 3; ++k) {
        const ImVec2 p = vtx[cmd.VtxOffset + idx[cmd.IdxOffset + i + k]].pos;
        b.x0 = std::min(b.x0, p.x - off.x);
        b.x1 = std::max(b.x1, p.x - off.x);
        b.y0 = std::min(b.y0, p.y - off.y);
        b.y1 = std::max(b.y1, p.y - off.y);
    }
    return b;
}

uint64_t word(const void* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

UiLayer::~UiLayer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (rectVao_) glDeleteVertexArrays(1, &rectVao_);
    GLuint bufs[3] = {vbo_, ibo_, rectVbo_};
    glDeleteBuffers(3, bufs);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
}

bool UiLayer::init(std::string& error) {
    if (!drawProg_.build(kDrawVs, kDrawFs, error) || !composeProg_.build(kComposeVs, kComposeFs, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = GLsizei(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glGenVertexArrays(1, &rectVao_);
    glGenBuffers(1, &rectVbo_);
    glBindVertexArray(rectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ready_ = true;
    return true;
}

bool UiLayer::ensure(int w, int h) {
    if (fbo_ && w == w_ && h == h_) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &tex_);
    }
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    w_ = ok ? w : 0;
    h_ = ok ? h : 0;
    tiles_.invalidate();
    stale_ = true;
    return ok;
}

void UiLayer::hash(const ImDrawData& data, int w, int h) {
    tiles_.begin(w, h);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        const ImDrawVert* vtx = list.VtxBuffer.Data;
        const ImDrawIdx* idx = list.IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;
            const Clip c = clipOf(cmd, data.DisplayPos, h);
            if (c.empty()) continue;
            uint64_t cmdKey = UiTiles::mix(uint64_t(reinterpret_cast<uintptr_t>(cmd.GetTexID())),
                                           uint64_t(uint32_t(c.x)) | uint64_t(uint32_t(c.top)) << 32);
            cmdKey = UiTiles::mix(cmdKey, uint64_t(uint32_t(c.w)) | uint64_t(uint32_t(c.h)) << 32);
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                uint64_t key = cmdKey;
                for (unsigned k = 0; k < 3; ++k) {
                    const ImDrawVert& v = vtx[cmd.VtxOffset + idx[cmd.IdxOffset + i + k]];
                    key = UiTiles::mix(key, word(&v.pos));
                    key = UiTiles::mix(key, word(&v.uv));
                    key = UiTiles::mix(key, uint64_t(v.col));
                }
                const Box b = triangleBox(vtx, idx, cmd, i, data.DisplayPos);
                tiles_.add(b.x0, b.y0, b.x1, b.y1, c.x, c.top, c.x + c.w, c.top + c.h, key);
            }
        }
    }
    tiles_.finish();
}

void UiLayer::redraw(const ImDrawData& data, int w, int h, const std::vector<TileRect>& dirty) {
    if (dirty.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    for (const TileRect& r : dirty) {
        glScissor(r.x, h - (r.y + r.h), r.w, r.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawProg_.use();
    glUniform2f(drawProg_.uniform("uSize"), float(w), float(h));
    glUniform1i(drawProg_.uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLenum idxType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        if (list.IdxBuffer.Size == 0) continue;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        const ImDrawVert* vtx = list.VtxBuffer.Data;
        const ImDrawIdx* idx = list.IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;
            const Clip c = clipOf(cmd, data.DisplayPos, h);
            if (c.empty()) continue;
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
            for (const TileRect& r : dirty) {
                const int x0 = std::max(r.x, c.x), x1 = std::min(r.x + r.w, c.x + c.w);
                const int t0 = std::max(r.y, c.top), t1 = std::min(r.y + r.h, c.top + c.h);
                if (x0 >= x1 || t0 >= t1) continue;
                // Only the run of this command's triangles that reaches the
                // rectangle is sent (a UI element's triangles are together).
                unsigned first = cmd.ElemCount, last = 0;
                for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                    const Box b = triangleBox(vtx, idx, cmd, i, data.DisplayPos);
                    if (b.x1 < float(x0) || b.x0 >= float(x1) || b.y1 < float(t0) || b.y0 >= float(t1)) continue;
                    first = std::min(first, i);
                    last = i + 3;
                }
                if (first >= last) continue;
                glScissor(x0, h - t1, x1 - x0, t1 - t0);
                const void* offset = reinterpret_cast<void*>(uintptr_t(cmd.IdxOffset + first) * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
                glDrawElements(GL_TRIANGLES, GLsizei(last - first), idxType, offset);
#else
                glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(last - first), idxType, offset, GLint(cmd.VtxOffset));
#endif
            }
        }
    }
}

void UiLayer::compose(GLuint framebuffer, int w, int h) {
    const auto& used = tiles_.used();
    if (used.empty()) return;
    std::vector<float> v;
    v.reserve(used.size() * 12);
    for (const TileRect& r : used) {
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
        for (float f : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) v.push_back(f);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    composeProg_.use();
    glUniform2f(composeProg_.uniform("uSize"), float(w), float(h));
    glUniform1i(composeProg_.uniform("uLayer"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glBindVertexArray(rectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 2));
}

bool UiLayer::paint(const ImDrawData& data, GLuint framebuffer, int w, int h) {
    straight_ = true;
    if (!ready_ || w <= 0 || h <= 0 || !ensure(w, h)) return false;
    hash(data, w, h);
    // A frame that changes most of what the UI shows is drawn straight:
    // through the layer it would be drawn whole and then laid over as well.
    // The layer is then out of date and is drawn whole the next time.
    if (tiles_.dirtyTiles() * 2 > tiles_.usedTiles()) {
        stale_ = true;
        return false;
    }
    straight_ = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    if (stale_) redraw(data, w, h, {TileRect{0, 0, w, h}});
    else redraw(data, w, h, tiles_.dirty());
    stale_ = false;
    compose(framebuffer, w, h);
    // What the scene's passes expect to find, and the target bound as the
    // UI drawn straight leaves it (also when nothing was laid over).
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

}  // namespace rk::gl
