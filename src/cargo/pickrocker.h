// A carrier (an excavator's bucket, say) that takes one loose rock: the rock
// that enters is hidden and the prepared rock model in the carrier shown.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class pickrocker : public rk::Component {
public:
    rk::GameObject* OBJ1 = nullptr;  // the rock model in the carrier

    void onTriggerEnter(const rk::ContactOther& other) override;
};
