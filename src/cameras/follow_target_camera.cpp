#include "cameras/follow_target_camera.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

void FollowTargetCamera::onPhysicsStep() {
    if (!rk::refSet(*this, Target, "Target")) return;
    rk::GameObject& self = obj();
    const float dt = engine().deltaTime();

    rk::Vec3 heading = Target->rotation() * rk::Vec3::forward();
    heading.y = 0.0f;
    const float len = heading.length();
    // A target facing straight up or down has no level heading. In floats
    // its level part is rounding noise rather than exactly 0, and normalising
    // that noise would swing the camera to an arbitrary heading.
    constexpr float kNoHeading = 1e-5f;
    heading = len > kNoHeading ? heading / len : rk::Vec3::forward();

    self.setPosition(rk::lerp(self.position(), Target->position(), PositionFolowForce * dt));
    self.setRotation(rk::slerp(self.rotation(), rk::lookRotation(heading, rk::Vec3::up()), RotationFolowForce * dt));
}

RK_COMPONENT(FollowTargetCamera) {
    t.field("Target", &FollowTargetCamera::Target).required();
    t.field("PositionFolowForce", &FollowTargetCamera::PositionFolowForce);
    t.field("RotationFolowForce", &FollowTargetCamera::RotationFolowForce);
}
