// What a trigger or collision moment is told about the other side.
#pragma once

#include <vector>

#include "platform/math/math.h"

namespace rk {

class GameObject;
class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;
};

// The other collider of a trigger overlap or a collision.
struct ContactOther {
    Collider* collider = nullptr;   // may be null for synthetic events in tests
    GameObject* gameObject = nullptr;  // the object carrying the other collider
    RigidBody* body = nullptr;      // its body, if any
    GameObject* root() const;       // topmost parent of gameObject
};

struct Collision : ContactOther {
    float relativeSpeed = 0;
    std::vector<ContactPoint> contacts;
};

}  // namespace rk
