// Countdown of a timed challenge in whole seconds, shown as "N:00"; shows
// the failure panel at zero. Ticks keep arriving while its object is off,
// and are skipped then.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class challange_canvas : public rk::Component {
public:
    int time = 0;                         // seconds left
    rk::GameObject* realtime = nullptr;   // carries the text element
    rk::GameObject* Defeat = nullptr;

    void onActivated() override;
    void onDeactivated() override;
    void onStart() override;

    int hidden() const { return e; }

private:
    void decreasetime();
    int e = 0;  // 1 while the object is inactive
};
