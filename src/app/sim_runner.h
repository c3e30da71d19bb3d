// Runs a parsed sim script against a fresh engine, headless.
//
// In-process use (tests):
//     std::ostringstream out, err;
//     rk::app::SimConfig cfg;
//     cfg.buildList = {{"Test", builder}};          // or leave empty for scenes/build.json
//     int rc = rk::app::runSimText("load Test\nframes 1\n", "t.sim", cfg, out, err);
//
// Exit codes: 0 every line ran and every expect held; 1 an expect (or a
// press, steps or wait) failed; 2 a bad script, a bad scene, a PATH naming
// nothing, or another line that could not be carried out.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/scene_catalog.h"
#include "app/sim_script.h"
#include "platform/core/engine.h"

namespace rk::app {

struct SimConfig {
    std::string prefsPath;               // empty: a fresh in-memory store
    std::vector<std::string> sceneDirs;  // --scenes DIR, allowed roots besides scenes/ and prefabs/
    std::string gameRoot = defaultGameRoot();
    // When not empty, used as the build list instead of scenes/build.json
    // (scenes built in code by tests).
    std::vector<BuildEntry> buildList;
    bool echoLog = false;  // debug-log entries also go to stderr
};

// What the program plugs in beside the headless runner. The window backend
// sets `screenshot`; without it `screenshot FILE` fails the line (exit 2).
struct SimHooks {
    std::function<bool(Engine& engine, const std::string& file, std::string& problem)> screenshot;
    // Called once on every fresh engine, after the store and build list are
    // in place and before the first line runs.
    std::function<void(Engine& engine)> prepareEngine;
};
SimHooks& simHooks();

class SimRunner {
public:
    SimRunner(SimConfig config, std::ostream& out, std::ostream& err);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Runs every line (a bad scene stops the run), then ends the app as a
    // quit does: removals, then a store flush. Returns the exit code.
    int run(const SimScript& script);

    // The engine of this run; still readable after run().
    Engine& engine() { return *engine_; }
    const SceneCatalog& catalog() const { return catalog_; }

private:
    struct Stop {};  // thrown by fatal(): the rest of the script is skipped

    void setUp();
    void execute(const SimCommand& c);
    void finish();

    std::string where(const SimCommand& c) const;
    void expectFailed(const SimCommand& c, const std::string& expected, const std::string& found);
    void lineFailed(const SimCommand& c, const std::string& problem, int code);
    [[noreturn]] void fatal(const SimCommand& c, const std::string& problem);

    GameObject* object(const SimCommand& c);
    Component* component(const SimCommand& c, GameObject* o);
    bool runFrames(const SimCommand& c, long long n, double dt);
    void loadIndex(const SimCommand& c, int index);
    void expectStream(const SimCommand& c, SimStream kind);
    void expectNone(const SimCommand& c, SimStream kind);
    std::vector<std::string> streamEntries(SimStream kind) const;

    void press(const SimCommand& c);
    void call(const SimCommand& c);
    void setField(const SimCommand& c);
    void expectField(const SimCommand& c);
    void expectTransform(const SimCommand& c);
    void print(const SimCommand& c);
    void dump(const SimCommand& c);
    void place(const SimCommand& c);
    void reparent(const SimCommand& c);
    void expectVelocity(const SimCommand& c);
    void expectAudio(const SimCommand& c);
    // The field or state reading Type.member names on `comp`.
    nlohmann::ordered_json reading(const SimCommand& c, Component* comp) const;
    // " (did you mean …?)" for a key that is not one of the game's and not in the store.
    std::string prefKeyHint(const std::string& key) const;
    // Each stream flushes the other first, so that both read in order when
    // they go to one terminal or file.
    std::ostream& toOut();
    std::ostream& toErr();

    SimConfig config_;
    std::ostream& out_;
    std::ostream& err_;
    SceneCatalog catalog_;
    std::unique_ptr<Engine> engine_;
    std::string scriptName_;
    std::string buildListProblem_;
    bool setUpFailed_ = false;
    bool quitNoted_ = false;
    int worst_ = 0;
    size_t cursor_[4] = {0, 0, 0, 0};
    std::map<std::string, int> fileEntries_;  // resolved scene file -> build index
    int flushesAtStart_ = 0;
    const Scene* audioScene_ = nullptr;
    std::map<const Component*, size_t> audioCursors_;  // expect audio's cursor per source
};

// Parses and runs; bad scripts print every problem and return 2.
int runSimText(const std::string& text, const std::string& scriptName, const SimConfig& config,
               std::ostream& out, std::ostream& err);
int runSimFile(const std::string& path, const SimConfig& config, std::ostream& out, std::ostream& err);

}  // namespace rk::app
