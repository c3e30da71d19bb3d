// The headless autopilot: plays one career level as a player would, from the
// main menu's level panel through every objective stage to the
// level-complete panel, on the real physics, and prints `stage S at T s` as
// each stage is reached (T: game seconds since the run began).
//
//     rk::app::AutoplayConfig cfg;
//     cfg.level = 3;
//     cfg.prefsPath = "store.db";       // empty: a fresh in-memory store
//     rk::app::AutoplayResult r;
//     int rc = rk::app::runAutoplay(cfg, std::cout, std::cerr, &r);
//
// Exit codes: 0 the level-complete panel showed; 1 it did not within the
// game-time limit (or the level could not be played); 2 a bad store or
// build list; 3 the run's final save of the store failed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/scene_catalog.h"
#include "platform/core/engine.h"

namespace rk::app {

struct AutoplayConfig {
    int level = 1;
    std::string prefsPath;          // empty: a fresh in-memory store
    double maxGameSeconds = 1800;   // game time allowed for the whole run
    std::string gameRoot = defaultGameRoot();
    // When not empty, used instead of scenes/build.json (tests).
    std::vector<BuildEntry> buildList;
    bool echoLog = false;  // debug-log entries also go to the error stream
    bool trace = false;    // the autopilot's own notes go to the error stream
    std::vector<std::string> watch;  // with trace: objects whose place is noted every second
    // Inputs only as a player's keyboard gives them (autoplay_keyboard.h).
    bool keyboard = false;
    std::string dumpOnExit;          // when not empty, the final state is written here as a dump
};

struct StageReached {
    int stage = 0;
    double gameSeconds = 0;
};

struct AutoplayResult {
    bool completed = false;
    double gameSeconds = 0;  // game time the run took
    double wallSeconds = 0;  // real time it took
    std::vector<StageReached> stages;
    int levelCompleted = 0;  // "level_completed" in the store at the end
    std::string problem;     // why the level could not be played, if so
};

int runAutoplay(const AutoplayConfig& config, std::ostream& out, std::ostream& err, AutoplayResult* result = nullptr);

// The levels the autopilot has plans for.
bool autoplayKnowsLevel(int level);

}  // namespace rk::app
