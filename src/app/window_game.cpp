#include "app/window_game.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <iostream>

#include "app/game_controls.h"
#include "app/tape_recorder.h"
#include "platform/core/engine.h"
#include "platform/window/window_session.h"

namespace rk::app {

namespace {

// Hooks the end of the run into the frame loop: the dump is taken at the
// quit of the frame (step 11), before the quit's removals.
class RunEnd : public EngineSystem {
public:
    RunEnd(const WindowOptions& o) : options_(o) {}
    void osNotices(Engine& e) override {
        if (e.quitRequested() && !dumped_) {
            dumped_ = true;
            if (options_.dumpOnExit) options_.dumpOnExit(e);
        }
    }
    bool dumped() const { return dumped_; }

private:
    const WindowOptions& options_;
    bool dumped_ = false;
};

}  // namespace

int runWindowGame(const WindowOptions& options) {
    std::ostream& msg = options.messages ? *options.messages : std::cerr;
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    auto window = GameWindow::open({options.width, options.height, options.fullscreen, options.title}, msg, error);
    if (!window) {
        msg << "rockyard: " << error << "\n";
        return kNoWindow;
    }

    EngineStartOptions start = options.start;
    start.desktopPointer = options.desktopPointer;
    start.launchBrowser = true;
    start.recordLimit = 1000;  // a long session keeps only recent records
    StartedEngine started = startEngine(start, msg);
    if (!started.ok()) return started.exitCode;
    Engine& engine = *started.engine;
    std::optional<TapeRecorder> tape;
    if (!options.recordPath.empty()) tape.emplace(engine, true);
    ControlBindings bindings(engine, gameControlBindings());
    RunEnd runEnd(options);
    engine.addSystem(&bindings);
    engine.addSystem(&runEnd);
    {
        WindowSession session(*window, engine, bindings,
                              {options.desktopPointer, options.quitAfterFrames, options.screenshotDir,
                               options.renderScale, options.uncapped, options.fpsReport, options.clockRate},
                              msg);
        if (!(tape ? tape->loadScene(0, error) : engine.switchSceneNow(0, error))) {
            msg << "rockyard: scene \"" << engine.buildList[0].name << "\" failed to load: " << error << "\n";
            engine.removeSystem(&bindings);
            engine.removeSystem(&runEnd);
            return 2;
        }
        session.run(began);
        if (!runEnd.dumped() && options.dumpOnExit) options.dumpOnExit(engine);
    }
    // The engine outlives these two.
    engine.removeSystem(&bindings);
    engine.removeSystem(&runEnd);
    if (tape) {
        std::ofstream f(options.recordPath, std::ios::binary | std::ios::trunc);
        f << tape->text();
        f.close();
        if (!f) {
            msg << "rockyard: could not write the tape to " << options.recordPath << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace rk::app
