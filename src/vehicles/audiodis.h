// Silences every other sound when its panel becomes active and plays its
// own from the start.
#pragma once

#include "platform/core/component.h"

class audiodis : public rk::Component {
public:
    void onActivated() override;
};
