// The tipper's tailgate, on the bed: the gate (its own object, with the
// collider that keeps loose rocks on board) is shut while the bed rests and
// opens, hidden, once the bed is tipped further than `openAt` degrees, so
// that the load slides out over the back only when it is tipped.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class tailgate : public rk::Component {
public:
    rk::GameObject* gate = nullptr;  // required
    float openAt = 3;                // degrees tipped

    void onFrame() override;

    // Degrees the bed is tipped, back end down (0 at rest).
    float tipped() const;
};
