// How every command starts the game's engine, as the app starts on a
// phone: class-wide state back to its initial values, a fresh engine with
// the run's settings, the preference store opened, the build list read,
// the registered systems installed. No scene is loaded yet.
//
//     EngineStartOptions o;
//     o.command = "replay";
//     o.prefsPath = path;
//     StartedEngine s = startEngine(o, err);
//     if (!s.ok()) return s.exitCode;
//     Engine& engine = *s.engine;
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rk::app {

struct EngineStartOptions {
    std::string command;  // names the command in messages: "rockyard COMMAND: ..."
    bool echoLog = false;  // debug-log entries also go to standard error
    bool launchBrowser = false;  // opened URLs reach the desktop's browser
    size_t recordLimit = 0;  // > 0: observer records keep only the latest this many
    // Platform "other" with the mouse driving the pointer axes; otherwise
    // the platform is a phone.
    bool desktopPointer = false;
    // The store file (empty: the engine's fresh in-memory store). Its
    // problems are noted as "PATH: problem" and the run goes on.
    std::string prefsPath;
    // The run is refused when the store file cannot be written (it would
    // run in memory and keep nothing).
    bool requireWritableStore = false;
    std::string gameRoot;                // holds scenes/build.json; empty: defaultGameRoot()
    std::vector<std::string> sceneDirs;  // further folders scene files may come from
    // When not empty, used instead of scenes/build.json (scenes built in
    // code by tests).
    std::vector<BuildEntry> buildList;
    // A build list that cannot be read or is empty refuses the run; when
    // false it is left empty and the reason kept in `buildListProblem`.
    bool requireBuildList = true;
};

struct StartedEngine {
    // Always made, also when the start was refused (the caller may still
    // read it).
    std::unique_ptr<Engine> engine;
    int exitCode = 0;              // non-zero: refused, and the reason noted
    std::string buildListProblem;  // why there is no build list, when not required
    bool ok() const { return exitCode == 0; }
};

StartedEngine startEngine(const EngineStartOptions& options, std::ostream& notes);

}  // namespace rk::app
