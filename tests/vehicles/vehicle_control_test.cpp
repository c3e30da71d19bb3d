// The vehicle controller's set-up, gearbox, engine speed, lights and its
// collision rule, on vehicles built in code.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "vehicles/vehicle_rig.h"
#include "support/vehicle_track_fixture.h"

using rk::Vec3;
using rktest::RigOptions;
using rktest::VehicleRig;

namespace {

// No step is run, so everything checked here is done while the scene loads. The truck is turned by
// 30 degrees so that mixing up local and world space would put the colliders in the wrong place.
TEST(VehicleSetup, WheelCollidersAreMadeWhereTheWheelsAreWithTheControllersSettings) {
    VehicleRig r({.setup = [](rk::Scene&, rk::GameObject* t, VehicleControl&) { t->setEulerAngles({0, 30, 0}); }});
    // The same order as the controller's wheels list, so i indexes both; 0 and 1 are front, 2 and
    // 3 back.
    const char* names[4] = {"FR", "FL", "BR", "BL"};
    ASSERT_EQ(r.vc->wheels.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto* co = r.truck->findChild(std::string(names[i]) + "WheelCollider");
        ASSERT_NE(co, nullptr) << names[i];
        auto* wheel = r.truck->findChild(names[i]);
        EXPECT_LT((co->position() - wheel->position()).length(), 1e-5f);
        EXPECT_LT(rk::angle(co->rotation(), r.truck->rotation()), 1e-3f);
        auto* wc = co->getComponent<rk::WheelCollider>();
        EXPECT_EQ(r.vc->wheels[size_t(i)].collider, wc);
        // Only the front pair steers, by up to 25 degrees, and only the back pair drives, since
        // the rig sets backWheelDrive.
        EXPECT_EQ(r.vc->wheels[size_t(i)].maxSteer, i < 2 ? 25.0f : 0.0f);
        EXPECT_EQ(r.vc->wheels[size_t(i)].drive, i >= 2);
        EXPECT_FLOAT_EQ(r.vc->wheels[size_t(i)].pos_y, -0.5f);
        // The controller's settings; what it never writes keeps the layer's defaults.
        EXPECT_EQ(wc->radius, 0.4f);
        EXPECT_EQ(wc->mass, 1000);
        EXPECT_EQ(wc->spring, 25000);
        EXPECT_EQ(wc->damper, 1500);
        EXPECT_FLOAT_EQ(wc->suspensionDistance, 0.2f);
        EXPECT_EQ(wc->targetPosition, 0.5f);
        EXPECT_EQ(wc->forwardFriction.extremumSlip, 2);
        EXPECT_EQ(wc->forwardFriction.asymptoteSlip, 20);
        EXPECT_EQ(wc->forwardFriction.asymptoteValue, 5000);
        EXPECT_EQ(wc->forwardFriction.stiffness, 2);
        // Compared with a freshly constructed collider instead of a number, so the check follows
        // the layer if its default changes.
        EXPECT_EQ(wc->forwardFriction.extremumValue, rk::WheelCollider{}.forwardFriction.extremumValue);
        EXPECT_EQ(wc->sidewaysFriction.asymptoteSlip, 2);
        EXPECT_EQ(wc->sidewaysFriction.asymptoteValue, 7500);
        EXPECT_EQ(wc->sidewaysFriction.stiffness, 2);
        EXPECT_EQ(wc->sidewaysFriction.extremumSlip, rk::WheelCollider{}.sidewaysFriction.extremumSlip);
    }
    // The rig adds no audio source, so the controller must report it and carry on.
    EXPECT_TRUE(r.logged("No audio please add one"));
}

// The rig fills the wheel slots before it calls setup, so the null set here stands. The entry
// keeps its place in the list with a null collider, which leaves the other indices unchanged, and
// three steps add no second line.
TEST(VehicleSetup, AMissingWheelIsLeftOutWithOneLogLine) {
    VehicleRig r({.setup = [](rk::Scene&, rk::GameObject*, VehicleControl& v) { v.carWheels.wheels.frontLeft = nullptr; }});
    EXPECT_EQ(r.vc->wheels[1].collider, nullptr);
    r.steps(3);
    int lines = 0;
    for (auto& e : r.engine.log.entries()) lines += e.find("carWheels.wheels.frontLeft is not set") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(VehicleSetup, TheCameraGetsFieldOfView60OnEachActivation) {
    VehicleRig r({.setup = [](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
        t->addComponent<rk::AudioSource>();
        auto* c = s.createObject("Cam")->addComponent<rk::Camera>();
        c->fieldOfView = 40;
        v.cam = c;
    }});
    EXPECT_EQ(r.vc->cam->fieldOfView, 60);
    EXPECT_FALSE(r.logged("No audio please add one"));
    // A value other than 60, so that the second check can pass only if the off and on switch below
    // writes the field again.
    r.vc->cam->fieldOfView = 30;
    r.truck->setActive(false);
    r.truck->setActive(true);
    EXPECT_EQ(r.vc->cam->fieldOfView, 60);
}

TEST(VehicleGears, ShiftDelays) {
    // Without a step between calls no time passes, so the delays run down only where the test
    // clears shiftDelay itself.
    VehicleRig r({.wheels = false, .setup = {}});
    r.steps(1);
    r.vc->ShiftUp();
    EXPECT_EQ(r.vc->currentGear, 2);
    r.vc->ShiftUp();
    EXPECT_EQ(r.vc->currentGear, 2) << "within a second of the last up-shift";
    r.vc->shiftDelay = 0;
    // Ten tries are more than the three shifts from 2 to 5, so the rest push against the top gear.
    for (int i = 0; i < 10; ++i) {
        r.vc->ShiftUp();
        // Cleared after the last try as well, so no delay is left over to block the ShiftDown that
        // follows the loop.
        r.vc->shiftDelay = 0;
    }
    EXPECT_EQ(r.vc->currentGear, 5) << "the last gear index";
    r.vc->ShiftDown();
    EXPECT_EQ(r.vc->currentGear, 4);
    r.vc->ShiftDown();
    EXPECT_EQ(r.vc->currentGear, 4) << "0.1 s after a down-shift";
    // Gear and delay are both set by hand so that the next call is refused for being at the lowest
    // index, not for coming too early.
    r.vc->currentGear = 0;
    r.vc->shiftDelay = 0;
    r.vc->ShiftDown();
    EXPECT_EQ(r.vc->currentGear, 0);
}

TEST(VehicleEngine, MotorRpmAbove5500FallsTo5200) {
    VehicleRig r;
    r.steps(1);
    r.vc->motorRPM = 5790;  // 0.95 × 5790 > 5500 with the wheels standing
    r.steps(1);
    EXPECT_EQ(r.vc->motorRPM, 5200);
    // The other side of the limit: 0.95 × 5780 = 5491 stays under 5500, so the value only decays
    // and is not pulled to 5200.
    r.vc->motorRPM = 5780;
    r.steps(1);
    EXPECT_FLOAT_EQ(r.vc->motorRPM, 0.95f * 5780);
}

TEST(VehicleLights, BrakeLightsRampUpAtRestReverseLightsStayOff) {
    VehicleRig r({.setup = [](rk::Scene& s, rk::GameObject*, VehicleControl& v) {
        auto* b = s.createObject("Brake")->addComponent<rk::Light>();
        b->intensity = 0;
        auto* rev = s.createObject("Rev")->addComponent<rk::Light>();
        // Starts lit so that the fall can be seen: 1, then 0.5, then 0, at which point the light
        // is switched off as well.
        rev->intensity = 1;
        v.carLights.brakeLights = {b, nullptr};  // an empty slot is skipped
        v.carLights.reverseLights = {rev};
    }});
    auto* brake = r.vc->carLights.brakeLights[0];
    auto* rev = r.vc->carLights.reverseLights[0];
    r.steps(1);
    EXPECT_EQ(brake->intensity, 0.5f);
    EXPECT_TRUE(brake->enabled());
    EXPECT_EQ(rev->intensity, 0.5f);
    r.steps(1);
    EXPECT_EQ(rev->intensity, 0);
    EXPECT_FALSE(rev->enabled());
    // At 0.5 a step, 22 steps would give 11, so the 8 shows the ramp's upper limit, reached after
    // 16.
    r.steps(20);
    EXPECT_EQ(brake->intensity, 8);
}

// The collision is delivered by hand with the other truck 50 units away, so physics adds no
// contact of its own, and zero gravity keeps the velocities exact.
TEST(VehicleCollision, HittingAnotherVehicleShakesItsGripAndDampsThisOne) {
    rk::GameObject* otherTruck = nullptr;
    VehicleRig r({.physics = true, .wheels = false, .gravity = {0, 0, 0}, .setup = [&](rk::Scene& s, rk::GameObject*, VehicleControl&) {
        otherTruck = s.createObject("Other");
        otherTruck->setPosition({50, 0, 0});
        otherTruck->addComponent<VehicleControl>();
        s.createObject("Cab", otherTruck)->addComponent<rk::BoxCollider>();
    }});
    r.steps(1);
    auto* other = otherTruck->getComponent<VehicleControl>();
    r.body()->setVelocity({1, 4, 2});
    r.body()->setAngularVelocity({2, 2, 2});
    rk::Collision c;
    // The object hit is a child carrying just a collider, so the rule has to find the controller
    // further up, on the truck.
    c.gameObject = otherTruck->findChild("Cab");
    c.collider = c.gameObject->getComponent<rk::BoxCollider>();
    c.relativeSpeed = 14;
    r.engine.deliverCollision(r.vc, c, true);
    // The other vehicle's slip2 takes the relative speed up to a limit of 10: 14 gives 10, and the
    // later hit at 3 gives 3.
    EXPECT_EQ(other->slip2, 10);
    EXPECT_EQ(r.body()->velocity(), (Vec3{1, 2, 2}));
    // All three components are halved, with x and z also reversed, so the truck tips back from the
    // hit but keeps its turning direction.
    EXPECT_EQ(r.body()->angularVelocity(), (Vec3{-1, 1, -1}));
    c.relativeSpeed = 3;
    r.engine.deliverCollision(r.vc, c, true);
    EXPECT_EQ(other->slip2, 3);
    EXPECT_EQ(r.body()->velocity(), (Vec3{1, 1, 2})) << "halved again";
    // False delivers a continuing contact instead of a first hit: slip2 becomes 5 whatever the
    // speed. The velocity is not damped again, as the last check of this test confirms.
    r.engine.deliverCollision(r.vc, c, false);
    EXPECT_EQ(other->slip2, 5) << "while in contact";
    // Not a vehicle: nothing happens.
    rk::Collision wall;
    wall.gameObject = r.engine.scene()->createObject("Wall");
    r.engine.deliverCollision(r.vc, wall, true);
    EXPECT_EQ(r.body()->velocity(), (Vec3{1, 1, 2}));
}

TEST(VehicleWheels, AWheelInTheAirPushesTheBodyDown) {
    VehicleRig r({.physics = true, .gravity = {0, 0, 0}, .setup = {}});
    r.steps(1);
    // The first step has already pushed the body down, so the velocity is cleared to measure one
    // step alone: 20000 N / 2000 kg × 0.02 s = 0.2 m/s.
    r.body()->setVelocity({});
    r.steps(1);
    // Four wheels in the air: 4 × 5000 N down on 2000 kg for one step.
    EXPECT_NEAR(r.body()->velocity().y, -4 * 5000.0f / 2000 * 0.02f, 1e-4f);
    // The 0.2 is the suspension travel that the set-up test finds on these colliders, so a mesh
    // starting at -0.5 hangs at -0.7.
    for (auto& w : r.vc->wheels)
        EXPECT_FLOAT_EQ(w.wheel->localPosition().y, w.startPos.y - 0.2f) << "the wheel hangs at full travel";
}

TEST(VehicleSkid, EffectObjectsAreMadeOnceOnFirstGroundContact) {
    rktest::TestTrack t;
    // Counts by name among the body's direct children, so a second set made by a later step would
    // be noticed.
    auto count = [&] {
        int n = 0;
        for (auto* c : t.body()->children()) n += c->name() == "WheelParticle";
        return n;
    };
    t.steps(1);
    EXPECT_EQ(count(), 0) << "the wheels have not touched the ground before the first step";
    t.steps(1);
    std::vector<rk::GameObject*> slots;
    for (auto* c : t.body()->children())
        if (c->name() == "WheelParticle") slots.push_back(c);
    ASSERT_EQ(slots.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The children appear in wheel order, so the controller's Particle entry i belongs to
        // wheel i.
        EXPECT_EQ(t.truck->Particle[size_t(i)], slots[size_t(i)]);
        // Where the wheel was when it was made (the wheel then settled onto the ground).
        Vec3 d = slots[size_t(i)]->position() - t.truck->wheels[size_t(i)].wheel->position();
        EXPECT_LT(std::hypot(d.x, d.z), 0.01f);
        EXPECT_LT(std::fabs(d.y), 0.15f);
        EXPECT_LT(rk::angle(slots[size_t(i)]->rotation(), rk::Quat::identity()), 1.0f);
        EXPECT_NE(slots[size_t(i)]->getComponent<rk::AudioSource>(), nullptr);
        EXPECT_NE(slots[size_t(i)]->getComponent<rk::ParticleSystem>(), nullptr);
    }
    // The wheels stay on the ground for further steps, which must reuse the four objects.
    t.steps(20);
    EXPECT_EQ(count(), 4);
}

TEST(VehicleSound, EnginePitchFollowsTheEngineSpeed) {
    rktest::TestTrack t;
    auto* src = t.body()->getComponent<rk::AudioSource>();
    ASSERT_NE(src, nullptr);
    t.controls->CarAccelForward(1);
    t.steps(120);
    const auto& cs = t.truck->carSetting;
    // Pitch is linear in engine speed: 0.6 at idleRPM, 0.85 halfway and 1.1 at shiftUpRPM. The
    // source's range of 0 to 10 bounds it.
    EXPECT_FLOAT_EQ(src->pitch, rk::clamp((t.truck->motorRPM - cs.idleRPM) / (cs.shiftUpRPM - cs.idleRPM) * 0.5f + 0.6f, 0, 10));
    EXPECT_EQ(src->volume, 1) << "towards |accel| + 0.5 by 0.01 a step, held within the source's range";
}

}  // namespace
