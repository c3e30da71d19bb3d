// The moments at which the engine calls a component, as bits, so that each
// pass visits only the components that implement its moment.
#pragma once

#include <cstdint>

namespace rk {

enum Moment : uint32_t {
    kMomentStart = 1u << 0,
    kMomentFrame = 1u << 1,
    kMomentPhysicsStep = 1u << 2,
    kMomentAfterFrame = 1u << 3,
    kMomentTriggerEnter = 1u << 4,
    kMomentTriggerLeave = 1u << 5,
    kMomentCollisionEnter = 1u << 6,
    kMomentCollisionStay = 1u << 7,
    kMomentOverlay = 1u << 8,
    kMomentFocus = 1u << 9,
    kMomentPause = 1u << 10,
};

// The passes kept as lists, in the order of their list index.
enum class Pass : int { Frame = 0, PhysicsStep, AfterFrame, Overlay, Focus, Pause, Count };

}  // namespace rk
