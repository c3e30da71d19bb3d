#include "play/timepauser.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

RK_COMPONENT(timepauser) {
    t.field("obj", &timepauser::obj).required();
    t.field("animations", &timepauser::animations);
}

void timepauser::setFlag(bool value) {
    if (!rk::refSet(*this, obj, "obj")) return;
    auto* animator = obj->getComponent<rk::Animator>();
    if (!animator) {
        rk::skipOnce(*this, "obj has no animator");
        return;
    }
    animator->setBool("TEST", value);
}

void timepauser::onActivated() {
    setFlag(true);
    startRoutine(Example());
}

void timepauser::onDeactivated() {
    setFlag(false);
    // Sets the scale to 1 whatever it was before, even when animations kept this panel from
    // freezing time.
    engine().setTimeScale(1);
}

rk::Routine timepauser::Example() {
    co_await rk::WaitSeconds{1};
    // The flag is read after the wait, so a change made during that second still counts.
    if (!animations) engine().setTimeScale(0);
}
