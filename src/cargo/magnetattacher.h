// The crane's magnet: a body tagged "cargo" that touches it is hung from
// it (made its child), two arrows are hidden and `boom` shown.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class magnetattacher : public rk::Component {
public:
    rk::GameObject* Disarrow = nullptr;   // optional
    rk::GameObject* Disarrow1 = nullptr;  // optional
    rk::GameObject* boom = nullptr;

    void onTriggerEnter(const rk::ContactOther& other) override;
};
