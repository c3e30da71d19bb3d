#include "cameras/mouse_orbit_improved.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kWaterLine = 7.2f;
}  // namespace

float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
    return rk::clampAngle(angle, min, max, 720.0f);
}

void MouseOrbitImproved::onStart() {
    rk::Engine& e = engine();
    objPlayer = obj().scene().findWithTag("Player");
    e.log.write(objPlayer ? "Player Found" : "Player Not Found");
    e.cursor.lockRequested = true;
    e.cursor.visibleRequested = false;
    // Starting from the object's own angles keeps the first onAfterFrame from snapping the view to
    // zero. The letters cross over: x holds the turn about the y axis.
    const rk::Vec3 angles = obj().localEulerAngles();
    x = angles.y;
    y = angles.x;
}

void MouseOrbitImproved::onFrame() { target = PlayerCamTarget; }

bool MouseOrbitImproved::outsideDragRect(rk::Vec2 p) const {
    bool set = rk::refSet(*this, mix, "mix");
    set = rk::refSet(*this, miy, "miy") && set;
    set = rk::refSet(*this, max, "max") && set;
    set = rk::refSet(*this, may, "may") && set;
    // Without its markers there is no rectangle to leave.
    if (!set) return false;
    return p.x < mix->position().x || p.x > max->position().x || p.y < miy->position().y || p.y > may->position().y;
}

// Only yaw scales with distance: a delta of 1 at distance 5 and speed 120 turns 12 degrees, while
// the same delta pitches 2.4.
void MouseOrbitImproved::applyPointerDeltas(float dx, float dy) {
    x += dx * xSpeed * distance * 0.02f;
    y -= dy * ySpeed * 0.02f;
}

void MouseOrbitImproved::onAfterFrame() {
    if (!rk::refSet(*this, PlayerCamTarget, "PlayerCamTarget")) return;
    if (!PlayerCamTarget->activeInScene()) return;

    rk::Engine& e = engine();
    rk::Input& in = e.input;
    if (in.touchCount() == 1 && outsideDragRect(in.touch(0)->position)) return;
    if (!target) return;

    if (e.isPhone()) {
        // Every qualifying finger applies the same frame deltas, read once.
        bool read = false;
        float dx = 0, dy = 0;
        for (int i = 0; i < in.touchCount(); ++i) {
            const rk::Touch& t = *in.touch(i);
            if (t.phase == rk::TouchPhase::Began && in.pointerOverUi(t.fingerId)) {
                joyStickTouchId = t.fingerId;
                ++ff;
            }
            if (t.phase == rk::TouchPhase::Moved && t.fingerId != joyStickTouchId && (ff == 0 || ff == 1)) {
                if (!read) {
                    dx = in.axis("Mouse X");
                    dy = in.axis("Mouse Y");
                    read = true;
                }
                applyPointerDeltas(dx, dy);
            }
            if (t.phase == rk::TouchPhase::Ended && t.fingerId == joyStickTouchId) joyStickTouchId = -1;
        }
    } else {
        applyPointerDeltas(in.axis("Mouse X"), in.axis("Mouse Y"));
    }
    ff = 0;

    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const rk::Quat rotation = rk::Quat::euler(y, x, 0.0f);
    const rk::Vec3 position = rotation * rk::Vec3{0.0f, 0.0f, -distance} + target->position();
    obj().setRotation(rotation);
    obj().setPosition(position);
    ++placements_;
}

void MouseOrbitImproved::AvoidCollisions() {
    if (!rk::refSet(*this, target, "target (PlayerCamTarget, copied each frame)")) return;
    rk::Camera* cam = rk::Camera::main();
    if (!cam) return;  // no main camera: nothing to look from
    rk::RaycastHit hit;
    if (rk::lineCast(cam->obj().position(), target->position(), &hit)) wallHitPos = hit.point;
    tempDist = rk::distance(wallHitPos, obj().position());
    if (tempDist > distanceMax) tempDist = distanceMax;
    distance = rk::lerp(distance, tempDist, engine().deltaTime() * 5.0f);
}

void MouseOrbitImproved::ChangeFog() {
    if (!rk::refSet(*this, objPlayer, "objPlayer (tagged \"Player\")")) return;
    rk::FogSettings& fog = obj().scene().fog;
    rk::Color goal;
    if (objPlayer->position().y <= kWaterLine) {
        fog.start = 5;
        fog.end = 15;
        goal = underWater;
    } else {
        fog.start = 40;
        fog.end = 180;
        goal = aboveWater;
    }
    CurrentColor = rk::lerp(CurrentColor, goal, engine().deltaTime() * 5.0f);
    fog.color = CurrentColor;
}

RK_COMPONENT(MouseOrbitImproved) {
    t.field("PlayerCamTarget", &MouseOrbitImproved::PlayerCamTarget).required();
    t.field("tempDist", &MouseOrbitImproved::tempDist);
    t.field("distance", &MouseOrbitImproved::distance);
    t.field("xSpeed", &MouseOrbitImproved::xSpeed);
    t.field("ySpeed", &MouseOrbitImproved::ySpeed);
    t.field("yMinLimit", &MouseOrbitImproved::yMinLimit);
    t.field("yMaxLimit", &MouseOrbitImproved::yMaxLimit);
    t.field("xMinLimit", &MouseOrbitImproved::xMinLimit);
    t.field("xMaxLimit", &MouseOrbitImproved::xMaxLimit);
    t.field("distanceMin", &MouseOrbitImproved::distanceMin);
    t.field("distanceMax", &MouseOrbitImproved::distanceMax);
    t.field("underWater", &MouseOrbitImproved::underWater);
    t.field("aboveWater", &MouseOrbitImproved::aboveWater);
    t.field("CurrentColor", &MouseOrbitImproved::CurrentColor);
    t.field("mix", &MouseOrbitImproved::mix);
    t.field("miy", &MouseOrbitImproved::miy);
    t.field("max", &MouseOrbitImproved::max);
    t.field("may", &MouseOrbitImproved::may);
    t.op("AvoidCollisions", &MouseOrbitImproved::AvoidCollisions);
    t.op("ChangeFog", &MouseOrbitImproved::ChangeFog);
}
