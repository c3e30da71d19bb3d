// A checkpoint: any body entering its trigger volume requests its stage.
#pragma once

#include "platform/core/component.h"

class destination_reached : public rk::Component {
public:
    int point = 0;  // stage requested

    void onTriggerEnter(const rk::ContactOther& other) override;
};
