#include "app/engine_start.h"

#include "app/scene_catalog.h"
#include "platform/prefs/pref_store.h"

namespace rk::app {

namespace {

std::string prefix(const EngineStartOptions& o) {
    return o.command.empty() ? "rockyard: " : "rockyard " + o.command + ": ";
}

}  // namespace

StartedEngine startEngine(const EngineStartOptions& o, std::ostream& notes) {
    StartedEngine s;
    // Class-wide state (time scale, master volume, ...) goes back to its
    // initial values before the engine is made, as in a fresh process.
    Engine::resetStatics();
    s.engine = std::make_unique<Engine>();
    Engine& e = *s.engine;
    e.log.echo = o.echoLog;
    e.urls.launchBrowser = o.launchBrowser;
    e.records.limit = o.recordLimit;
    if (o.desktopPointer) {
        e.platform = Platform::Other;
        e.input.desktopPointer = true;
    }

    // The one place a run opens its store.
    if (!o.prefsPath.empty()) {
        std::string problem;
        auto store = SqlitePrefStore::open(o.prefsPath, &problem);
        if (!problem.empty()) notes << o.prefsPath << ": " << problem << "\n";
        if (!store) {
            notes << o.prefsPath << ": the preference store could not be opened\n";
            s.exitCode = 2;
            return s;
        }
        if (o.requireWritableStore && !store->persistent()) {
            notes << prefix(o) << "the store at " << o.prefsPath << " cannot be written\n";
            s.exitCode = 2;
            return s;
        }
        e.setPrefs(std::move(store));
    }

    if (!o.buildList.empty()) {
        e.buildList = o.buildList;
    } else {
        SceneCatalog catalog(o.gameRoot.empty() ? defaultGameRoot() : o.gameRoot, o.sceneDirs);
        std::string problem;
        if (catalog.loadBuildList(e, problem) && e.buildList.empty() && o.requireBuildList) problem = "it is empty";
        if (!problem.empty()) {
            if (o.requireBuildList) {
                notes << prefix(o) << "no build list: " << problem << "\n";
                s.exitCode = 2;
                return s;
            }
            s.buildListProblem = problem;
        }
    }
    e.installRegisteredSystems();
    return s;
}

}  // namespace rk::app
