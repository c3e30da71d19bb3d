// Where gravel is poured: a piece tagged "Bajri" that enters is detached,
// handed back to physics, retagged "Drop" (so nothing catches or counts it
// again) and counted. From the 125th piece on, each one completes the pour
// two seconds later.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class Bajri_Dropper : public rk::Component {
public:
    rk::GameObject* enable_obj = nullptr;    // required when chk_bjri is set
    rk::GameObject* disable_obj = nullptr;   // required when chk_bjri is set
    rk::GameObject* disable_obj1 = nullptr;  // optional
    rk::GameObject* disable_obj2 = nullptr;  // optional
    bool chk_bjri = false;                   // switch objects instead of requesting stage 5

    static constexpr int kPour = 125;

    void onTriggerEnter(const rk::ContactOther& other) override;

    int released() const { return bajricount; }

private:
    rk::Routine Example();
    int bajricount = 0;
};
