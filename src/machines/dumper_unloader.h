// The dump truck's bed, tipped from "V2" half a degree per frame at full
// deflection, between a reading of 303 (fully tipped) and 0 (resting).
#pragma once

#include "platform/core/component.h"

class dumper_unloader : public rk::Component {
public:
    void onFrame() override;
};
