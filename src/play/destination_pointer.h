// A pointer that turns about the vertical axis to face its target.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class destination_pointer : public rk::Component {
public:
    rk::GameObject* target_location = nullptr;

    void onPhysicsStep() override;
};
