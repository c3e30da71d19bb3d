#include "frontend/locked_level_script.h"

#include "platform/core/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"

RK_COMPONENT(locked_level_script) {
    t.field("e", &locked_level_script::e);
    t.field("obj1", &locked_level_script::obj1).required();
    t.field("obj2", &locked_level_script::obj2).required();
    t.op("OnEnable", &locked_level_script::OnEnable);
}

void locked_level_script::onActivated() { OnEnable(); }

void locked_level_script::OnEnable() {
    const int completed = engine().prefs().getInt(PrefKeys::level_completed, 1);
    const bool locked = completed < e;
    rk::setActiveIfSet(*this, obj1, "obj1", !locked);
    rk::setActiveIfSet(*this, obj2, "obj2", locked);
}
