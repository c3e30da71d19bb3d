// Hides one object whenever its own panel becomes active.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class canvas_disabler : public rk::Component {
public:
    rk::GameObject* obj1 = nullptr;    // configurable, unused
    rk::GameObject* canvas = nullptr;  // configurable, unused
    rk::GameObject* gmr = nullptr;     // hidden on activation

    void onActivated() override;

private:
    int e = 0;  // set on activation; nothing reads it
};
