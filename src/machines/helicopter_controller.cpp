#include "machines/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "machines/heli_rotor_controller.h"
#include "machines/rotate_top_fan.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kIdleForce = 10.0f;
constexpr float kClimbForce = 20.0f;
constexpr float kPushDown = -500.0f;
}  // namespace

void HelicopterController::onStart() {
    startRoutine(Wait(0.5f));
    if (rk::refSet(*this, ControlPanel, "ControlPanel"))
        ControlPanel->KeyPressed.push_back([this](const std::vector<PressedKeyCode>& codes) { OnKeyPressed(codes); });
}

rk::Routine HelicopterController::Wait(float seconds) {
    co_await rk::WaitSeconds{seconds};
    // Lift held within the first half second has released the helicopter
    // already; parking it now would leave it kinematic on the pad for good
    // while it counts itself released. The release wins.
    if (count != 0) co_return;
    if (auto* body = obj().getComponent<rk::RigidBody>()) body->setKinematic(true);
    else rk::skipOnce(*this, "no rigid body on the helicopter");
}

// Rotors and sound are optional and skipped when unset. A value of 20 gives rotor speeds of 1600
// and 800 and a pitch of 0.5; the pitch stops rising at 1.2, reached at 48.
void HelicopterController::setEngineForce(float value) {
    if (MainRotorController) MainRotorController->RotarSpeed = value * 80.0f;
    if (SubRotorController) SubRotorController->RotarSpeed = value * 40.0f;
    if (HelicopterSound) HelicopterSound->setPitch(rk::clamp(value / 40.0f, 0.0f, 1.2f));
    engineForce_ = value;
}

void HelicopterController::onFrame() {
    if (engineForce_ > 10.0f && check) {
        if (rk::refSet(*this, jStick, "jStick")) jStick->setActive(true);
        check = false;
    }
}

void HelicopterController::OnKeyPressed(const std::vector<PressedKeyCode>& codes) {
    const float dt = engine().deltaTime();
    float yRate = hMove.y > 0 ? -dt : (hMove.y < 0 ? dt : 0.0f);
    float xRate = hMove.x > 0 ? -dt : (hMove.x < 0 ? dt : 0.0f);
    for (PressedKeyCode code : codes) {
        switch (code) {
            case PressedKeyCode::SpeedUpPressed: setEngineForce(engineForce_ + 0.1f); break;
            case PressedKeyCode::SpeedDownPressed:
                setEngineForce(engineForce_ - 0.12f);
                if (engineForce_ < 0) setEngineForce(0);
                break;
            case PressedKeyCode::ForwardPressed: yRate = dt; break;
            case PressedKeyCode::BackPressed: yRate = -dt; break;
            case PressedKeyCode::LeftPressed: xRate = -dt; break;
            case PressedKeyCode::RightPressed: xRate = dt; break;
            case PressedKeyCode::TurnLeftPressed:
            case PressedKeyCode::TurnRightPressed: {
                if (!rk::refSet(*this, HelicopterModel, "HelicopterModel")) break;
                const float sign = code == PressedKeyCode::TurnLeftPressed ? -1.0f : 1.0f;
                const float torque = sign * (turnForcePercent - std::fabs(hMove.y)) * HelicopterModel->mass;
                HelicopterModel->addRelativeTorque({0.0f, torque, 0.0f});
                break;
            }
        }
    }
    hMove.x = rk::clamp(hMove.x + xRate, -1.0f, 1.0f);
    hMove.y = rk::clamp(hMove.y + yRate, -1.0f, 1.0f);
}

float HelicopterController::liftFactor(float height) const {
    // Without a positive effective height the quotient is 0/0 at the ground
    // and negative below it, which would give a wrecked helicopter full lift.
    if (!(EffectiveHeight > 0.0f)) return 0.0f;
    // At height 25 with an effective height of 100 the factor is 0.75. The clamp holds it at 1
    // below the ground and at 0 above the effective height.
    return 1.0f - rk::clamp(height / EffectiveHeight, 0.0f, 1.0f);
}

void HelicopterController::release() {
    rk::GameObject* cabin = obj().child(0);
    for (int i = 0; i < 2; ++i) {
        RotateTopFan* fan = nullptr;
        if (rk::GameObject* part = cabin ? cabin->child(i) : nullptr) fan = part->getComponent<RotateTopFan>();
        if (fan) fan->setEnabled(true);
        else rk::skipOnce(*this, "child " + std::to_string(i) + " of child 0 has no RotateTopFan");
    }
    if (auto* body = obj().getComponent<rk::RigidBody>()) body->setKinematic(false);
    else rk::skipOnce(*this, "no rigid body on the helicopter");
    count = 1;
}

void HelicopterController::fly(rk::RigidBody& body, float a, float v) {
    rk::GameObject& model = body.obj();
    const float mass = body.mass;
    const float dt = engine().deltaTime();

    // Scaling by mass makes the lift an acceleration: force 20 at half the effective height gives
    // 10 per unit of mass.
    float lift = (engineForce_ * liftFactor(model.position().y)) * mass;
    // The downward push replaces the lift and, unlike it, depends on neither mass nor height.
    if (a < -0.2f) lift = kPushDown;
    body.addRelativeForce({0.0f, lift, 0.0f});

    // Forward input blends in a reduced turn: with x at 1 and the defaults, the result is 3 at y 0
    // and 1.5 at y 1. Backward input gives a blend of 0 and leaves the turn whole.
    const float turn =
        TurnForce * rk::lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)), std::max(0.0f, hMove.y));
    // hTurn closes a share of the gap per step, 0.06 at a dt of 0.02 and a TurnForce of 3, so the
    // turn builds up and fades gradually.
    hTurn = rk::lerp(hTurn, turn, dt * TurnForce);
    body.addRelativeTorque({0.0f, hTurn * mass, 0.0f});
    // The raw stick picks the direction and hMove.y the strength. While the two disagree in sign,
    // max() yields 0, so the push never goes against the stick.
    if (v > 0.0f) body.addRelativeForce(rk::Vec3::forward() * std::max(0.0f, hMove.y * ForwardForce * mass));
    else body.addRelativeForce(-rk::Vec3::forward() * std::max(0.0f, -hMove.y * ForwardForce * mass));

    // The tilt eases towards its target angle: with x at 1 the target is 30 by default, and the
    // first step from 0 covers 0.6 at a dt of 0.02.
    hTilt.x = rk::lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = rk::lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
    // The yaw is read back because the torques drive it; pitch and roll are overwritten, so hTilt
    // alone decides them.
    model.setLocalEulerAngles({hTilt.y, model.localEulerAngles().y, -hTilt.x});
}

void HelicopterController::onPhysicsStep() {
    rk::Engine& e = engine();
    const float a = e.input.joystick("V1");
    const float v = e.input.joystick("Vertical");

    if (a == 0.0f && v == 0.0f) engineForce_ = kIdleForce;
    else if (a == 0.0f && v > 0.0f) engineForce_ = kClimbForce;
    else if (engineForce_ > 0.0f && count == 0) release();

    if (rk::refSet(*this, HelicopterModel, "HelicopterModel")) fly(*HelicopterModel, a, v);

    if (e.input.joystick("Horizontal") > 0.0f) engineForce_ = kClimbForce;
}

void HelicopterController::Restart() { engine().loadScene(engine().sceneIndex()); }

RK_COMPONENT(HelicopterController) {
    t.field("jStick", &HelicopterController::jStick);
    t.field("HelicopterSound", &HelicopterController::HelicopterSound);
    t.field("ControlPanel", &HelicopterController::ControlPanel).required();
    t.field("HelicopterModel", &HelicopterController::HelicopterModel).required();
    t.field("MainRotorController", &HelicopterController::MainRotorController);
    t.field("SubRotorController", &HelicopterController::SubRotorController);
    t.field("TurnForce", &HelicopterController::TurnForce);
    t.field("ForwardForce", &HelicopterController::ForwardForce);
    t.field("ForwardTiltForce", &HelicopterController::ForwardTiltForce);
    t.field("TurnTiltForce", &HelicopterController::TurnTiltForce);
    t.field("EffectiveHeight", &HelicopterController::EffectiveHeight);
    t.field("count", &HelicopterController::count);
    t.field("check", &HelicopterController::check);
    t.field("turnTiltForcePercent", &HelicopterController::turnTiltForcePercent);
    t.field("turnForcePercent", &HelicopterController::turnForcePercent);
    t.op("Restart", &HelicopterController::Restart);
    // Checks the same body and fan children that release() looks up, so a change to that layout
    // has to be made in both places. An empty list means no problem was found.
    t.validate([](const rk::Component* c) {
        std::vector<std::string> problems;
        const rk::GameObject* o = c->gameObject();
        if (!o) return problems;
        if (!o->getComponent<rk::RigidBody>()) problems.push_back("needs a RigidBody on its object to park and release");
        const rk::GameObject* cabin = o->child(0);
        for (int i = 0; i < 2; ++i) {
            const rk::GameObject* part = cabin ? cabin->child(i) : nullptr;
            if (!part || !part->getComponent<RotateTopFan>())
                problems.push_back("child " + std::to_string(i) + " of its child 0 has no RotateTopFan to start at lift-off");
        }
        return problems;
    });
}
