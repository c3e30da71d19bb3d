#include "platform/physics/ground_clearance.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"

namespace rk {

namespace {

// The highest terrain surface under (x, z), or no value without terrain.
bool terrainHeight(float x, float z, float& out) {
    if (!Engine::hasCurrent() || !Engine::current().scene()) return false;
    bool found = false;
    for (Terrain* t : Engine::current().scene()->findAll<Terrain>(true)) {
        if (!t->enabled()) continue;
        const float h = t->heightAt(x, z);
        out = found ? std::max(out, h) : h;
        found = true;
    }
    return found;
}

}  // namespace

Vec3 GroundClearance::clearedPosition(Vec3 pivot, bool hasPivot, Vec3 camera, float clearance, bool& moved) {
    moved = false;
    Vec3 p = camera;
    // Lift over the terrain, then pull in where the ground hides the pivot.
    // A lift over a steep slope can put the hill back into the line of
    // sight, so the two repeat until neither moves the camera; every round
    // ends with the pull-in, so the pivot is always in sight.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        float ground = 0;
        if (terrainHeight(p.x, p.z, ground) && p.y < ground + clearance) {
            p.y = ground + clearance;
            changed = true;
        }
        RaycastHit hit;
        if (hasPivot && lineCast(pivot, p, &hit) && hit.collider && !hit.collider->attachedBody()) {
            // Stop short of the surface by the clearance, never past the pivot.
            const Vec3 back = pivot - hit.point;
            const float room = back.length();
            p = room > clearance ? hit.point + back / room * clearance : pivot;
            changed = true;
        }
        if (!changed) break;
        moved = true;
    }
    return p;
}

void GroundClearance::onAfterFrame() {
    GameObject& self = obj();
    const bool hasPivot = pivot && pivot->activeInScene();
    const Vec3 target = hasPivot ? pivot->position() : Vec3{};
    bool moved = false;
    const Vec3 p = clearedPosition(target, hasPivot, self.position(), clearance, moved);
    if (!moved) return;
    self.setPosition(p);
    const Vec3 look = target - p;
    if (hasPivot && look.sqrLength() > 1e-6f) self.setRotation(lookRotation(look.normalized(), Vec3::up()));
}

}  // namespace rk

RK_COMPONENT_AS(rk::GroundClearance, GroundClearance, "GroundClearance") {
    t.field("pivot", &rk::GroundClearance::pivot);
    t.field("clearance", &rk::GroundClearance::clearance).within(rk::kPositiveLength);
}
