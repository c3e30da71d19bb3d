// Relays four life-cycle moments of its object to scene-configured action
// lists, so scenes attach behaviour to them without code of their own.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/action.h"

class OnEvent : public rk::Component {
public:
    rk::ActionList start;
    rk::ActionList onEnable;
    rk::ActionList onDisable;
    rk::ActionList onDestroy;

    void onStart() override;
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;
};
