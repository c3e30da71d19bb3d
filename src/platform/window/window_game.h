// The window game: an SDL window with an OpenGL 3.3 core context, the
// engine's frame loop on real time, input (mouse as one finger by default,
// real multi-touch, keys, game controllers), drawing, sound, ad
// placeholders, window focus and minimise notices, F12 screenshots.
//
//     rk::WindowOptions o;
//     o.prepare = [&](rk::Engine& e, std::string& err) { ...build list, store...; return true; };
//     o.dumpOnExit = [&](rk::Engine& e) { ...write the dump... };
//     return rk::runWindowGame(o);
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace rk {

class Engine;

struct WindowOptions {
    // Desktop pointer mode (platform "other", the mouse drives the pointer
    // axes, a cursor lock is honoured and released with F1); default touch
    // mode (platform phone, the mouse is one finger).
    bool desktopPointer = false;
    long long quitAfterFrames = -1;   // < 0: until the window closes or the game quits
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Rockyard";
    // The store file when `prepare` does not install one (empty: in memory).
    std::string prefsPath;
    // Where F12 writes screenshots.
    std::string screenshotDir = ".";
    // Fills the engine's build list (and store) before the first scene
    // loads; false with `error` ends the run with exit code 2.
    std::function<bool(Engine&, std::string& error)> prepare;
    // Called once when the run ends (window closed, the game quit, or the
    // frame count reached), while the scene is still loaded.
    std::function<void(Engine&)> dumpOnExit;
    std::ostream* messages = nullptr;  // default: standard error
    // Input recording and replay are not offered yet.
};

// Whether a window can be opened here: a display (X11 or Wayland) or
// SDL_VIDEODRIVER naming a driver (offscreen draws without a display).
bool windowAvailable(std::string& why);

// Returned when no window or GL context could be had; nothing ran, so the
// caller may fall back to a headless run.
inline constexpr int kNoWindow = 3;

// Runs the game until it ends. 0 on a normal end; kNoWindow when the window
// or its GL context cannot be had; 2 when the scenes cannot be loaded.
int runWindowGame(const WindowOptions& options);

}  // namespace rk
