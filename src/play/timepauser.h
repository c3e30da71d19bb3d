// Sits on a panel: raises the animator flag "TEST" of `obj` when the panel
// shows and freezes game time one second later; hiding the panel lowers the
// flag and lets time run again.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class timepauser : public rk::Component {
public:
    rk::GameObject* obj = nullptr;  // its animator gets "TEST"
    bool animations = false;        // keep time running

    void onActivated() override;
    void onDeactivated() override;

private:
    rk::Routine Example();
    void setFlag(bool value);
};
