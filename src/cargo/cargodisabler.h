// A delivery point: takes an arriving body (of `tag`, or any), hides it,
// stops the delivering truck, switches two lists of objects and requests
// stage `Level`. With `delay`, the first body of any tag latches the point
// and the delivery completes three seconds later if its tag matches. The
// truck is stopped where it is and held by its handbrake, since its
// controller lifts the kinematic freeze at its next physics step.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class cargodisabler : public rk::Component {
public:
    std::vector<rk::GameObject*> Enable;
    std::vector<rk::GameObject*> Disable;
    int Level = 0;                    // stage requested
    bool delay = false;               // two-step delivery
    rk::GameObject* TRUCK = nullptr;  // optional; carries a rigid body and a vehicle controller
    std::string tag;                  // empty accepts any body
    int st1 = 0;                      // entry of Enable shown at once in two-step delivery
    int st2 = 0;                      // configurable, unused

    static constexpr float kSecondStep = 3.0f;

    void onTriggerEnter(const rk::ContactOther& other) override;

    bool latched() const { return ep3 == 1; }

private:
    rk::Routine wait(rk::GameObject* other);
    bool accepts(const rk::GameObject& body) const;
    void deliver();
    void disable();
    void enable();
    int ep3 = 0;  // 1 once a two-step delivery began
};
