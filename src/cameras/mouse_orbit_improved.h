// The play scene's orbit camera: kept `distance` behind a target point and
// turned around it by free fingers (or the pointer on a desktop). A finger
// that began on an on-screen control never turns it; a single finger
// outside the drag rectangle freezes it for the frame. Pitch is clamped,
// yaw is free, and the camera follows the target rigidly.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

class MouseOrbitImproved : public rk::Component {
public:
    rk::GameObject* PlayerCamTarget = nullptr;
    float tempDist = 0;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float xMinLimit = -30;   // kept for the scenes; yaw is not limited
    float xMaxLimit = 50;
    float distanceMin = 5;   // kept for the scenes; nothing reads it
    float distanceMax = 15;
    rk::Color underWater{0, 0, 0, 0};
    rk::Color aboveWater{0, 0, 0, 0};
    rk::Color CurrentColor{0, 0, 0, 0};
    // Markers of the drag rectangle: left (x), bottom (y), right (x), top (y),
    // in screen pixels.
    rk::GameObject* mix = nullptr;
    rk::GameObject* miy = nullptr;
    rk::GameObject* max = nullptr;
    rk::GameObject* may = nullptr;

    void onStart() override;
    void onFrame() override;
    void onAfterFrame() override;

    // Wraps once by 720 (not 360), then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // Not called by the per-frame steps; a scene may invoke them by name.
    void AvoidCollisions();
    void ChangeFog();

    float yaw() const { return x; }
    float pitch() const { return y; }
    int controlFinger() const { return joyStickTouchId; }
    rk::Vec3 lastWallHit() const { return wallHitPos; }
    // How many times the orbit step has placed the camera, so a component
    // after it can tell a frame in which it held still.
    uint64_t placements() const { return placements_; }

private:
    bool outsideDragRect(rk::Vec2 p) const;
    void applyPointerDeltas(float dx, float dy);

    rk::GameObject* target = nullptr;
    rk::Vec3 wallHitPos;
    float x = 0;
    float y = 0;
    rk::GameObject* objPlayer = nullptr;
    int joyStickTouchId = -1;
    int screenTouchId = -1;
    int joyStickTouchId1 = -1;
    int joyStickTouchId2 = -1;
    int joyStickTouchId3 = -1;
    int ff = 0;
    uint64_t placements_ = 0;
};
