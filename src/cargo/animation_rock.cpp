#include "cargo/animation_rock.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kIntroSeconds = 8.0f;
}  // namespace

void animation_rock::onStart() { startRoutine(WaitAndPrint(kIntroSeconds)); }

rk::Routine animation_rock::WaitAndPrint(float waitTime) {
    co_await rk::WaitSeconds{waitTime};
    if (rk::refSet(*this, Camera1, "Camera1")) Camera1->setActive(false);
    if (rk::refSet(*this, Camera2, "Camera2")) Camera2->setActive(true);
    if (rk::refSet(*this, Levelobj, "Levelobj")) Levelobj->setActive(true);
    if (rk::refSet(*this, canvas, "canvas")) canvas->setActive(true);
}

RK_COMPONENT(animation_rock) {
    t.field("Camera1", &animation_rock::Camera1).required();
    t.field("Camera2", &animation_rock::Camera2).required();
    t.field("Levelobj", &animation_rock::Levelobj).required();
    t.field("canvas", &animation_rock::canvas).required();
}
