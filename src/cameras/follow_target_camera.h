// A simple follower worked in the physics step: it pulls the camera onto
// the target's position and turns it along the target's level heading,
// each closing a fixed share of the remaining gap per second.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

class FollowTargetCamera : public rk::Component {
public:
    rk::GameObject* Target = nullptr;
    float PositionFolowForce = 5;
    float RotationFolowForce = 5;

    void onPhysicsStep() override;
};
