#include "cargo/addrocks.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

RK_COMPONENT(addrocks) {
    t.field("OBJ1", &addrocks::OBJ1).required();
    t.field("OBJ2", &addrocks::OBJ2).required();
    t.field("OBJ3", &addrocks::OBJ3).required();
    t.field("enable_obj", &addrocks::enable_obj);
    t.field("disable_obj", &addrocks::disable_obj);
    t.field("disable_obj1", &addrocks::disable_obj1);
    t.field("f", &addrocks::f);
    t.field("objchanger", &addrocks::objchanger);
    t.validate([](const rk::Component* c) {
        auto* a = static_cast<const addrocks*>(c);
        std::vector<std::string> problems;
        rk::requireWhen(problems, a->enable_obj != nullptr, a->disable_obj, "disable_obj", "enable_obj is set");
        return problems;
    });
    t.state("e", [](const addrocks& c) { return c.taken(); });
}

void addrocks::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("dmprock")) return;
    bool ok = rk::refSet(*this, OBJ1, "OBJ1");
    ok &= rk::refSet(*this, OBJ2, "OBJ2");
    ok &= rk::refSet(*this, OBJ3, "OBJ3");
    if (!ok) return;
    other.gameObject->setActive(false);
    switch (e) {
        case 0: OBJ1->setActive(true); break;
        case 1: OBJ2->setActive(true); break;
        case 2:
            OBJ3->setActive(true);
            startRoutine(Example());
            break;
        default: break;  // the bed is full
    }
    e += 1;
}

rk::Routine addrocks::Example() {
    co_await rk::WaitSeconds{2};
    if (enable_obj && rk::refSet(*this, disable_obj, "disable_obj")) {
        enable_obj->setActive(true);
        disable_obj->setActive(false);
    }
    Shared_Data_info::Shared_Data::objective_changer = objchanger;
}
