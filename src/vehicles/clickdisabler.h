// Closes a panel and lets game time run again.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class clickdisabler : public rk::Component {
public:
    rk::GameObject* OBJ = nullptr;      // configurable, unused
    rk::GameObject* OBJ1 = nullptr;     // the panel `disable` hides
    rk::GameObject* canvas_ = nullptr;  // configurable, unused

    void disable();

private:
    int e = 0;  // set by disable; nothing reads it
};
