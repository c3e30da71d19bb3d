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

namespace rk::app {

int exitCodeAfterSave(Engine& engine, int code, const std::string& program, std::ostream& err) {
    const std::string& why = engine.prefs().flushError();
    if (why.empty()) return code;
    err << "rockyard " << program << ": progress could not be saved: " << why << "\n";
    return code == 2 ? code : kExitNotSaved;
}

}  // namespace rk::app
