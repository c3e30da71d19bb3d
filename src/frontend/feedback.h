// Sits on an object that is shown again and again and opens the rating
// prompt on every third activation in a run of the app.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class feedback : public rk::Component {
public:
    rk::GameObject* feedback_ = nullptr;  // the rating prompt

    void onActivated() override;

    static int activationsSincePrompt() { return e; }

private:
    friend struct feedback_statics;
    // Activations since the prompt was last shown, shared by every instance.
    static inline int e = 0;
};

// A marker without behaviour.
class hide_it : public rk::Component {};
