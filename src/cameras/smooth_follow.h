// The smooth-follow camera: after every frame it eases its yaw towards the
// target's heading and its height towards `height` above the target, sits
// `distance` behind the target along that yaw and faces it. It holds still
// while an on-screen drag control is held (Shared_Data::drag_check is 1).
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

class SmoothFollow : public rk::Component {
public:
    rk::GameObject* target = nullptr;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;

    void onAfterFrame() override;
};
