#include "vehicles/clickdisabler.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(clickdisabler) {
    t.field("OBJ", &clickdisabler::OBJ);
    t.field("OBJ1", &clickdisabler::OBJ1).required();
    t.field("canvas_", &clickdisabler::canvas_);
    t.op("disable", &clickdisabler::disable);
}

void clickdisabler::disable() {
    if (!rk::refSet(*this, OBJ1, "OBJ1")) return;
    e = 1;
    engine().setTimeScale(1);
    OBJ1->setActive(false);
}
