#include "machines/crane_pole_rotation.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kDegreesPerSecond = 5.0f;
constexpr float kDeadBand = 0.5f;
// The tilt limit is read off the x component of the pole's world rotation
// quaternion (about ±41 degrees of pitch from upright).
constexpr float kTiltLimit = 0.35f;
}  // namespace

void CranePoleRotation::onFrame() {
    rk::Engine& e = engine();
    const float dt = e.deltaTime();

    if (rk::refSet(*this, Pol, "Pol")) {
        const float v = e.input.joystick("Vertical");
        const float qx = Pol->rotation().x;
        if (v > kDeadBand && qx > -kTiltLimit) Pol->rotate(rk::Vec3::right(), -kDegreesPerSecond * dt);
        else if (v < -kDeadBand && qx < kTiltLimit) Pol->rotate(rk::Vec3::right(), kDegreesPerSecond * dt);
    }

    if (rk::refSet(*this, Top, "Top")) {
        const float h = e.input.joystick("Horizontal");
        if (h > kDeadBand) Top->rotate(rk::Vec3::up(), kDegreesPerSecond * dt);
        else if (h < -kDeadBand) Top->rotate(rk::Vec3::up(), -kDegreesPerSecond * dt);
    }
}

RK_COMPONENT(CranePoleRotation) {
    t.field("Pol", &CranePoleRotation::Pol).required();
    t.field("Top", &CranePoleRotation::Top).required();
}
