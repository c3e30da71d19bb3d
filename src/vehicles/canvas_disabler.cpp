/*
 * Exposes its references to scene data and, on activation, hides the one object if set; an unset
 * reference is skipped.
 */
#include "vehicles/canvas_disabler.h"

#include "platform/core/object.h"
#include "platform/scene/registry.h"

RK_COMPONENT(canvas_disabler) {
    t.field("obj1", &canvas_disabler::obj1);
    t.field("canvas", &canvas_disabler::canvas);
    t.field("gmr", &canvas_disabler::gmr);
}

void canvas_disabler::onActivated() {
    e = 1;
    if (gmr) gmr->setActive(false);
}
