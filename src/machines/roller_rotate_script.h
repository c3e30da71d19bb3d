// The road roller's drum, turned from "V2" half a degree per frame at full
// deflection, without stops.
#pragma once

#include "platform/core/component.h"

class roller_rotate_script : public rk::Component {
public:
    void onFrame() override;
};
