#include "vehicles/vehicle_control.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/core/scene.h"

using rk::GameObject;
using rk::Vec3;

// ---- Set-up --------------------------------------------------------------------

void VehicleControl::onLoaded() {
    myRigidbody = obj().getComponent<rk::RigidBody>();
    if (!myRigidbody) rk::skipOnce(*this, "no RigidBody on the vehicle");
    buildWheels();
    audioSource = obj().getComponent<rk::AudioSource>();
    if (!audioSource) engine().log.write("No audio please add one");
    auto extra = extraWheels();
    for (size_t i = 0; i < extra.size(); ++i)
        if (extra[i]) {
            Vec3 e = extra[i]->localEulerAngles();
            extraWheelYZ_[i] = {e.y, e.z};
        }
    built_ = true;
}

void VehicleControl::buildWheels() {
    const ConnectWheel& cw = carWheels.wheels;
    struct WheelPlan {
        GameObject* wheel;
        float maxSteer;
        bool drive;
        const char* field;
    } plans[4] = {
        {cw.frontRight, carSetting.maxSteerAngle, cw.frontWheelDrive, "carWheels.wheels.frontRight"},
        {cw.frontLeft, carSetting.maxSteerAngle, cw.frontWheelDrive, "carWheels.wheels.frontLeft"},
        {cw.backRight, 0, cw.backWheelDrive, "carWheels.wheels.backRight"},
        {cw.backLeft, 0, cw.backWheelDrive, "carWheels.wheels.backLeft"},
    };
    wheels.assign(4, WheelComponent{});
    for (int i = 0; i < 4; ++i) {
        const WheelPlan& s = plans[i];
        if (!s.wheel) {
            rk::reportMissingRef(*this, s.field);
            continue;
        }
        // The wheel factory: a collider object where the wheel is, turned
        // like the vehicle.
        GameObject* co = obj().scene().createObject(s.wheel->name() + "WheelCollider", &obj());
        co->setPosition(s.wheel->position());
        co->setRotation(obj().rotation());
        auto* col = co->addComponent<rk::WheelCollider>();
        WheelComponent& w = wheels[size_t(i)];
        w.wheel = s.wheel;
        w.collider = col;
        w.drive = s.drive;
        w.maxSteer = s.maxSteer;
        w.startPos = co->localPosition();
        w.pos_y = w.startPos.y;
    }
    for (auto& w : wheels) {
        if (!w.collider) continue;
        rk::WheelCollider& col = *w.collider;
        col.suspensionDistance = suspensionTravel();
        col.spring = carSetting.springs;
        col.damper = carSetting.dampers;
        col.radius = carWheels.setting.Radius;
        col.mass = carWheels.setting.Weight;
        col.forwardFriction.extremumSlip = 2;
        col.forwardFriction.asymptoteSlip = 20;
        col.forwardFriction.asymptoteValue = 5000;
        col.forwardFriction.stiffness = carSetting.stiffness;
        col.sidewaysFriction.asymptoteSlip = 2;
        col.sidewaysFriction.asymptoteValue = 7500;
        col.sidewaysFriction.stiffness = carSetting.stiffness;
    }
}

void VehicleControl::onActivated() {
    if (cam) cam->fieldOfView = 60;
}

// ---- Gears ---------------------------------------------------------------------

void VehicleControl::ShiftUp() {
    const float now = engine().timeSinceSceneLoad();
    // shiftDelay is the earliest time of the next shift in either direction. A shift up at 12.0
    // blocks both until 13.0, while a shift down at 12.0 blocks them only until 12.1. With no
    // gears the limit is -1, so nothing shifts.
    if (now >= shiftDelay && currentGear < int(carSetting.gears.size()) - 1) {
        shiftDelay = now + 1;
        currentGear++;
    }
}

void VehicleControl::ShiftDown() {
    const float now = engine().timeSinceSceneLoad();
    // Gear 0, the reverse gear, is the lowest, so currentGear cannot go below 0 here.
    if (now >= shiftDelay && currentGear - 1 >= 0) {
        currentGear--;
        shiftDelay = now + 0.1f;
    }
}

// ---- The physics step ------------------------------------------------------------

void VehicleControl::onPhysicsStep() {
    if (!built_) return;
    rk::Engine& e = engine();
    const float dt = e.deltaTime();
    CarSetting& cs = carSetting;

    turnExtraWheels();
    creepTowedPart();
    applyParkingFreeze();

    // 1. Handbrake and speed; the motion effects.
    brake = handbrake;
    speed = myRigidbody ? myRigidbody->velocity().length() * 2.7f : 0.0f;
    if (speed > 1) runMotionEffects(dt);

    // 2. A sudden stop costs grip for a while.
    if (speed < lastSpeed - 10 && slip < 10) slip = lastSpeed / 15;
    lastSpeed = speed;
    if (slip2 != 0) slip2 = rk::moveTowards(slip2, 0, 0.1f);

    // 3. Centre of mass.
    if (myRigidbody) myRigidbody->setCenterOfMass(cs.shiftCentre);

    // 4. Inputs.
    const bool anyDrive = carWheels.wheels.frontWheelDrive || carWheels.wheels.backWheelDrive;
    if (controMode == ControlMode::touch) {
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = rk::moveTowards(steer, steerAmount, 1.17f);
    } else if (controMode == ControlMode::simple) {
        accel = 0;
        shift = false;
        if (active && anyDrive) {
            steer = rk::moveTowards(steer, e.input.axis("Horizontal"), 0.2f);
            accel = e.input.axis("Vertical");
            shift = e.input.keyHeld("Left Shift") || e.input.keyHeld("Right Shift");
            if (!cs.automatic) {
                if (e.input.keyPressed("PageUp")) ShiftUp();
                if (e.input.keyPressed("PageDown")) ShiftDown();
            }
        }
    }

    // 5. Nothing drives: no throttle.
    if (!anyDrive) accel = 0;

    // 6. Automatic gearbox: the first rule that applies.
    if (cs.automatic) {
        if (currentGear == 1 && accel < 0) {
            if (speed < 5) ShiftDown();
        } else if (currentGear == 0 && accel > 0) {
            if (speed < 5) ShiftUp();
        } else if (motorRPM > cs.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
            ShiftUp();
        } else if (motorRPM < cs.shiftDownRPM && currentGear >= 2) {
            ShiftDown();
        }
    }

    // 7. Weight shift; in reverse the pedal direction turns round.
    if (currentGear != 0) {
        cs.shiftCentre.z = accel / float(currentGear) / 5;
    } else {
        cs.shiftCentre.z = accel / 5;
        if (!cs.gears.empty() && speed < cs.gears[0] * -10) accel = -accel;
    }

    // 8.
    cs.shiftCentre.x = -rk::clamp(steer * speed / 100, -0.03f, 0.03f);

    // 9. Brake and reverse lights.
    const bool braking = brake || accel < 0 || speed < 1;
    for (rk::Light* l : carLights.brakeLights) {
        if (!l) continue;
        l->intensity = rk::moveTowards(l->intensity, braking ? 8.0f : 0.0f, 0.5f);
        l->setEnabled(l->intensity != 0);
    }
    const bool reversing = speed > 2 && currentGear == 0;
    for (rk::Light* l : carLights.reverseLights) {
        if (!l) continue;
        l->intensity = rk::moveTowards(l->intensity, reversing ? 8.0f : 0.0f, 0.5f);
        l->setEnabled(l->intensity != 0);
    }

    // 10. Smoothed target engine speed.
    wantedRPM = wanted_rpm_s * accel * 0.1f + wantedRPM * 0.9f;

    // 11. Each wheel.
    float rpmSum = 0;
    int driveCount = 0;
    for (int i = 0; i < int(wheels.size()); ++i) {
        WheelComponent& w = wheels[size_t(i)];
        if (!w.collider) continue;
        rk::WheelCollider& col = *w.collider;
        const bool front = i < 2;

        // a. Engine speed from the drive wheels.
        if (w.drive) {
            if (!brake || currentGear > 1) {
                rpmSum += col.rpm();
            } else {
                rpmSum += accel * cs.idleRPM;
                cs.shiftCentre.z = rpmSum > 1 ? rk::pingPong(e.timeSinceSceneLoad() * accel * 10, 2) - 1 : 0.0f;
            }
            driveCount++;
        }

        // b. Brakes and grip.
        if (!brake && accel >= 0) {
            col.brakeTorque = accel == 0 ? 1000.0f : 0.0f;
            const float target = speed <= 0 ? 0.01f : (speed <= 100 ? 1.5f : std::fabs(steer) + 1);
            slip = rk::lerp(slip, target, 0.02f);
            w_rotate = w.rotation;
        } else if (!(front && accel >= 0)) {
            if (brake && accel > 0) slip = rk::lerp(slip, 5, accel * 0.01f);
            else if (speed > 1) slip = rk::lerp(slip, 1, 0.002f);
            else slip = rk::lerp(slip, 0, 0.02f);
            wantedRPM = 0;
            col.brakeTorque = cs.brakePower;
            w.rotation = w_rotate;
        }

        // c. Friction. The stiffness may come out infinite on a standing
        // wheel (slip sums of 0); the wheel collider takes that.
        col.forwardFriction.asymptoteValue = 5000;
        col.forwardFriction.extremumSlip = 2;
        col.forwardFriction.asymptoteSlip = 20;
        col.forwardFriction.stiffness = cs.stiffness / (slip + slip2);
        col.sidewaysFriction.stiffness = cs.stiffness / (slip + slip2);
        col.sidewaysFriction.extremumSlip = std::fabs(steer) + 0.2f;

        // d. Boost.
        if (shift && currentGear >= 2 && speed > 50 && shifmotor && std::fabs(steer) < 0.2f) {
            if (powerShift == 0) shifmotor = false;
            powerShift = rk::moveTowards(powerShift, 0, dt * 10);
            curTorque = powerShift > 0 ? cs.shiftPower : cs.carPower;
            for (rk::ParticleSystem* ps : {carParticles.shiftParticle1, carParticles.shiftParticle2})
                if (ps) ps->rateOverTime = rk::lerp(ps->rateOverTime, powerShift > 0 ? 50.0f : 0.0f, dt * 10);
        } else {
            if (powerShift > 20) shifmotor = true;
            powerShift = rk::moveTowards(powerShift, 100, dt * 5);
            curTorque = cs.carPower;
        }

        // e. The visible wheel turns and steers.
        w.rotation = rk::fmodf_keep(w.rotation + dt * col.rpm() * 360.0f / 60.0f, 360.0f);
        w.rotation2 = rk::lerp(w.rotation2, col.steerAngle, 0.1f);
        if (w.wheel) w.wheel->setLocalRotation(rk::Quat::euler(w.rotation, w.rotation2, 0));

        // f. Ground contact: skid effects and the wheel's height.
        wheelGround(i, w, dt);
    }

    // 12. Engine speed and torque.
    float rpm = rpmSum;
    if (driveCount > 1) rpm = rpmSum / float(driveCount);
    float ratio = 0;
    if (currentGear >= 0 && currentGear < int(cs.gears.size())) ratio = cs.gears[size_t(currentGear)];
    else rk::reportMissingRef(*this, rk::entryName("carSetting.gears", currentGear));
    motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(rpm * ratio);
    if (motorRPM > 5500) motorRPM = 5200;
    int band = 0;
    if (efficiencyTableStep > 0) band = int(rk::clamp(motorRPM / efficiencyTableStep, 0.0f, 21.0f));
    float efficiency = 0;
    if (band < int(efficiencyTable.size())) efficiency = efficiencyTable[size_t(band)];
    else rk::reportMissingRef(*this, rk::entryName("efficiencyTable", band));
    const float newTorque = curTorque * ratio * efficiency;

    // 13. Motor torque and steering.
    for (auto& w : wheels) {
        if (!w.collider) continue;
        rk::WheelCollider& col = *w.collider;
        if (w.drive && std::fabs(col.rpm()) > std::fabs(wantedRPM)) col.motorTorque = 0;
        else if (w.drive && !brake && accel != 0) col.motorTorque = newTorque + 0.9f * col.motorTorque;
        if (brake || slip2 > 2) col.steerAngle = rk::lerp(col.steerAngle, steer * w.maxSteer, 0.02f);
        else col.steerAngle = steer * w.maxSteer / rk::clamp(speed / cs.maxSteerAngle, 1.0f, cs.maxSteerAngle);
    }

    // 14. Engine sound.
    if (audioSource) {
        const float span = cs.shiftUpRPM - cs.idleRPM;
        if (span != 0) audioSource->pitch = rk::clamp((motorRPM - cs.idleRPM) / span * 0.5f + 0.6f, 0.0f, 10.0f);
        audioSource->setVolume(rk::moveTowards(audioSource->volume, std::fabs(accel) + 0.5f, 0.01f));
    }
}

rk::GameObject* VehicleControl::skidSlot(int index, const WheelComponent& w) {
    // A reference into Particle, so the copy made on first ground contact is kept and reused for
    // that wheel. It stays null without a prefab or a visible wheel.
    GameObject*& slot = Particle[size_t(index)];
    if (!slot && carParticles.brakeParticlePerfab && w.wheel) {
        slot = obj().scene().instantiate(*carParticles.brakeParticlePerfab, &obj(), w.wheel->position(),
                                         rk::Quat::identity());
        slot->setName("WheelParticle");
        slot->addComponent<rk::AudioSource>();
    }
    return slot;
}

void VehicleControl::wheelGround(int i, WheelComponent& w, float dt) {
    rk::WheelCollider& col = *w.collider;
    const bool backWheel = i >= 2;
    rk::WheelHit hit;
    if (col.getGroundHit(hit)) {
        GameObject* slot = carParticles.brakeParticlePerfab ? skidSlot(i, w) : nullptr;
        if (slot) {
            // The audio source added to the copy (the last one on it).
            rk::AudioSource* sound = nullptr;
            for (auto& c : slot->components())
                if (auto* a = dynamic_cast<rk::AudioSource*>(c.get())) sound = a;
            auto* particles = slot->getComponentInChildren<rk::ParticleSystem>();
            bool grounded = false;
            // The loop does not stop at a match, so if several entries share the tag, the last one
            // decides. With no match grounded stays false.
            for (auto& hg : carSetting.hitGround) {
                if (!hit.collider || !hit.collider->gameObject()->compareTag(hg.tag)) continue;
                grounded = hg.grounded;
                if ((brake || std::fabs(hit.sidewaysSlip) > 0.5f) && speed > 1) {
                    if (sound) sound->clip = hg.brakeSound;
                } else if (sound && !(sound->clip == hg.groundSound) && !sound->isPlaying()) {
                    sound->clip = hg.groundSound;
                }
                if (particles) particles->startColor = hg.brakeColor;
            }
            // Three cases in order: rolling over a ground marked grounded, no skid or nearly
            // standing, and skidding. In the last, a front wheel with accel of 0 or more changes
            // nothing, so its effects stay as they were.
            if (grounded && speed > 5 && !brake) {
                if (particles) particles->emissionEnabled = true;
                if (sound) {
                    sound->setVolume(0.5f);
                    if (!sound->isPlaying()) sound->play();
                }
            } else if ((!brake && std::fabs(hit.sidewaysSlip) <= 0.6f) || speed <= 1) {
                if (particles) particles->emissionEnabled = false;
                if (sound) sound->setVolume(rk::lerp(sound->volume, 0, dt * 10));
            } else if (accel < 0 || backWheel) {
                if (sound) {
                    if (!sound->isPlaying()) sound->play();
                    sound->setVolume(rk::clamp(speed / 60, 0.0f, 1.0f));
                }
                if (particles) particles->emissionEnabled = true;
            }
        }
        if (w.wheel) {
            Vec3 lp = w.wheel->localPosition();
            float scaleY = obj().lossyScale().y;
            if (scaleY == 0) scaleY = 1;
            // Distance from contact point to wheel centre along the vehicle's up axis, in local
            // units. With radius 0.4 and a distance of 0.5 the wheel is lowered by 0.1 to touch
            // the ground.
            const float d = rk::dot(w.wheel->position() - hit.point, obj().up()) / scaleY;
            lp.y = rk::clamp(lp.y - (d - col.radius), -10.0f, w.pos_y);
            w.wheel->setLocalPosition(lp);
        }
    } else {
        if (GameObject* slot = Particle[size_t(i)])
            if (auto* particles = slot->getComponentInChildren<rk::ParticleSystem>()) particles->emissionEnabled = false;
        // Each wheel in the air adds its own downward push, so four of them add 20000 in a step.
        if (myRigidbody) myRigidbody->addForce({0, -5000, 0});
        if (w.wheel) {
            Vec3 lp = w.wheel->localPosition();
            lp.y = w.startPos.y - carWheels.setting.Distance;
            w.wheel->setLocalPosition(lp);
        }
    }
}

// ---- Collisions ------------------------------------------------------------------

void VehicleControl::onCollisionEnter(const rk::Collision& c) {
    GameObject* root = c.root();
    VehicleControl* other = root ? root->getComponent<VehicleControl>() : nullptr;
    if (!other) return;
    // The other vehicle loses grip, not this one. An impact speed of 25 is capped at 10, which
    // takes about 100 steps to fade.
    other->slip2 = rk::clamp(c.relativeSpeed, 0.0f, 10.0f);
    if (myRigidbody) {
        Vec3 av = myRigidbody->angularVelocity();
        // Spin about x and z is reversed at half strength and spin about y is halved, which damps
        // tipping over. Below, only the vertical velocity is halved, so the vehicle keeps its
        // pace.
        myRigidbody->setAngularVelocity({-0.5f * av.x, 0.5f * av.y, -0.5f * av.z});
        Vec3 v = myRigidbody->velocity();
        myRigidbody->setVelocity({v.x, 0.5f * v.y, v.z});
    }
}

void VehicleControl::onCollisionStay(const rk::Collision& c) {
    GameObject* root = c.root();
    // Rewritten on each call while contact lasts, so the fading starts from about 5 once the
    // vehicles part, even if the first impact set a higher value.
    if (VehicleControl* other = root ? root->getComponent<VehicleControl>() : nullptr) other->slip2 = 5;
}
