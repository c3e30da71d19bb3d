// The vehicle controller: throttle, steering and handbrake in; engine speed,
// automatic gears, wheel torque, brakes, steering angles, tyre grip, lights,
// skid effects and engine sound out, on four wheel colliders it makes when
// it loads. The machines' additions (extra wheel meshes, towed part, parking
// freeze, scrolling tracks, roller drums, target engine speed, suspension
// overrides) run at fixed points of the same physics step.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"

// Values start at 1 because the scene-field registration lists "none" at index 0; a new mode has
// to be added to that name list at the same position.
enum class ControlMode { simple = 1, touch = 2 };

class VehicleControl : public rk::Component {
public:
    // Meshes of the four main wheels and the drive flag of each axle. A main wheel left null is
    // reported by vehicleProblems.
    struct ConnectWheel {
        bool frontWheelDrive = false;
        rk::GameObject* frontRight = nullptr;
        rk::GameObject* frontLeft = nullptr;
        bool backWheelDrive = false;
        rk::GameObject* backRight = nullptr;
        rk::GameObject* backLeft = nullptr;
        bool backWheelDrive1 = false;  // declared; not used
        rk::GameObject* backRight1 = nullptr;
        rk::GameObject* backLeft1 = nullptr;
    };
    struct WheelSetting {
        float Radius = 0.4f;
        float Weight = 1000;
        // Suspension travel, used only when neither override is on: suspensionTravel() returns 0
        // for shocks and 0.2 for excavator_shocks before it gets to this value.
        float Distance = 0.2f;
    };
    struct CarWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };
    struct CarLights {
        std::vector<rk::Light*> brakeLights;
        std::vector<rk::Light*> reverseLights;
    };
    struct CarSounds {
        rk::AudioSource* nitro = nullptr;
        rk::AudioSource* switchGear = nullptr;
    };
    struct CarParticles {
        rk::GameObject* brakeParticlePerfab = nullptr;
        rk::ParticleSystem* shiftParticle1 = nullptr;
        rk::ParticleSystem* shiftParticle2 = nullptr;
        std::vector<rk::ParticleSystem*> wheelParticle;
    };
    struct HitGround {
        std::string tag = "street";
        bool grounded = false;
        rk::AudioClip brakeSound;
        rk::AudioClip groundSound;
        rk::Color brakeColor;
    };
    struct CarSetting {
        bool showNormalGizmos = false;
        std::vector<HitGround> hitGround;
        float springs = 25000;
        float dampers = 1500;
        float carPower = 120;
        float shiftPower = 150;
        float brakePower = 8000;
        rk::Vec3 shiftCentre{0, -0.8f, 0};
        float maxSteerAngle = 25;
        float shiftDownRPM = 1500;
        float shiftUpRPM = 2500;
        float idleRPM = 500;
        float stiffness = 2;
        bool automatic = true;
        // Order carries the meaning: entry 0, the negative one, is reverse and entry 1 is first
        // gear, so vehicleProblems reports a list shorter than two.
        std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
    };
    struct WheelComponent {
        rk::GameObject* wheel = nullptr;
        rk::WheelCollider* collider = nullptr;
        rk::Vec3 startPos;
        // Spin angle of the wheel. turnExtraWheels() reads it from wheels[0] and writes it as the
        // X angle of the extra meshes.
        float rotation = 0;
        float rotation2 = 0;
        float maxSteer = 0;
        bool drive = false;
        float pos_y = 0;
    };

    // ---- Fields of the driving model -------------------------------------
    ControlMode controMode = ControlMode::simple;
    bool active = false;
    rk::Camera* cam = nullptr;
    CarWheels carWheels;
    CarLights carLights;
    CarSounds carSounds;
    CarParticles carParticles;
    CarSetting carSetting;
    // Also moves the towed part: creepTowedPart() turns it by steer / 10 per call, so 20 gives 2.
    // Only an exact 0 lets it creep back towards straight.
    float steer = 0;
    float accel = 0;
    bool brake = true;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;
    float torque = 100;
    // Besides being the driving speed, this value is written directly as a texture offset by
    // runMotionEffects(), not summed over time.
    float speed = 0;
    float lastSpeed = -10;
    // One efficiency factor per band. The default has 22 entries, the least that vehicleProblems
    // accepts without a report.
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float shiftDelay = 0;
    rk::AudioSource* audioSource = nullptr;  // found when loaded
    int currentGear = 1;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    float slip = 0;
    float slip2 = 0;
    std::array<rk::GameObject*, 4> Particle{};  // skid effect objects, made on first need
    rk::RigidBody* myRigidbody = nullptr;        // found when loaded
    // The order matters: element 0 has to be the front-right wheel, whose spin drives the extra
    // meshes. The list is empty until loading has filled it, so readers check for that first.
    std::vector<WheelComponent> wheels;          // made when loaded: FR, FL, BR, BL
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;
    bool handbrake = false;

    // ---- The machines' additions -------------------------------------------
    rk::GameObject* farwordcam = nullptr;
    // The parking freeze needs both this and farwordcam. With either one null the body is set
    // non-kinematic on each call of applyParkingFreeze(), which overrides a kinematic flag set
    // elsewhere.
    rk::GameObject* backcam = nullptr;
    // Scrolls steadily with Offset, whereas tyretexture1 to tyretexture3 take speed as their Y
    // offset and tyretexture4 takes it as X.
    rk::Renderer* tyretexture = nullptr;
    rk::Renderer* tyretexture1 = nullptr;
    rk::Renderer* tyretexture2 = nullptr;
    rk::Renderer* tyretexture3 = nullptr;
    rk::Renderer* tyretexture4 = nullptr;
    bool toetruck = false;
    // Straight is a Y angle of 0. With no steering, angles between 0 and 20 shrink by 0.1 per call
    // and those between 340 and 359 grow by 0.1; angles outside these ranges stay put.
    rk::GameObject* toerotation = nullptr;
    float wanted_rpm_s = 250;
    // Wins over excavator_shocks when both are on, because suspensionTravel() tests it first.
    bool shocks = false;
    bool excavator_shocks = false;
    // Gates both drums: while it is null, roller2 does not turn either. Each turns by dt * 25
    // about X, so a step of 0.02 s gives 0.5 degrees.
    rk::GameObject* roller1 = nullptr;
    rk::GameObject* roller2 = nullptr;
    rk::Vec2 Scroll;
    // Running sum of Scroll.y * dt: with Scroll.y at 0.5 and a step of 0.02 s it grows by 0.01. X
    // is reset to 0 on each update, so Scroll.x has no effect.
    rk::Vec2 Offset;
    // Switches the whole set on: while it is null, turnExtraWheels() returns without touching the
    // others.
    rk::GameObject* wheel1 = nullptr;  // extra wheel meshes
    rk::GameObject* wheel2 = nullptr;
    rk::GameObject* wheel3 = nullptr;
    rk::GameObject* wheel4 = nullptr;
    // Decides how many meshes are handled: null means wheel1 to wheel4 only, set means all ten.
    rk::GameObject* wheel5 = nullptr;
    rk::GameObject* wheel6 = nullptr;
    rk::GameObject* wheel7 = nullptr;
    rk::GameObject* wheel8 = nullptr;
    rk::GameObject* wheel9 = nullptr;
    rk::GameObject* wheel10 = nullptr;

    // ---- Operations ----------------------------------------------------------
    void CarAccelForward(float amount) { accelFwd = amount; }
    // Like the other input setters, this only stores the value; no force is applied at the call.
    void CarAccelBack(float amount) { accelBack = amount; }
    void CarSteer(float amount) { steerAmount = amount; }
    void CarHandBrake(bool on) { handbrake = on; }
    void CarShift(bool) {}
    void ShiftUp();
    void ShiftDown();

    void onLoaded() override;
    void onActivated() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const rk::Collision& c) override;
    void onCollisionStay(const rk::Collision& c) override;

private:
    // Additions, at the points of the step where they run.
    float suspensionTravel() const;
    void turnExtraWheels();
    void creepTowedPart();
    void applyParkingFreeze();
    void runMotionEffects(float dt);

    void buildWheels();
    void wheelGround(int index, WheelComponent& w, float dt);
    rk::GameObject* skidSlot(int index, const WheelComponent& w);

    // Slot i holds wheel i + 1, the same index as extraWheelYZ_, so reordering this list would
    // give meshes each other's kept angles and put wrong names in the log.
    std::array<rk::GameObject*, 10> extraWheels() const {
        return {wheel1, wheel2, wheel3, wheel4, wheel5, wheel6, wheel7, wheel8, wheel9, wheel10};
    }

    bool built_ = false;
    // The extra wheel meshes' own Y and Z angles, kept from set-up.
    std::array<rk::Vec2, 10> extraWheelYZ_{};
};
