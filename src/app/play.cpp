#include "app/play.h"

#include <fstream>

#include "app/cli.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/run_end.h"
#include "app/scene_catalog.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace rk::app {

namespace {

PlayBackend& windowPlay() {
    static PlayBackend b;
    return b;
}

void describeObject(const GameObject& o, std::ostream& out) {
    if (!o.activeInScene()) return;
    out << "  " << o.path();
    if (!o.components().empty()) {
        out << ":";
        for (auto& c : o.components()) out << " " << c->typeName() << (c->enabled() ? "" : " (disabled)");
    }
    out << "\n";
    for (auto* ch : o.children()) describeObject(*ch, out);
}

}  // namespace

void setWindowPlay(PlayBackend backend) { windowPlay() = std::move(backend); }

int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    Engine::resetStatics();
    Engine engine;
    engine.log.echo = false;
    if (options.desktopPointer) {
        engine.platform = Platform::Other;
        engine.input.desktopPointer = true;
    }

    const std::string prefsPath = options.prefsPath.empty() ? defaultPrefsPath() : options.prefsPath;
    std::string problem;
    auto store = SqlitePrefStore::open(prefsPath, &problem);
    if (!problem.empty()) err << prefsPath << ": " << problem << "\n";
    if (store) engine.setPrefs(std::move(store));

    SceneCatalog catalog(options.gameRoot.empty() ? defaultGameRoot() : options.gameRoot, {});
    problem.clear();
    if (!catalog.loadBuildList(engine, problem) || engine.buildList.empty()) {
        err << "rockyard play: no build list: " << (problem.empty() ? "it is empty" : problem) << "\n";
        return 2;
    }
    engine.installRegisteredSystems();

    std::string error;
    if (!engine.switchSceneNow(0, error)) {
        err << "rockyard play: scene \"" << engine.buildList[0].name << "\" failed to load: " << error << "\n";
        return 2;
    }
    const Scene& scene = *engine.scene();
    out << "scene " << engine.buildList[0].name << ": " << scene.objects().size() << " objects\n";
    out << "active objects:\n";
    for (auto* r : scene.roots()) describeObject(*r, out);

    const long long frames = options.quitAfterFrames.value_or(kHeadlessPlayFrames);
    for (long long i = 0; i < frames && !engine.hasQuit(); ++i) engine.runFrame(double(engine.stepLength));
    out << "ran " << engine.frameCount() << " frames, now in scene " << sceneBuildName(engine) << "\n";

    int rc = 0;
    if (!options.dumpOnExit.empty()) {
        std::ofstream f(options.dumpOnExit, std::ios::binary | std::ios::trunc);
        f << dumpText(engine);
        f.close();
        if (!f) {
            err << "rockyard play: could not write the dump to " << options.dumpOnExit << "\n";
            rc = 2;
        }
    }
    endRunAsQuit(engine);
    return rc;
}

int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayOptions o;
    std::vector<std::string> positional;
    FlagReader flags("play", args);
    flags.flag("--desktop-pointer", &o.desktopPointer)
        .integer("--quit-after-frames", &o.quitAfterFrames, 0)
        .value("--dump-on-exit", &o.dumpOnExit)
        .value("--prefs", &o.prefsPath)
        .flag("--headless", &o.headless);
    if (!flags.parse(positional, err)) return 2;
    if (!positional.empty()) {
        err << "rockyard play: unexpected word \"" << positional[0] << "\"\n"
            << "usage: rockyard " << findSubcommand("play")->usage << "\n";
        return 2;
    }
    if (!o.headless && windowPlay()) return windowPlay()(o, out, err);
    return playHeadless(o, out, err);
}

}  // namespace rk::app
