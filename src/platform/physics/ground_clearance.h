// Keeps a camera out of the ground. Placed after the component that moves
// the camera (an orbit or follow camera) on the same object, so its
// after-frame moment runs once the camera is placed: it pulls the camera in
// towards `pivot` when the line of sight from the pivot meets static ground
// (terrain, roads, walls), then lifts it to at least `clearance` above the
// terrain, and turns it to face the pivot again if it moved. Bodies that
// move (machines, rocks, cargo) never pull the camera in, so it does not
// jump when something passes between. The camera's own component places it
// afresh every frame, so nothing accumulates.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class GameObject;

class GroundClearance : public Component {
public:
    GameObject* pivot = nullptr;  // the point the camera keeps in sight; unset: only the lift
    float clearance = 1.0f;       // metres above the terrain, and kept from a hit surface

    void onAfterFrame() override;

    // Where a camera at `camera`, looking at `pivot`, is put; `moved` tells
    // whether it changed. Exposed for tests.
    static Vec3 clearedPosition(Vec3 pivot, bool hasPivot, Vec3 camera, float clearance, bool& moved);
};

}  // namespace rk
