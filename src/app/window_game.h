// The window game: the game's engine played in a window on real time, with
// the game's keyboard and controller bindings.
//
//     rk::app::WindowOptions o;
//     o.prepare = [&](rk::Engine& e, std::string& err) { ...build list, store...; return true; };
//     o.dumpOnExit = [&](rk::Engine& e) { ...write the dump... };
//     return rk::app::runWindowGame(o);
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/window/game_window.h"

namespace rk {
class Engine;
}

namespace rk::app {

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
};

// Runs the game until it ends. 0 on a normal end; kNoWindow when the window
// or its GL context cannot be had; 2 when the scenes cannot be loaded.
int runWindowGame(const WindowOptions& options);

}  // namespace rk::app
