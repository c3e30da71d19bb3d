/*
 * Runs a one-shot timed switch: the start callback launches a routine that waits, then changes the
 * active state of four objects.
 */
#include "cargo/animation_rock.h"

#include "machines/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace {
constexpr const char* kType = "animation_rock";
constexpr float kIntroSeconds = 8.0f;
}  // namespace

void animation_rock::onStart() { startRoutine(WaitAndPrint(kIntroSeconds)); }

rk::Routine animation_rock::WaitAndPrint(float waitTime) {
    // Nothing is touched before the wait ends, so until then the scene keeps the active states it
    // was set up with.
    co_await rk::WaitSeconds{waitTime};
    using rk_game::present;
    // Each reference is checked on its own, so a missing one leaves the other three switches
    // working.
    if (present(*this, Camera1, kType, "Camera1")) Camera1->setActive(false);
    if (present(*this, Camera2, kType, "Camera2")) Camera2->setActive(true);
    if (present(*this, Levelobj, kType, "Levelobj")) Levelobj->setActive(true);
    if (present(*this, canvas, kType, "canvas")) canvas->setActive(true);
}

RK_COMPONENT(animation_rock) {
    t.field("Camera1", &animation_rock::Camera1).required();
    t.field("Camera2", &animation_rock::Camera2).required();
    t.field("Levelobj", &animation_rock::Levelobj).required();
    t.field("canvas", &animation_rock::canvas).required();
}
