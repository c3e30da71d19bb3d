#include "play/healthscript.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(healthscript) {
    t.field("H1", &healthscript::H1).required();
    t.field("H2", &healthscript::H2).required();
    t.field("H3", &healthscript::H3).required();
    t.field("Defeat", &healthscript::Defeat).required();
}

void healthscript::onStart() { Shared_Data::health = 3; }

void healthscript::onPhysicsStep() {
    bool ok = rk::refSet(*this, H1, "H1");
    ok &= rk::refSet(*this, H2, "H2");
    ok &= rk::refSet(*this, H3, "H3");
    ok &= rk::refSet(*this, Defeat, "Defeat");
    if (!ok) return;
    const int health = Shared_Data::health;
    if (health <= 0) {
        H1->setActive(false);
        Defeat->setActive(true);
    }
    if (health <= 1) H2->setActive(false);
    if (health <= 2) H3->setActive(false);
}
