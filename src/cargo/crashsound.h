// Plays the crash sound on its object's audio source whenever a body enters
// its trigger, from the fourth body on (counting from `e`, which the scene
// may preset).
#pragma once

#include "platform/core/component.h"

class crashsound : public rk::Component {
public:
    int e = 0;

    void onTriggerEnter(const rk::ContactOther& other) override;
};
