// A placement spot: a body tagged "rend" that reaches it turns the spot's
// own mesh on and hides a marker, and is spent (deactivated), so one body
// counts once. Every spot shares one class-wide count of placements, which
// outlives scene loads; a placement that finds `count` earlier ones
// completes the level.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class rendrerenable : public rk::Component {
public:
    int count = 2;                       // earlier placements needed to complete
    bool level_chk = false;              // switch objects instead of requesting -1
    rk::GameObject* enable = nullptr;    // required when level_chk is set
    rk::GameObject* disable = nullptr;   // required when level_chk is set
    rk::GameObject* disable1 = nullptr;  // optional marker

    void onStart() override;
    void onTriggerEnter(const rk::ContactOther& other) override;

    bool used() const { return e_check != 0; }
    static int placements() { return e; }
    static void resetStatics() { e = 0; }

private:
    static inline int e = 0;  // placements over all spots
    int e_check = 0;          // 1 once this spot is used
};
