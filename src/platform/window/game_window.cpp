#include "platform/window/game_window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/window/frame_host.h"

namespace rk {

bool windowAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (w && *w)) return true;
    why = "no display (DISPLAY and WAYLAND_DISPLAY are unset; SDL_VIDEODRIVER=offscreen draws without one)";
    return false;
}

std::unique_ptr<GameWindow> GameWindow::open(const GameWindowConfig& config, std::ostream& messages,
                                             std::string& error) {
    // Our own mapping turns the mouse into a finger; SDL must not add
    // synthetic mouse events for touches or touches for the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        messages << "rockyard: controllers unavailable: " << SDL_GetError() << "\n";

    GlHostConfig cfg;
    cfg.width = config.width;
    cfg.height = config.height;
    cfg.title = config.title;
    std::unique_ptr<GameWindow> w(new GameWindow);
    w->host_ = GlHost::open(cfg, error);
    if (!w->host_) return nullptr;
    if (config.fullscreen) SDL_SetWindowFullscreen(w->host_->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    w->painter_ = framePainter(*w->host_, error);
    if (!w->painter_) {
        error = "the renderer could not start: " + error;
        return nullptr;
    }
    return w;
}

}  // namespace rk
