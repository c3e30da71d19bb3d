// Hit points of the level as three hearts: resets them to three when the
// play scene starts, hides a heart per point lost and shows the failure
// panel once none is left.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class healthscript : public rk::Component {
public:
    rk::GameObject* H1 = nullptr;
    rk::GameObject* H2 = nullptr;
    rk::GameObject* H3 = nullptr;
    rk::GameObject* Defeat = nullptr;

    void onStart() override;
    void onPhysicsStep() override;
};
