// Two buttons of the drill panel: drill on shows obj1 and obj2 and hides
// obj3 and obj4; drill off does the reverse.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

class drill_activate : public rk::Component {
public:
    rk::GameObject* obj1 = nullptr;
    rk::GameObject* obj2 = nullptr;
    rk::GameObject* obj3 = nullptr;
    rk::GameObject* obj4 = nullptr;

    void ena();
    void dis();

private:
    void arrange(bool drillOn);
};
