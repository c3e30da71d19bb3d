// A joint turned about its own X axis by a stick, a fixed amount per frame,
// that refuses any step ending strictly inside one of two bands of its local
// X reading (the engine's Euler reading, in [0, 360), never strictly between
// 90 and 270). A step is at most half a degree and every band is wider, so a
// joint stays in the arc between the bands where it started.
#pragma once

#include <cmath>

#include "platform/core/object.h"

namespace rk_game {

// The X component of Quat::eulerAngles() alone, by the same formula, so that
// a joint pays for one arc tangent a frame instead of three. A test holds it
// equal to the full reading.
inline float pitchReading(rk::Quat q) {
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    constexpr float kPoleTolerance = 2.5e-7f;  // as the math library's reading
    const double p = double(q.w) + q.x, pd = double(q.y) - q.z;
    const double m = double(q.w) - q.x, ms = double(q.y) + q.z;
    const double A = p * p + pd * pd;
    const double B = m * m + ms * ms;
    const double pole = double(kPoleTolerance) * kPoleTolerance * (A + B) * 0.5;
    double ex;
    if (B <= pole && A > 0) ex = 90.0;
    else if (A <= pole && B > 0) ex = -90.0;
    else ex = std::atan2((A - B) * 0.5, std::sqrt(A) * std::sqrt(B)) * kToDeg;
    // ex lies in [-90, 90], where the reading's fmod by 360 changes nothing.
    return rk::normalizeAngle(static_cast<float>(ex < 0 ? ex + 360.0 : ex));
}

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
    float reading = pitchReading(part.localRotation());
    if (first.holds(reading)) {
        part.setLocalEulerAngles(before.eulerAngles());
        reading = pitchReading(part.localRotation());  // read afresh after the write-back
    }
    if (second.holds(reading)) part.setLocalEulerAngles(before.eulerAngles());
}

}  // namespace rk_game
