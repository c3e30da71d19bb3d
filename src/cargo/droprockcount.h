// A counting surface: counts the rocks ("droprock") and gravel ("Bajri")
// that land on it, plays the landing sound at the first, and from
// `dropcount` on requests its stage two seconds after every collision.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class droprockcount : public rk::Component {
public:
    int dropcount = 0;
    int objective = 0;                    // stage requested
    rk::GameObject* new_level = nullptr;  // optional, shown
    rk::GameObject* cur_level = nullptr;  // optional, hidden
    rk::GameObject* obj = nullptr;        // optional, hidden

    // One second at the 44.1 kHz reference rate.
    static constexpr unsigned kReplayDelaySamples = 44100;

    void onCollisionEnter(const rk::Collision& collision) override;

    int counted() const { return count; }

private:
    rk::Routine Example();
    int count = 0;
};
