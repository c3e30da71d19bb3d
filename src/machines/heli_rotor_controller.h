// Spins a rotor model about one of its local axes at the speed the flight
// controller sets (degrees per second of scaled time).
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

class HeliRotorController : public rk::Component {
public:
    enum class Axis : int { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::X;
    float RotarSpeed = 0;

    void onStart() override;
    void onFrame() override;

    float angle() const { return rotateDegree; }
    rk::Vec3 originalRotation() const { return OriginalRotate; }

private:
    float rotateDegree = 0;
    rk::Vec3 OriginalRotate;
};
