#include "cameras/smooth_follow.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

void SmoothFollow::onAfterFrame() {
    if (!rk::refSet(*this, target, "target")) return;
    if (!target->activeInScene() || Shared_Data::drag_check == 1) return;

    rk::GameObject& self = obj();
    const float dt = engine().deltaTime();
    const rk::Vec3 targetPos = target->position();
    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;

    // Easing starts from wherever the camera was left, so it carries on
    // smoothly after a hold.
    const float yaw = rk::lerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float curHeight = rk::lerp(self.position().y, wantedHeight, heightDamping * dt);

    rk::Vec3 position = targetPos - (rk::Quat::euler(0.0f, yaw, 0.0f) * rk::Vec3::forward()) * distance;
    position.y = curHeight;
    self.setPosition(position);
    self.lookAt(targetPos, rk::Vec3::up());
}

RK_COMPONENT(SmoothFollow) {
    t.field("target", &SmoothFollow::target).required();
    t.field("distance", &SmoothFollow::distance);
    t.field("height", &SmoothFollow::height);
    t.field("rotationDamping", &SmoothFollow::rotationDamping);
    t.field("heightDamping", &SmoothFollow::heightDamping);
}
