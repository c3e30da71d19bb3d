#include "frontend/first_time_help.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"

struct first_time_help_statics {
    static void reset() { first_time_help::ess = 0; }
};

namespace {
[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&first_time_help_statics::reset);
    return true;
}();
}  // namespace

RK_COMPONENT(first_time_help) {
    t.state("ess", [](const first_time_help&) { return first_time_help::shownOnce(); });
}

void first_time_help::onStart() {
    auto& prefs = engine().prefs();
    if (prefs.getInt(PrefKeys::fcheck, 0) == 1 || ess == 1) {
        obj().setActive(false);
        return;
    }
    prefs.setInt(PrefKeys::fcheck, 1);
    ess = 1;
}
