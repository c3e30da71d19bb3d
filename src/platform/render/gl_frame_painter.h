// A whole frame: the 3D scene of every camera, then the UI, the ad
// placeholders and the overlay labels. Draws to the window or into an
// offscreen framebuffer of any size that is read back (screenshots, the
// render benchmark).
#pragma once

#include "platform/render/gl_api.h"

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

    // The 3D view is drawn at this fraction of the target in each axis and
    // stretched to fill it; the UI is always drawn at the target's size.
    // Clamped to [0.25, 1]; 1 draws the 3D view straight into the target.
    void setRenderScale(float s);
    float renderScale() const { return renderScale_; }
    // The game's default: fewer pixels to shade, never below 0.75 a side.
    static constexpr float kDefaultRenderScale = 0.75f;

private:
    // An offscreen colour and depth target of a size.
    struct Offscreen {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        bool ensure(int w, int h, std::string& error);
        ~Offscreen();
    };
    SceneRenderer scene_;
    UiPainter ui_;
    Offscreen readback_;  // paintToPixels
    Offscreen scaled_;    // the 3D view below full scale
    float renderScale_ = 1;
};

// Writes RGBA rows (top first) as a PNG. False with `error` when the file
// cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace rk::gl
