#include "app/run_end.h"

namespace rk::app {

void endRunAsQuit(Engine& engine) {
    if (engine.hasQuit()) return;
    // Switching to an empty scene delivers every deactivation and removal
    // of the old one, in load order, with all its objects still there.
    if (engine.scene()) {
        std::string error;
        engine.switchSceneNow([](Engine& e, std::string&) { return std::make_unique<Scene>(e, ""); }, -1, error);
    }
    engine.prefs().flush();
}

std::string finalSaveProblem(Engine& engine, const std::string& storeName) {
    const std::string& why = engine.prefs().flushError();
    if (why.empty()) return "";
    return (storeName.empty() ? std::string("the in-memory store") : storeName) +
           ": the final save of the preference store failed: " + why;
}

}  // namespace rk::app
