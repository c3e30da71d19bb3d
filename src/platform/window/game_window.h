// The game's window: SDL set up for play (the mouse is mapped to a finger by
// our own input, controllers are opened), the window with its OpenGL 3.3
// core context, and the frame painter on that context.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/render/gl_frame_painter.h"
#include "platform/window/gl_host.h"

namespace rk {

struct GameWindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Rockyard";
};

// Whether a window can be opened here: a display (X11 or Wayland) or
// SDL_VIDEODRIVER naming a driver (offscreen draws without a display).
bool windowAvailable(std::string& why);

// Returned when no window or GL context could be had; nothing ran, so the
// caller may fall back to a headless run.
inline constexpr int kNoWindow = 3;

class GameWindow {
public:
    // Null with `error` set when the window, its context or the painter
    // cannot be had. Lesser problems (no controllers) go to `messages`.
    static std::unique_ptr<GameWindow> open(const GameWindowConfig& config, std::ostream& messages,
                                            std::string& error);

    GlHost& host() { return *host_; }
    gl::FramePainter& painter() { return *painter_; }

private:
    GameWindow() = default;
    std::unique_ptr<GlHost> host_;
    gl::FramePainter* painter_ = nullptr;  // owned by the host's resources
};

}  // namespace rk
