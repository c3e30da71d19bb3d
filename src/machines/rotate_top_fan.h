// A fan spinning about its own Y axis at `rotatator` degrees per second of
// scaled time. The helicopter switches its two fans on at its first lift-off.
#pragma once

#include "platform/core/component.h"

class RotateTopFan : public rk::Component {
public:
    float rotatator = 100;

    void onFrame() override;
};
