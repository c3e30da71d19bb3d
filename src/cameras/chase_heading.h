// Brings a chase orbit camera round behind its machine. Placed after the
// `MouseOrbitImproved` on the same object: whenever the orbit has placed the
// camera, it turns the camera about the orbit's target by a yaw offset, so
// that the view looks along `heading`'s forward direction. While the player
// turns the view (the orbit's yaw or pitch changed) and for `holdAfterDrag`
// seconds after, the offset holds, so the drag turns the view as before;
// then the offset eases back at `rate` per second. Shown again, the camera
// starts behind the machine. For the excavator `heading` is the tracks, so
// the view shows which way the drive goes whatever the upper part faces.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"

class ChaseHeading : public rk::Component {
public:
    rk::GameObject* heading = nullptr;  // the object whose forward the view follows
    float rate = 2.5f;                  // share of the remaining turn closed per second
    float holdAfterDrag = 1.5f;         // seconds the player's view holds after a drag

    void onActivated() override { snap_ = true; }
    void onAfterFrame() override;

    // The yaw added to the orbit's, degrees; and whether a drag holds it.
    float offset() const { return offset_; }
    bool holding() const { return hold_ > 0; }

private:
    uint64_t seenPlacements_ = 0;
    bool havePrev_ = false;
    float prevYaw_ = 0, prevPitch_ = 0;
    float offset_ = 0;
    float hold_ = 0;
    bool snap_ = true;
};
