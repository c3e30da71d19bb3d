// The excavator's and the drill rig's stick-driven joints. Each sits on the
// part it turns and moves it a fixed amount per frame (half a degree at full
// deflection), so they keep moving while the time scale is 0.
#pragma once

#include "platform/core/component.h"

// The turning upper part: "H2", about its own Y axis, without stops.
class excavator_rotator : public rk::Component {
public:
    void onFrame() override;
};

// The arm: "V2", about its own X axis, stops 69..72 and 269..272.
class excavator_hand_rotator : public rk::Component {
public:
    void onFrame() override;
};

// The bucket: "V3", about its own X axis, stops 301..303 and 39..41.
class excavator_finger_rotation : public rk::Component {
public:
    void onFrame() override;
};

// The drill rig's arm: "V2", about its own X axis, stops 357..359 and 269..272.
class drill_excavator_hand_rotate : public rk::Component {
public:
    void onFrame() override;
};
