/*
 * Accumulates a spin angle each frame and writes the whole local rotation from it and the angles
 * saved at the start. The spun axis begins at 0, not at its saved angle.
 */
#include "machines/heli_rotor_controller.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

void HeliRotorController::onStart() { OriginalRotate = obj().localEulerAngles(); }

void HeliRotorController::onFrame() {
    // Wrapping keeps the angle small, so float precision holds: 350 plus 20 gives 10.
    rotateDegree = rk::fmodf_keep(rotateDegree + RotarSpeed * engine().deltaTime(), 360.0f);
    rk::Vec3 e = OriginalRotate;
    switch (RotateAxis) {
        case Axis::X: e.x = rotateDegree; break;
        case Axis::Y: e.y = rotateDegree; break;
        case Axis::Z: e.z = rotateDegree; break;
    }
    obj().setLocalEulerAngles(e);
}

RK_COMPONENT(HeliRotorController) {
    t.enumField("RotateAxis", &HeliRotorController::RotateAxis, {"X", "Y", "Z"});
    t.field("RotarSpeed", &HeliRotorController::RotarSpeed);
}
