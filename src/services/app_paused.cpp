#include "services/app_paused.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"

namespace {
[[maybe_unused]] const bool registeredReset = [] {
    // A static outlives the component instances, so it is registered for the engine's static
    // reset.
    rk::Engine::registerStaticReset([] { AppPaused::IsShown = false; });
    return true;
}();
}  // namespace

RK_COMPONENT(AppPaused) {
    t.state("IsShown", [](const AppPaused&) { return AppPaused::IsShown; });
    t.state("isPaused", [](const AppPaused& c) { return c.paused(); });
}

void AppPaused::onStart() {
    auto& prefs = engine().prefs();
    // Any stored value other than 1 counts as a first start.
    if (prefs.getInt(PrefKeys::FirstTime) != 1) {
        IsShown = false;
        prefs.setInt(PrefKeys::FirstTime, 1);
    }
}

void AppPaused::onFocus(bool hasFocus) { isPaused = !hasFocus; }

void AppPaused::onPause(bool paused) {
    isPaused = paused;
    engine().log.write(std::string("Paused") + rk::boolText(paused));
}

void AppPaused::onOverlay(rk::Overlay& overlay) {
    if (isPaused) overlay.label(100, 100, 50, 30, "Game paused");
}
