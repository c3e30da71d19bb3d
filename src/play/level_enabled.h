// Reports the level-selection screen to the analytics service.
#pragma once

#include "platform/core/component.h"

class level_enabled : public rk::Component {
public:
    void onActivated() override;
    void onStart() override;
};
