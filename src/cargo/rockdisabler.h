// Removes stray gravel: a piece still tagged "Bajri" that enters is hidden.
#pragma once

#include "platform/core/component.h"

class rockdisabler : public rk::Component {
public:
    void onTriggerEnter(const rk::ContactOther& other) override;
};
