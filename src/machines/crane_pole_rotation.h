// The pole crane: tilts its pole and turns its top from the "Vertical" and
// "Horizontal" sticks, at 5 degrees per second of frame time.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

class CranePoleRotation : public rk::Component {
public:
    rk::GameObject* Pol = nullptr;
    rk::GameObject* Top = nullptr;

    void onFrame() override;
};
