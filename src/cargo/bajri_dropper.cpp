#include "cargo/bajri_dropper.h"

#include "cargo/bajri.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

RK_COMPONENT(Bajri_Dropper) {
    t.field("enable_obj", &Bajri_Dropper::enable_obj);
    t.field("disable_obj", &Bajri_Dropper::disable_obj);
    t.field("disable_obj1", &Bajri_Dropper::disable_obj1);
    t.field("disable_obj2", &Bajri_Dropper::disable_obj2);
    t.field("chk_bjri", &Bajri_Dropper::chk_bjri);
    t.validate([](const rk::Component* c) {
        auto* d = static_cast<const Bajri_Dropper*>(c);
        std::vector<std::string> problems;
        rk::requireWhen(problems, d->chk_bjri, d->enable_obj, "enable_obj", "chk_bjri is set");
        rk::requireWhen(problems, d->chk_bjri, d->disable_obj, "disable_obj", "chk_bjri is set");
        return problems;
    });
    t.state("bajricount", [](const Bajri_Dropper& c) { return c.released(); });
}

void Bajri_Dropper::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("Bajri")) return;
    rk::RigidBody* body = gravelBody(other);
    if (!body) {
        rk::skipOnce(*this, "gravel piece " + other.gameObject->path() + " has no rigid body");
        return;
    }
    bajricount += 1;
    other.gameObject->setParent(nullptr, true);
    body->setKinematic(false);
    // Poured gravel comes to rest in the pit; resting, it costs nothing.
    body->setSleepWhenResting(true);
    other.gameObject->setTag("Drop");
    if (bajricount >= kPour) startRoutine(Example());
}

rk::Routine Bajri_Dropper::Example() {
    co_await rk::WaitSeconds{2};
    if (disable_obj1) disable_obj1->setActive(false);
    if (disable_obj2) disable_obj2->setActive(false);
    if (chk_bjri) {
        bool ok = rk::refSet(*this, enable_obj, "enable_obj");
        ok &= rk::refSet(*this, disable_obj, "disable_obj");
        if (!ok) co_return;
        enable_obj->setActive(true);
        disable_obj->setActive(false);
    } else {
        Shared_Data_info::Shared_Data::objective_changer = 5;
    }
}
