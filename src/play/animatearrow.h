// A marker arrow that bobs: 99 physics steps up, 100 down, one at rest, at
// 0.9 units per second of game time. The uneven halves make each 200-step
// cycle end one step's movement lower than it began.
#pragma once

#include "platform/core/component.h"

class animatearrow : public rk::Component {
public:
    static constexpr float kSpeed = 0.9f;
    static constexpr float kReach = 40.0f;  // the goal is always this far away

    void onStart() override;
    void onPhysicsStep() override;
    void moveup();
    void movedown();

    int counter() const { return e; }

private:
    void move(float direction);
    int e = 1;
};
