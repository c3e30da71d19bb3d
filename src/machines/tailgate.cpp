#include "machines/tailgate.h"

#include "machines/stopped_joint.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(tailgate) {
    t.field("gate", &tailgate::gate).required();
    t.field("openAt", &tailgate::openAt);
    t.state("open", [](const tailgate& c) { return c.gate && !c.gate->activeSelf(); });
}

float tailgate::tipped() const {
    // The bed tips by turning backwards about its X axis: readings from 360
    // down to 303; a bed at rest reads 0 or a hair under 360.
    const float reading = rk_game::pitchReading(obj().localRotation());
    return reading > 180 ? 360 - reading : 0.0f;
}

void tailgate::onFrame() {
    if (!rk::refSet(*this, gate, "gate")) return;
    const bool shut = tipped() <= openAt;
    if (gate->activeSelf() != shut) gate->setActive(shut);
}
