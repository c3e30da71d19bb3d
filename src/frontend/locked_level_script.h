// Shows a level entry of a level list as open or locked from the stored
// count of completed levels, each time the entry becomes active.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class locked_level_script : public rk::Component {
public:
    int e = 0;                     // level number of this entry
    rk::GameObject* obj1 = nullptr;  // shown while open
    rk::GameObject* obj2 = nullptr;  // shown while locked

    void onActivated() override;
    // The same display, for a button to refresh the entry.
    void OnEnable();
};
