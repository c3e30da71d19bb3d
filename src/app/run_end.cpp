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

}  // namespace rk::app
