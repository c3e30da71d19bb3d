#include "machines/drill_activate.h"

#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

void drill_activate::arrange(bool drillOn) {
    // Each object is switched on its own, so one unset reference does not
    // keep the others from changing.
    struct Slot {
        rk::GameObject* o;
        const char* name;
        bool on;
    };
    const Slot slots[] = {{obj1, "obj1", drillOn}, {obj2, "obj2", drillOn}, {obj3, "obj3", !drillOn}, {obj4, "obj4", !drillOn}};
    for (const Slot& s : slots)
        if (rk::refSet(*this, s.o, s.name)) s.o->setActive(s.on);
}

void drill_activate::ena() { arrange(true); }
void drill_activate::dis() { arrange(false); }

RK_COMPONENT(drill_activate) {
    t.field("obj1", &drill_activate::obj1).required();
    t.field("obj2", &drill_activate::obj2).required();
    t.field("obj3", &drill_activate::obj3).required();
    t.field("obj4", &drill_activate::obj4).required();
    t.op("ena", &drill_activate::ena);
    t.op("dis", &drill_activate::dis);
}
