// A gravel carrier (a truck bed): a piece tagged "Bajri" that falls into it
// is frozen and attached, so it rides with the carrier.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
class RigidBody;
}  // namespace rk

class Bajri : public rk::Component {
public:
    void onTriggerEnter(const rk::ContactOther& other) override;
};

// The rigid body of a gravel piece: the one the contact names, else the one
// on the piece's object.
rk::RigidBody* gravelBody(const rk::ContactOther& other);
