/*
 * Turns four machine joints, each from one stick axis read every frame. The upper part rotates
 * freely, while the other three pass their stick and two stop bands to a shared stepping function.
 */
#include "machines/excavator_arms.h"

#include <string>

#include "machines/stopped_joint.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

using rk_game::StopBand;

namespace {
// Axis names kept as strings so that a frame does not build them anew.
const std::string kH2 = "H2";
const std::string kV2 = "V2";
const std::string kV3 = "V3";
}  // namespace

void excavator_rotator::onFrame() {
    const float v = engine().input.joystick(kH2);
    if (v != 0.0f) obj().rotate(rk::Vec3::up(), v / 2.0f);
}

void excavator_hand_rotator::onFrame() {
    rk_game::stepStoppedJoint(obj(), engine().input.joystick(kV2), StopBand{69, 72}, StopBand{269, 272});
}

void excavator_finger_rotation::onFrame() {
    // The bands go by position, not sorted by angle: here the higher one comes first, unlike for
    // the arm above. Keep that order when changing the numbers.
    rk_game::stepStoppedJoint(obj(), engine().input.joystick(kV3), StopBand{301, 303}, StopBand{39, 41});
}

void drill_excavator_hand_rotate::onFrame() {
    // This reads the same axis as excavator_hand_rotator.
    rk_game::stepStoppedJoint(obj(), engine().input.joystick(kV2), StopBand{357, 359}, StopBand{269, 272});
}

RK_COMPONENT(excavator_rotator) {}
RK_COMPONENT(excavator_hand_rotator) {}
RK_COMPONENT(excavator_finger_rotation) {}
RK_COMPONENT(drill_excavator_hand_rotate) {}
