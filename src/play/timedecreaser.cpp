#include "play/timedecreaser.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

RK_COMPONENT(timedecreaser) {
    t.field("Levelfailed", &timedecreaser::Levelfailed).required();
    t.field("txt", &timedecreaser::txt).required();
    t.state("time", [](const timedecreaser& c) { return c.timeLeft(); });
}

void timedecreaser::onPhysicsStep() {
    const bool ok = rk::refSet(*this, Levelfailed, "Levelfailed") &
                    rk::refSet(*this, txt, "txt");
    if (!ok) return;
    // The value before the subtraction is shown, truncated towards zero.
    txt->text = std::to_string(int(time));
    // The sum stays in single precision: the step at which it first reaches
    // zero (50183) depends on it.
    time = time + -0.01f;
    if (time <= 0.0f) Levelfailed->setActive(true);
}
