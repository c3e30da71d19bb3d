// The window game: the game's engine played in a window on real time, with
// the game's keyboard and controller bindings.
//
//     rk::app::WindowOptions o;
//     o.start.prefsPath = "store.db";
//     o.dumpOnExit = [&](rk::Engine& e) { ...write the dump... };
//     return rk::app::runWindowGame(o);
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "app/engine_start.h"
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
    float renderScale = gl::FramePainter::kDefaultRenderScale;  // the 3D view's share of each axis
    bool uncapped = false;            // no pacing near 60 frames a second (for measuring)
    bool fpsReport = false;           // the frame rate printed every 2 s (for measuring)
    double clockRate = 1.0;           // game seconds per real second (below 1: slow motion)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Rockyard";
    // Where F12 writes screenshots.
    std::string screenshotDir = ".";
    // How the engine starts (store, build list); a refused start ends the
    // run with its exit code. The window sets the pointer mode, opens URLs
    // in the browser and keeps only recent observer records.
    EngineStartOptions start;
    // Called once when the run ends (window closed, the game quit, or the
    // frame count reached), while the scene is still loaded.
    std::function<void(Engine&)> dumpOnExit;
    // When set, the session is written there as an input tape at its end
    // (tape_recorder.h).
    std::string recordPath;
    std::ostream* messages = nullptr;  // default: standard error
};

// Runs the game until it ends. 0 on a normal end; kNoWindow when the window
// or its GL context cannot be had; the start's code when it was refused; 2
// when the first scene cannot be loaded.
int runWindowGame(const WindowOptions& options);

}  // namespace rk::app
