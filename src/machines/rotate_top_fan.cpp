/*
 * Spins its own object about the up axis by rotatator degrees per second; HelicopterController
 * enables it on release.
 */
#include "machines/rotate_top_fan.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

void RotateTopFan::onFrame() {
    const float turn = rotatator * engine().deltaTime();
    if (turn != 0.0f) obj().rotate(rk::Vec3::up(), turn);
}

RK_COMPONENT(RotateTopFan) { t.field("rotatator", &RotateTopFan::rotatator); }
