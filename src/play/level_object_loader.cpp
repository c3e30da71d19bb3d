#include "play/level_object_loader.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(level_object_loader) {
    t.field("Enable", &level_object_loader::Enable).required();
    t.field("Disable", &level_object_loader::Disable).required();
    t.field("level", &level_object_loader::level);
    t.field("on_enable", &level_object_loader::on_enable);
}

void level_object_loader::onStart() {
    // A store without the key plays level 1.
    const int stored = engine().prefs().getInt(PrefKeys::levelseleted, 1);
    if (stored != level) {
        gameObject()->setActive(false);
        return;
    }
    Shared_Data::Level_Selected_Param = stored;
    // Disable goes first so that an object in both lists ends up on.
    disable();
    enable();
}

// No level test here: with on_enable set, a loader for level 3 applies its lists even when the
// stored level is 5.
void level_object_loader::onActivated() {
    if (!on_enable) return;
    disable();
    enable();
}

void level_object_loader::disable() {
    for (int i = 0; i < int(Disable.size()); ++i)
        if (auto* o = rk::refEntry(*this, Disable, i, "Disable")) o->setActive(false);
}

void level_object_loader::enable() {
    for (int i = 0; i < int(Enable.size()); ++i)
        if (auto* o = rk::refEntry(*this, Enable, i, "Enable")) o->setActive(true);
}
