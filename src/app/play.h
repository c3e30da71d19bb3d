// `rockyard play`: the game from build index 0. The window build installs
// its backend with setWindowPlay(); without one (or with --headless) the
// game runs headless and reports what it loaded.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/engine_start.h"

namespace rk::app {

struct PlayOptions {
    bool desktopPointer = false;            // platform "other", the mouse drives the pointer axes
    std::optional<long long> quitAfterFrames;
    std::optional<double> renderScale;      // the 3D view's share of each window axis
    std::optional<double> slowMotion;       // game seconds per real second in the window
    bool uncapped = false;                  // no frame pacing (for measuring)
    bool fpsReport = false;                 // in the window, the frame rate printed every 2 s
    std::string dumpOnExit;                 // the dump (dump.h) written at exit
    std::string prefsPath;                  // empty: the default store file
    bool headless = false;
    std::string gameRoot;                   // empty: defaultGameRoot()
    std::string recordPath;                 // input tape written (replay.h)
    std::string replayPath;                 // input tape played instead of input
};

// Frames a headless play runs without --quit-after-frames (3 s of game time).
inline constexpr long long kHeadlessPlayFrames = 150;

using PlayBackend = std::function<int(const PlayOptions&, std::ostream& out, std::ostream& err)>;
void setWindowPlay(PlayBackend backend);

// How `play` starts its engine, headless or in the window: the store
// (the default file unless --prefs), the game's build list.
EngineStartOptions playEngineStart(const PlayOptions& options);

int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rk::app
