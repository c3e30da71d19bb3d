// A fresh run of the app in an engine whose build list follows the game's:
// the scene under test at index 0 ("MainMenu"), the other screens empty.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "support/frames.h"

namespace menutest {

struct MenuWorld {
    rk::Engine engine;
    std::function<void(rk::Scene&)> build;

    explicit MenuWorld(std::function<void(rk::Scene&)> b) : build(std::move(b)) {
        rk::Engine::resetStatics();
        engine.log.echo = false;
        rk::UiSystem::install(engine);
        auto empty = [](const char* name) {
            return rk::BuildEntry{name, [name](rk::Engine& e, std::string&) { return std::make_unique<rk::Scene>(e, name); }};
        };
        engine.buildList = {{"MainMenu",
                             [this](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "MainMenu");
                                 build(*s);
                                 return s;
                             }},
                            empty("ModeSelection"), empty("LevelSelection"), empty("GamePlay"), empty("Game Play")};
        load();
    }

    // (Re)loads the scene under test now, as a visit of the screen.
    void load() {
        std::string err;
        engine.switchSceneNow(0, err);
    }

    // Simulates quitting and starting the app again on the same device:
    // flushed (and, with keepUnflushed, all) store values survive, class-wide
    // state starts afresh.
    void restartApp(bool keepUnflushed = true) {
        static_cast<rk::MemoryPrefStore&>(engine.prefs()).restart(keepUnflushed);
        rk::Engine::resetStatics();
        load();
    }

    void frame(double dt = 1.0 / 64) { engine.runFrame(dt); }
    void frames(int n, double dt = rktest::kFrameSeconds) { rktest::runFrames(engine, n, dt); }

    // The scene a load request switched to (runs the frame that performs it).
    std::string sceneAfterNextFrame() {
        const size_t before = engine.records.sceneSwitches().size();
        frame();
        return engine.records.sceneSwitches().size() > before ? engine.records.sceneSwitches().back() : std::string();
    }

    rk::UiSystem& ui() { return *rk::UiSystem::of(engine); }

    int pref(const char* key) const { return const_cast<rk::Engine&>(engine).prefs().getInt(key); }
    bool logged(const std::string& text) const {
        auto& e = engine.log.entries();
        return std::find(e.begin(), e.end(), text) != e.end();
    }
    // Log entries that contain `part`.
    int logCount(const std::string& part) const {
        int n = 0;
        for (auto& s : engine.log.entries()) n += s.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> adLog() const {
        std::vector<std::string> out;
        for (auto& r : engine.ads.requests()) out.push_back(r.describe());
        return out;
    }
};

}  // namespace menutest
