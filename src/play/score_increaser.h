// Shows the score of this run of the app, every physics step.
#pragma once

#include "platform/core/component.h"

namespace rk {
class UiText;
}

class score_increaser : public rk::Component {
public:
    rk::UiText* txt = nullptr;

    void onPhysicsStep() override;
};
