// The dump truck prefab driven on the test track through the physics, with
// the driving controls' operations as the on-screen pedals call them.
#include <gtest/gtest.h>

#include <cmath>

#include "support/vehicle_track_fixture.h"

using rk::Vec3;
using rktest::TestTrack;

namespace {

// Fails the test at the first step whose engine speed passes 5500.
auto rpmGuard(TestTrack& t) {
    // The result is run once per physics step and refers to t, so it must not outlive the track.
    // ASSERT_LE returns only from this lambda: the failure is recorded, but the stepping loop goes
    // on.
    return [&t] { ASSERT_LE(t.truck->motorRPM, 5500.0f) << "at " << t.engine.timeSinceSceneLoad(); };
}

// Signed speed along the truck's nose in m/s: negative when it rolls backwards, and sideways
// sliding does not count.
float forwardSpeed(TestTrack& t) { return rk::dot(t.rigidBody()->velocity(), t.body()->forward()); }

TEST(VehicleDrive, FullThrottleRaisesSpeedAndShiftsUpThroughTheGears) {
    TestTrack t;
    ASSERT_NE(t.truck, nullptr);
    // Half a second at 50 steps a second, so the truck has settled on its wheels before the
    // throttle opens.
    t.steps(25);
    EXPECT_EQ(t.truck->currentGear, 1);
    t.controls->CarAccelForward(1);
    std::vector<int> gears{t.truck->currentGear};
    std::vector<float> speeds;
    for (int s = 0; s < 5; ++s) {
        t.steps(50, [&] {
            rpmGuard(t)();
            // Stores a gear only when it differs from the last one stored, so the list is the
            // sequence of shifts and not one entry per step.
            if (t.truck->currentGear != gears.back()) gears.push_back(t.truck->currentGear);
        });
        speeds.push_back(t.truck->speed);
    }
    for (size_t i = 1; i < speeds.size(); ++i) EXPECT_GT(speeds[i], speeds[i - 1]) << "second " << i + 1;
    // In the controller's unit 40 is about 14.8 m/s, since 40 / 2.7 = 14.8.
    EXPECT_GT(speeds.back(), 40) << "speed as the controller counts it (m/s × 2.7)";
    // Three entries are the starting gear and two shifts. The loop below then demands a difference
    // of exactly +1, so a skipped gear or a shift back down fails.
    ASSERT_GE(gears.size(), 3u) << "at least two up-shifts";
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] + 1) << "one gear at a time, upwards";
    EXPECT_GT(forwardSpeed(t), 0);
    EXPECT_NEAR(t.body()->position().x, 0, 0.5f) << "runs straight";
}

TEST(VehicleDrive, ReleasingThePedalBrakesEveryWheelWith1000) {
    TestTrack t;
    t.controls->CarAccelForward(1);
    t.steps(100);
    t.controls->CarAccelForwardstop(0);
    t.steps(1);
    EXPECT_EQ(t.truck->accel, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.wheel(i)->brakeTorque, 1000) << i;
    // The spinning drive wheels first hand their spin to the truck; then it
    // slows at about 4 × 1000 / 0.4 N over the truck and its heavy wheels.
    t.steps(50, rpmGuard(t));
    const float v1 = t.rigidBody()->velocity().length();
    t.steps(100, rpmGuard(t));
    const float v3 = t.rigidBody()->velocity().length();
    // The speed lost over 100 steps, or 2 s, is halved to give a rate per second. The four wheels
    // count as 4 × 80 / 0.4² = 2000 kg of extra mass, so 10000 N over 4500 kg gives about 2.2
    // m/s², plus a drag share that grows with speed.
    EXPECT_NEAR((v1 - v3) / 2, 10000.0f / (2500 + 4 * 80 / 0.16f) + 0.05f * v3, 0.6f) << v1 << " -> " << v3;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.wheel(i)->brakeTorque, 1000) << i;
        EXPECT_EQ(t.wheel(i)->motorTorque, 0) << "the engine is cut once the wheels outrun the target";
    }
}

TEST(VehicleDrive, ReverseWhileRollingForwardBrakesThenDropsIntoReverse) {
    TestTrack t;
    t.controls->CarAccelForward(1);
    t.steps(100);
    ASSERT_GT(t.truck->speed, 5);
    // Puts the throttle at 0 before reverse sets it to -1, in the order in which the pedals are
    // released and pressed.
    t.controls->back_relase();
    t.controls->CarAccelBack(-1);
    t.steps(1);
    // Still rolling faster than 5, so the reverse pedal acts as a brake on all four wheels at
    // first.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.wheel(i)->brakeTorque, t.truck->carSetting.brakePower) << i;
    bool reversed = false;
    float speedAtReverse = -1;
    t.steps(400, [&] {
        rpmGuard(t)();
        // Gear 0 is reverse. Only the first step in it is recorded, so speedAtReverse is the speed
        // at the moment of the change.
        if (!reversed && t.truck->currentGear == 0) {
            reversed = true;
            speedAtReverse = t.truck->speed;
        }
    });
    ASSERT_TRUE(reversed);
    EXPECT_LT(speedAtReverse, 5);
    EXPECT_LT(forwardSpeed(t), -2) << "now driving backwards";
    for (auto* l : t.truck->carLights.reverseLights) {
        EXPECT_EQ(l->intensity, 8);
        EXPECT_TRUE(l->enabled());
    }
}

TEST(VehicleDrive, HandbrakeWithThrottleBrakesOnlyTheBackWheels) {
    TestTrack t;
    t.controls->CarAccelForward(1);
    t.steps(60);
    // No wheel may be braked under plain throttle, otherwise the zeros expected at the front below
    // would prove nothing about the handbrake.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(t.wheel(i)->brakeTorque, 0);
    t.controls->CarHandBrake(true);
    t.steps(1);
    EXPECT_TRUE(t.truck->brake);
    EXPECT_EQ(t.wheel(0)->brakeTorque, 0);
    EXPECT_EQ(t.wheel(1)->brakeTorque, 0);
    EXPECT_EQ(t.wheel(2)->brakeTorque, 8000);
    EXPECT_EQ(t.wheel(3)->brakeTorque, 8000);
    for (auto* l : t.truck->carLights.brakeLights) EXPECT_EQ(l->intensity, 0.5f) << "brake lights come up by 0.5 a step";
}

TEST(VehicleDrive, ParkedWithBothViewCamerasOffItIsFrozenAgainstPushes) {
    TestTrack t;
    t.steps(50);
    auto* forwardCam = t.find("/Truck/Cameras/Forward");
    ASSERT_FALSE(t.find("/Truck/Cameras/Back")->activeSelf());
    // The back camera is already off, so this leaves neither view on, and the next step freezes
    // the truck.
    forwardCam->setActive(false);
    t.steps(1);
    EXPECT_TRUE(t.rigidBody()->kinematic());
    const Vec3 parked = t.body()->position();
    // A boulder thrown at its side, and a shove from code.
    auto* boulder = t.engine.scene()->createObject("Boulder");
    boulder->setPosition(parked + Vec3{4, 0.5f, 0});
    boulder->addComponent<rk::RigidBody>()->mass = 4000;
    boulder->addComponent<rk::BoxCollider>()->size = {1.5f, 1.5f, 1.5f};
    t.steps(1);
    boulder->getComponent<rk::RigidBody>()->setVelocity({-12, 0, 0});
    t.rigidBody()->addForce({1e6f, 0, 0});
    t.steps(60);
    // Compared exactly, without a tolerance: a kinematic body is not moved by forces or contacts.
    EXPECT_EQ(t.body()->position(), parked);
    EXPECT_LT(boulder->position().x, parked.x + 4) << "the boulder did reach it";
    // A view camera back on: free from the next physics step.
    forwardCam->setActive(true);
    t.steps(1);
    EXPECT_FALSE(t.rigidBody()->kinematic());
    EXPECT_TRUE(t.rigidBody()->inWorld());
    t.steps(1);
    t.rigidBody()->addForce({2e6f, 0, 0});
    t.steps(2);
    EXPECT_GT(t.body()->position().x, parked.x + 0.001f) << "pushes move it again";
}

TEST(VehicleDrive, ClimbsTheHillAndStandsOnItsSlopeWithTheHandbrake) {
    TestTrack t;
    t.controls->CarAccelForward(1);
    float top = 0;
    t.steps(600, [&] {
        rpmGuard(t)();
        top = std::max(top, t.body()->position().y);
        // Eases off once past z = 110. The highest point is kept during the run because by the end
        // the truck may have come down again.
        if (t.body()->position().z > 110) t.controls->CarAccelForward(0.2f);
    });
    EXPECT_GT(top, 10) << "over the hilltop (12 m)";
    // Parked on the 20-degree flank.
    TestTrack p;
    // Placed straight on the slope with a matching 20-degree pitch, then given 3 s to settle
    // before the reference position is taken.
    p.body()->setPosition({0, 8.5f, 140});
    p.body()->setEulerAngles({20, 0, 0});
    p.controls->CarHandBrake(true);
    p.steps(150);
    const Vec3 at = p.body()->position();
    // Still pitched, so the truck is standing on the flank and has not slid down to level ground.
    EXPECT_GT(p.body()->eulerAngles().x, 15);
    p.steps(500);
    EXPECT_LT((p.body()->position() - at).length(), 0.01f) << "no creeping over 10 s";
}

TEST(VehicleDrive, TopSpeedOnTheFlatNeitherExplodesNorSinks) {
    TestTrack t;
    // Turned to face -x, away from the line along z on which the hill lies.
    t.body()->setEulerAngles({0, -90, 0});
    t.steps(10);
    t.controls->CarAccelForward(1);
    float top = 0;
    t.steps(400, [&] {
        rpmGuard(t)();
        Vec3 p = t.body()->position();
        // Checked before the height limits, so that a blown-up simulation is reported as such and
        // not as a wrong height.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        ASSERT_GT(p.y, 0.6f);
        ASSERT_LT(p.y, 1.6f);
        top = std::max(top, t.truck->speed);
    });
    EXPECT_GT(top, 60);
    EXPECT_GT(t.body()->up().y, 0.95f) << "upright";
}

TEST(VehicleDrive, SteeringTurnsTheTruckRight) {
    TestTrack t;
    t.controls->CarAccelForward(0.6f);
    t.steps(100);
    t.controls->CarSteer(1);
    t.steps(150, rpmGuard(t));
    const float yaw = t.body()->eulerAngles().y;
    EXPECT_GT(yaw, 30);
    // Yaw runs from 0 to 360, so a slight left turn of 10 degrees reads 350. The two limits
    // together rule out nearly straight driving on either side; the check on x then settles that
    // the turn went right.
    EXPECT_LT(yaw, 330);
    EXPECT_GT(t.body()->position().x, 2) << "turned towards +x";
    EXPECT_GT(t.wheel(0)->steerAngle, 0);
    EXPECT_EQ(t.wheel(2)->steerAngle, 0) << "back wheels do not steer";
}

}  // namespace
