#include "cameras/chase_heading.h"

#include <algorithm>
#include <cmath>

#include "cameras/mouse_orbit_improved.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

void ChaseHeading::onAfterFrame() {
    if (!rk::refSet(*this, heading, "heading")) return;
    auto* orbit = obj().getComponent<MouseOrbitImproved>();
    if (!orbit) {
        rk::skipOnce(*this, "no MouseOrbitImproved on its object");
        return;
    }
    // A frame in which the orbit left the camera where it was (target hidden,
    // a single finger outside its drag rectangle) is left alone too: the
    // offset is already in the camera's pose.
    if (orbit->placements() == seenPlacements_ || !orbit->PlayerCamTarget) return;
    seenPlacements_ = orbit->placements();

    const float yaw = orbit->yaw(), pitch = orbit->pitch();
    const bool dragged = havePrev_ && (yaw != prevYaw_ || pitch != prevPitch_);
    havePrev_ = true;
    prevYaw_ = yaw;
    prevPitch_ = pitch;

    const rk::Vec3 f = heading->forward();
    if (f.x * f.x + f.z * f.z > 1e-6f) {
        // The offset that puts the view along the heading.
        const float wanted = rk::deltaAngle(yaw, std::atan2(f.x, f.z) * rk::kRad2Deg);
        const float dt = engine().deltaTime();
        if (snap_) {
            offset_ = wanted;
            hold_ = 0;
        } else if (dragged) {
            hold_ = holdAfterDrag;
        } else if (hold_ > 0) {
            hold_ = std::max(0.0f, hold_ - dt);
        } else {
            offset_ += rk::deltaAngle(offset_, wanted) * rk::clamp01(rate * dt);
        }
        snap_ = false;
    }
    if (offset_ == 0) return;

    rk::GameObject& self = obj();
    const rk::Quat turn = rk::Quat::euler(0.0f, offset_, 0.0f);
    const rk::Vec3 pivot = orbit->PlayerCamTarget->position();
    const rk::Vec3 p = pivot + turn * (self.position() - pivot);
    self.setRotation(turn * self.rotation());
    self.setPosition(p);
}

RK_COMPONENT(ChaseHeading) {
    t.field("heading", &ChaseHeading::heading).required();
    t.field("rate", &ChaseHeading::rate);
    t.field("holdAfterDrag", &ChaseHeading::holdAfterDrag);
}
