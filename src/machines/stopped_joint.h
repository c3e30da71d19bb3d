// A joint turned about its own X axis by a stick, a fixed amount per frame,
// that refuses any step ending strictly inside one of two bands of its local
// X reading (the engine's Euler reading, in [0, 360), never strictly between
// 90 and 270). A step is at most half a degree and every band is wider, so a
// joint stays in the arc between the bands where it started.
#pragma once

#include "platform/core/object.h"

namespace rk_game {

struct StopBand {
    float low, high;  // both exclusive
    bool holds(float reading) const { return reading > low && reading < high; }
};

// Turns `part` by -value / 2 degrees about its own X axis, then undoes the
// turn when the reading lands inside `first`, and again (reading afresh)
// when it lands inside `second`. Undoing writes back the remembered Euler
// reading, which reproduces the rotation within 1e-4 degrees.
inline void stepStoppedJoint(rk::GameObject& part, float value, StopBand first, StopBand second) {
    // A zero turn changes nothing, not even by the rounding of a write-back.
    if (value == 0.0f) return;
    // The reading is remembered as the rotation it came from; it is only
    // turned into angles when a band refuses the step.
    const rk::Quat before = part.localRotation();
    part.rotate(rk::Vec3::right(), -value / 2.0f);
    if (first.holds(part.localEulerAngles().x)) part.setLocalEulerAngles(before.eulerAngles());
    if (second.holds(part.localEulerAngles().x)) part.setLocalEulerAngles(before.eulerAngles());
}

}  // namespace rk_game
