#include "cameras/mouseorbitnew.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"

namespace {
const std::string kHorizontal1 = "Horizontal1";
const std::string kVertical1 = "Vertical1";
const std::string kScroll = "Mouse ScrollWheel";

[[maybe_unused]] const bool registered = [] {
    rk::Engine::registerStaticReset(&mouseorbitnew::resetStatics);
    return true;
}();
}  // namespace

void mouseorbitnew::resetStatics() {
    esps = 0;
    position1 = rk::Vec3{};
}

float mouseorbitnew::ClampAngle(float angle, float min, float max) {
    return rk::clampAngle(angle, min, max, 360.0f);
}

void mouseorbitnew::onStart() {
    // Saved before the wheel can change distance, so startDistance() keeps the initial value.
    actualdis = distance;
    const rk::Vec3 angles = obj().eulerAngles();
    x = angles.y;
    y = angles.x;
    rigidbody = obj().getComponent<rk::RigidBody>();
    // Physics must not turn the camera.
    if (rigidbody) rigidbody->setFreezeRotation(true);
}

void mouseorbitnew::onAfterFrame() {
    if (!rk::refSet(*this, target, "target")) return;
    if (!target->activeInScene()) return;
    rk::Input& in = engine().input;

    x += in.joystick(kHorizontal1) * xSpeed * distance * 0.02f;
    y -= in.joystick(kVertical1) * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const rk::Quat rotation = rk::Quat::euler(y, x, 0.0f);
    // Scrolling forward brings the camera closer.
    distance = rk::clamp(distance - 5.0f * in.axis(kScroll), distanceMin, distanceMax);
    const rk::Vec3 position = rotation * rk::Vec3{0.0f, 0.0f, -distance} + target->position();
    obj().setPosition(position);
    obj().setRotation(rotation);
}

RK_COMPONENT(mouseorbitnew) {
    t.field("target", &mouseorbitnew::target).required();
    t.field("distance", &mouseorbitnew::distance);
    t.field("xSpeed", &mouseorbitnew::xSpeed);
    t.field("ySpeed", &mouseorbitnew::ySpeed);
    t.field("yMinLimit", &mouseorbitnew::yMinLimit);
    t.field("yMaxLimit", &mouseorbitnew::yMaxLimit);
    t.field("distanceMin", &mouseorbitnew::distanceMin);
    t.field("distanceMax", &mouseorbitnew::distanceMax);
    t.field("rect", &mouseorbitnew::rect);
}
