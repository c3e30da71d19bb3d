// The helicopter's flight controller. It takes the control panel's codes
// into an engine force and a move input, and every physics step applies
// lift, turning and forward forces to the body and tilts it. The helicopter
// is parked (kinematic) half a second after the start and released by the
// first stick input that is not a pure upward push on "Vertical".
#pragma once

#include <vector>

#include "machines/control_panel.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/math.h"

namespace rk {
class AudioSource;
class RigidBody;
}  // namespace rk
class HeliRotorController;

class HelicopterController : public rk::Component {
public:
    rk::GameObject* jStick = nullptr;
    rk::AudioSource* HelicopterSound = nullptr;
    ::ControlPanel* ControlPanel = nullptr;
    rk::RigidBody* HelicopterModel = nullptr;
    HeliRotorController* MainRotorController = nullptr;
    HeliRotorController* SubRotorController = nullptr;
    float TurnForce = 3;
    float ForwardForce = 10;
    float ForwardTiltForce = 20;
    float TurnTiltForce = 30;
    // Height at which the lift dies away; 0 (the explosion) or less: no lift.
    float EffectiveHeight = 100;
    int count = 0;
    bool check = true;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // The engine force. The setter also drives the rotors and the engine
    // sound; the flight step's resting values are written past it.
    float EngineForce() const { return engineForce_; }
    void setEngineForce(float value);

    void OnKeyPressed(const std::vector<PressedKeyCode>& codes);
    void Restart();

    // The share of the engine force that lifts at a height: 1 on the
    // ground, 0 at and above EffectiveHeight, and 0 whenever EffectiveHeight
    // is 0 or less.
    float liftFactor(float height) const;

    rk::Vec2 moveInput() const { return hMove; }
    rk::Vec2 tilt() const { return hTilt; }
    float turning() const { return hTurn; }

private:
    rk::Routine Wait(float seconds);
    void release();
    // Lift, turn, forward push and tilt of one physics step.
    void fly(rk::RigidBody& body, float a, float v);

    float engineForce_ = 0;
    rk::Vec2 hMove;
    rk::Vec2 hTilt;
    float hTurn = 0;
};
