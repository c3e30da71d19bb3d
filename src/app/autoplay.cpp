#include "app/autoplay.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/autoplay_keyboard.h"
#include "app/autoplay_levels.h"
#include "app/autoplay_pilot.h"
#include "app/autoplay_stages.h"
#include "app/autoplay_task.h"
#include "app/dump.h"
#include "app/engine_start.h"
#include "app/run_end.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"

namespace rk::app {

namespace {

using autoplay::Pilot;
using autoplay::PlanError;
using autoplay::Task;

// A stream that swallows what is written (the autopilot's notes when not
// traced).
class NullBuffer : public std::streambuf {
protected:
    // With no buffer set, each character written ends up here. Returning it unchanged tells the
    // stream the write succeeded; returning end-of-file would put the stream in a failed state.
    int overflow(int c) override { return c; }
};

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// The level entry the main menu's level panel offers for `level`: a button
// whose click records the object named by that level's number.
GameObject* levelEntry(Pilot& p, int level) {
    // The match is on the object passed to the click action, not on the button's own name: level 3
    // needs a "LevelSelect" call whose argument is an object named "3". Disabled and
    // non-interactable buttons are skipped, and the first match wins.
    const std::string name = std::to_string(level);
    Scene* s = p.scene();
    if (!s) return nullptr;
    for (Button* b : s->findAll<Button>(true)) {
        if (!b->enabled() || !b->interactable) continue;
        for (const ActionCall& c : b->onClick.calls)
            if (c.operation == "LevelSelect" && c.arg.object && c.arg.object->name() == name) return b->gameObject();
    }
    return nullptr;
}

// Main menu: open the level panel, pick the level's entry, start play.
Task playFromMenu(Pilot& p, int level) {
    co_await p.settle();
    auto open = p.buttonsFor("level_select_");
    if (open.empty()) throw PlanError{"the main menu has no button that opens its level panel"};
    p.press(open.front());
    co_await p.settle();
    GameObject* entry = levelEntry(p, level);
    if (!entry) throw PlanError{"the main menu's level panel has no entry for level " + std::to_string(level)};
    p.press(entry);
    co_await p.settle();
    auto start = p.buttonsFor("game_start");
    if (start.empty()) throw PlanError{"the main menu's level panel has no play button"};
    p.press(start.front());
    for (;;) co_await p.frame();  // until the play scene replaces the menu
}

bool isPlayScene(const Engine& e) {
    const std::string n = e.sceneName();
    return n == "Game Play" || n == "GamePlay";
}

// Popups a player closes before going on: the objective briefing and the
// first-run help. Failure panels are answered with their retry button.
void answerPopups(Pilot& p, std::ostream& trace) {
    for (GameObject* b : p.buttonsFor("disable", "clickdisabler")) {
        trace << "autoplay: closing " << b->path() << "\n";
        p.press(b);
    }
    // Only the first retry button is pressed, while every popup found above is closed.
    for (GameObject* b : p.buttonsFor("restartlevel")) {
        trace << "autoplay: the level failed; retrying with " << b->path() << "\n";
        p.press(b);
        return;
    }
}

}  // namespace

bool autoplayKnowsLevel(int level) { return autoplay::hasLevelPlan(level); }

int runAutoplay(const AutoplayConfig& cfg, std::ostream& out, std::ostream& err, AutoplayResult* resultOut) {
    AutoplayResult result;
    const auto wallStart = std::chrono::steady_clock::now();
    NullBuffer nullBuf;
    std::ostream quiet(&nullBuf);
    std::ostream& trace = cfg.trace ? err : quiet;

    EngineStartOptions start;
    start.command = "autoplay";
    start.echoLog = cfg.echoLog;
    start.prefsPath = cfg.prefsPath;
    start.gameRoot = cfg.gameRoot;
    start.buildList = cfg.buildList;
    StartedEngine started = startEngine(start, err);
    if (!started.ok()) return started.exitCode;
    Engine& e = *started.engine;

    auto finish = [&](int code) {
        // The dump shows the scene as the run left it, before the quit unloads it.
        if (!cfg.dumpOnExit.empty() &&
            !writeWholeFile(cfg.dumpOnExit, dumpText(e), "rockyard autoplay: could not write the dump", err) && code == 0)
            code = 2;
        endRunAsQuit(e);
        code = exitCodeAfterSave(e, code, "autoplay", err);
        result.levelCompleted = e.prefs().getInt(PrefKeys::level_completed, 0);
        result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (resultOut) *resultOut = result;
        return code;
    };

    if (!autoplay::hasLevelPlan(cfg.level)) {
        result.problem = "no plan for level " + std::to_string(cfg.level);
        err << "rockyard autoplay: " << result.problem << "\n";
        return finish(1);
    }
    const int menu = e.buildIndexOf("MainMenu");
    std::string error;
    if (menu < 0 || !e.switchSceneNow(menu, error)) {
        err << "rockyard autoplay: the main menu could not be loaded" << (error.empty() ? "" : ": " + error) << "\n";
        return finish(2);
    }

    Pilot pilot(e, trace);
    std::unique_ptr<autoplay::KeyboardHands> hands;
    if (cfg.keyboard) {
        hands = std::make_unique<autoplay::KeyboardHands>(e, trace);
        pilot.useHands(hands.get());
    }
    autoplay::StageWatcher watcher;
    Task plan = playFromMenu(pilot, cfg.level);
    plan.start();
    const Scene* scene = e.scene();
    bool inPlay = false;
    int phaseStage = 0;
    const GameObject* phaseVehicle = nullptr;
    bool phaseStarted = false;
    int stillFrames = 0;
    const double dt = e.stepLength;

    while (result.gameSeconds < cfg.maxGameSeconds && !e.hasQuit()) {
        e.runFrame(dt);
        result.gameSeconds += e.frameTime();
        // A paused game does not come back by itself; give up after a while.
        stillFrames = e.frameTime() > 0 ? 0 : stillFrames + 1;
        if (stillFrames > 3000) {
            result.problem = "the game stayed paused";
            break;
        }

        if (e.scene() != scene) {
            // A new scene: whatever was under way belongs to the old one.
            scene = e.scene();
            plan.reset();
            pilot.clock().clear();
            pilot.releaseSticks();
            if (hands) hands->sceneChanged();
            watcher.reset();
            inPlay = isPlayScene(e);
            phaseStarted = false;
            if (!inPlay) {
                result.problem = "the game left the play scene for \"" + e.sceneName() + "\"";
                break;
            }
            trace << "autoplay: play scene loaded at " << seconds(result.gameSeconds) << " s\n";
        }
        if (!inPlay) {
            pilot.clock().resumeWaiting();
        } else {
            if (auto s = watcher.poll(e)) {
                out << "stage " << *s << " at " << seconds(result.gameSeconds) << " s\n";
                out.flush();
                result.stages.push_back({*s, result.gameSeconds});
            }
            if (watcher.levelCompleteShown()) {
                result.completed = true;
                break;
            }
            answerPopups(pilot, trace);
            if (cfg.trace && e.frameCount() % 50 == 0) {
                if (const GameObject* car = pilot.vehicle()) {
                    const Vec3 at = car->position();
                    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                    trace << "autoplay:   " << seconds(result.gameSeconds) << " s (wall " << seconds(wall) << " s) " << car->name() << " at (" << at.x
                          << ", " << at.y << ", " << at.z << ") heading " << autoplay::headingOf(car) << "\n";
                }
                for (const std::string& path : cfg.watch) {
                    const GameObject* o = pilot.find(path);
                    if (!o) continue;
                    const Vec3 at = o->position(), eu = o->localEulerAngles();
                    trace << "autoplay:     " << path << (o->activeInScene() ? "" : " (hidden)") << " at (" << at.x
                          << ", " << at.y << ", " << at.z << ") local euler (" << eu.x << ", " << eu.y << ", " << eu.z
                          << ")\n";
                }
            }
            const GameObject* car = pilot.vehicle();
            const bool newPhase = car && (!phaseStarted || watcher.stage() != phaseStage || car != phaseVehicle);
            if (newPhase) {
                plan.reset();
                pilot.clock().clear();
                pilot.releaseAll();
                phaseStage = watcher.stage();
                phaseVehicle = car;
                phaseStarted = true;
                trace << "autoplay: level " << cfg.level << " phase " << phaseStage << " with " << car->path() << " at "
                      << seconds(result.gameSeconds) << " s\n";
                try {
                    // A plan that reads its places before its first step fails here.
                    plan = autoplay::levelPhase(pilot, cfg.level, phaseStage);
                } catch (const PlanError& pe) {
                    result.problem = pe.what;
                    break;
                }
                plan.start();
            } else {
                pilot.clock().resumeWaiting();
            }
        }
        if (hands) {
            hands->afterPlan();
            if (!hands->problem().empty()) {
                result.problem = hands->problem();
                break;
            }
        }
        if (plan.done()) {
            try {
                plan.rethrowIfFailed();
            } catch (const PlanError& pe) {
                result.problem = pe.what;
                break;
            } catch (const std::exception& ex) {
                result.problem = std::string("the plan failed: ") + ex.what();
                break;
            }
        }
    }

    if (!result.completed) {
        if (result.problem.empty())
            result.problem = "the level-complete panel did not show within " + seconds(cfg.maxGameSeconds) + " s of game time";
        err << "rockyard autoplay: level " << cfg.level << ": " << result.problem << "\n";
        return finish(1);
    }
    return finish(0);
}

}  // namespace rk::app
