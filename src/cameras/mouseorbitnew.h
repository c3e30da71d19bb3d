// The joystick orbit camera: after every frame it turns around its target
// by "Horizontal1" and "Vertical1", lets the scroll wheel change the
// distance within bounds, and sits `distance` behind the target.
#pragma once

#include "cameras/screen_rect.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace rk {
class RigidBody;
}

class mouseorbitnew : public rk::Component {
public:
    rk::GameObject* target = nullptr;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    ScreenRect rect;  // kept for the scenes; nothing reads it

    void onStart() override;
    void onAfterFrame() override;

    // Wraps once by 360 (not 720), then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    float yaw() const { return x; }
    float pitch() const { return y; }
    float startDistance() const { return actualdis; }

    static void resetStatics();

private:
    float actualdis = 0;
    rk::RigidBody* rigidbody = nullptr;
    float x = 0;
    float y = 0;
    // Class-wide slots the scenes' scripts once used; kept, never read.
    static inline int esps = 0;
    static inline rk::Vec3 position1;
};
