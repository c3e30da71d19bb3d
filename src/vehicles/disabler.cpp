#include "vehicles/disabler.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

RK_COMPONENT(Disabler) {
    t.field("OBJ1", &Disabler::OBJ1);
    t.field("OBJ2", &Disabler::OBJ2);
    t.field("OBJ3", &Disabler::OBJ3);
    t.field("OBJ4", &Disabler::OBJ4);
    t.field("EOBJ1", &Disabler::EOBJ1);
    t.field("EOBJ2", &Disabler::EOBJ2);
    t.field("cam", &Disabler::cam).required();
    t.field("camdis", &Disabler::camdis);
    t.field("camen", &Disabler::camen);
    t.op("disable_them", &Disabler::disable_them);
    t.op("disable_them_other1", &Disabler::disable_them_other1);
    t.op("disable_them_other", &Disabler::disable_them_other);
    t.state("e", [](const Disabler& c) { return c.way(); });
}

void Disabler::groupA(bool active) {
    for (rk::GameObject* o : {OBJ1, OBJ2, OBJ3, OBJ4})
        if (o) o->setActive(active);
}

void Disabler::groupB(bool active) {
    if (!OBJ1) return;
    for (rk::GameObject* o : {EOBJ1, EOBJ2})
        if (o) o->setActive(active);
}

// Reads e the opposite way from the camera operations. From the initial 1, the first call here
// shows group A and the second hides it, whereas a first call of disable_them_other hides group A
// and widens the view.
void Disabler::disable_them() {
    const bool showA = e != 0;
    groupA(showA);
    groupB(!showA);
    e = e == 0 ? 1 : 0;
}

void Disabler::disable_them_other1() {
    if (!rk::refSet(*this, cam, "cam")) return;
    const bool wide = e == 1;
    cam->fieldOfView = wide ? kWideView : kNormalView;
    groupA(!wide);
    groupB(wide);
}

void Disabler::disable_them_other() {
    if (!rk::refSet(*this, cam, "cam")) return;
    const bool wide = e == 1;
    cam->fieldOfView = wide ? kWideView : kNormalView;
    groupA(!wide);
    if (camdis) camdis->setActive(!wide);
    if (camen) camen->setActive(wide);
    groupB(wide);
    e = e == 1 ? 0 : 1;
}
