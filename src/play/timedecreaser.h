// A countdown driven by the physics steps: shows its value as a whole
// number and the level-failed panel once it reaches zero.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
class UiText;
}  // namespace rk

class timedecreaser : public rk::Component {
public:
    rk::GameObject* Levelfailed = nullptr;
    rk::UiText* txt = nullptr;

    void onPhysicsStep() override;

    float timeLeft() const { return time; }

private:
    float time = 502.0f;
};
