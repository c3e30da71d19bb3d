// A whole frame: the 3D scene of every camera, then the UI, the ad
// placeholders and the overlay labels. Draws to the window or into an
// offscreen framebuffer of any size that is read back (screenshots, the
// render benchmark).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl_scene_renderer.h"
#include "platform/render/gl_ui_painter.h"

namespace rk {
class Engine;
}

namespace rk::gl {

class FramePainter {
public:
    FramePainter() = default;
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    bool init(std::string& error);
    // Draws the engine's current frame. `advance` moves particles on by the
    // engine's frame time; a second picture of the same frame passes false.
    void paint(Engine& engine, const RenderTarget& target, const UiExtras& extras, bool advance = true);
    // Draws into an offscreen framebuffer of w x h and reads it back as
    // RGBA rows from the top. False with `error` on a GL failure.
    bool paintToPixels(Engine& engine, int w, int h, const UiExtras& extras, std::vector<uint8_t>& rgba,
                       std::string& error, bool advance = false);

    SceneRenderer& scene() { return scene_; }
    UiPainter& ui() { return ui_; }

private:
    bool ensureOffscreen(int w, int h, std::string& error);
    SceneRenderer scene_;
    UiPainter ui_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int fboW_ = 0, fboH_ = 0;
};

// Writes RGBA rows (top first) as a PNG. False with `error` when the file
// cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace rk::gl
