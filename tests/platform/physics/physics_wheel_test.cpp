// Wheel colliders on a plain four-wheeled body, without the vehicle
// controller: suspension, drive, brakes, steering, slopes, and stability
// for any stiffness.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/physics/physics_fixture.h"

using rk::Vec3;
using rktest::PhysicsScene;

namespace {

// A box body with four wheel colliders is dropped on flat ground or a ramp, given motor, brake and
// steering values between steps, and judged by its speed, pose and wheel readings. CarOptions
// holds what the tests vary: mass, friction stiffness, start position and heading. makeCar turns
// it into the car, and wheels() fetches the four colliders once the scene is loaded. The last test
// evaluates the friction curve alone, without a scene.
struct CarOptions {
    float mass = 1500;
    float stiffness = 2.0f / 1.5f;
    Vec3 at{0, 1.2f, 0};
    float yaw = 0;
};

// A box body with wheels at its corners, tuned as the vehicle controller
// tunes them.
rk::GameObject* makeCar(rk::Scene& s, const CarOptions& o) {
    auto* car = s.createObject("Car");
    car->setPosition(o.at);
    car->setEulerAngles({0, o.yaw, 0});
    auto* rb = car->addComponent<rk::RigidBody>();
    rb->mass = o.mass;
    rb->centerOfMass = {0, -0.5f, 0};
    car->addComponent<rk::BoxCollider>()->size = {1.8f, 0.8f, 4};
    const char* names[4] = {"FR", "FL", "BR", "BL"};
    const Vec3 pos[4] = {{0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, -1.4f}, {-0.9f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        auto* w = s.createObject(names[i], car);
        // Local to the car, so the wheels take on its position and yaw, which were set before.
        w->setLocalPosition(pos[i]);
        auto* wc = w->addComponent<rk::WheelCollider>();
        wc->radius = 0.4f;
        wc->mass = 1000;
        wc->suspensionDistance = 0.2f;
        wc->spring = 25000;
        wc->damper = 1500;
        wc->forwardFriction.extremumSlip = 2;
        wc->forwardFriction.asymptoteSlip = 20;
        wc->forwardFriction.asymptoteValue = 5000;
        wc->forwardFriction.stiffness = o.stiffness;
        wc->sidewaysFriction.asymptoteSlip = 2;
        wc->sidewaysFriction.asymptoteValue = 7500;
        wc->sidewaysFriction.stiffness = o.stiffness;
    }
    return car;
}

// The order matters to callers: 0 and 1 are the front wheels, 2 and 3 the back ones. The pointers
// belong to the scene and end with `w`.
std::vector<rk::WheelCollider*> wheels(PhysicsScene& w) {
    std::vector<rk::WheelCollider*> out;
    for (auto* n : {"FR", "FL", "BR", "BL"}) out.push_back(w.get<rk::WheelCollider>(std::string("/Car/") + n));
    return out;
}

void flatGround(rk::Scene& s) { rktest::box(s, "Ground", {0, -0.5f, 0}, {400, 1, 400}, 0)->setTag("street"); }

TEST(PhysicsWheel, SettlesAtTheTargetPositionAndStaysPut) {
    PhysicsScene w([](rk::Scene& s) {
        flatGround(s);
        makeCar(s, {});
    });
    w.steps(150);
    auto* car = w.find("/Car");
    for (auto* wc : wheels(w)) {
        EXPECT_TRUE(wc->isGrounded());
        EXPECT_NEAR(wc->compression(), 0.1f, 0.02f);
        rk::WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject()->tag(), "street");
        // Each wheel carries a quarter of the weight, 1500 * 9.81 / 4 = 3679. The margin of 400
        // allows for uneven load between front and back.
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 400);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    }
    // The position is taken only after three seconds of settling, so the five seconds that follow
    // measure creep and not the last of the bounce.
    Vec3 p = car->position();
    w.steps(250);
    EXPECT_LT((car->position() - p).length(), 0.005f) << "no creep on flat ground";
}

TEST(PhysicsWheel, DrivesBrakesAndSteers) {
    PhysicsScene w([](rk::Scene& s) {
        flatGround(s);
        makeCar(s, {});
    });
    auto* car = w.find("/Car");
    auto* rb = car->getComponent<rk::RigidBody>();
    auto ws = wheels(w);
    w.steps(50);
    // Only the back wheels are driven, which leaves the front ones to be turned by the ground.
    for (int i = 2; i < 4; ++i) ws[i]->motorTorque = 1200;
    w.steps(150);  // 3 s
    const float v = rb->velocity().z;
    EXPECT_GT(v, 4) << "accelerates forward";
    EXPECT_GT(ws[0]->rpm(), 0);
    // Speed divided by the circumference gives turns per second, and times 60 gives rpm. At 4
    // units per second and radius 0.4 that is about 95.
    EXPECT_NEAR(ws[0]->rpm(), v / (2 * rk::kPi * 0.4f) * 60, 15) << "a front wheel rolls with the ground";
    // Steer right: the heading turns towards +X.
    ws[0]->steerAngle = ws[1]->steerAngle = 20;
    w.steps(100);
    EXPECT_GT(car->eulerAngles().y, 20);
    // A turn to the left would read as negative or as just under 360. The lower bound catches the
    // first and this one the second.
    EXPECT_LT(car->eulerAngles().y, 180);
    ws[0]->steerAngle = ws[1]->steerAngle = 0;
    for (auto* wc : ws) {
        wc->motorTorque = 0;
        wc->brakeTorque = 8000;
    }
    // Motor and steering were cleared first, so that the brakes alone decide the result.
    w.steps(150);
    EXPECT_LT(rb->velocity().length(), 0.05f) << "brakes to a stop";
    for (auto* wc : ws) EXPECT_NEAR(wc->rpm(), 0, 1);
}

TEST(PhysicsWheel, BrakedCarStandsOnASlopeAndClimbsIt) {
    // A 12-degree ramp of static box, car facing up it.
    auto build = [](rk::Scene& s) {
        auto* ramp = rktest::box(s, "Ramp", {0, 0, 0}, {30, 1, 200}, 0);
        ramp->setEulerAngles({-12, 0, 0});
        CarOptions o;
        o.at = {0, 1.4f, 0};
        auto* car = makeCar(s, o);
        car->setEulerAngles({-12, 0, 0});
    };
    {
        PhysicsScene w(build);
        auto ws = wheels(w);
        for (auto* wc : ws) wc->brakeTorque = 8000;
        w.steps(100);
        // The car first gets two seconds to drop onto the ramp and settle. Gravity pulls the body
        // down the slope with about 1500 * 9.81 * sin(12) = 3060, which tyre friction has to hold
        // without slipping a little in each step.
        Vec3 p = w.find("/Car")->position();
        w.steps(500);  // 10 s
        EXPECT_LT((w.find("/Car")->position() - p).length(), 0.01f) << "no creeping";
    }
    {
        // A fresh scene, so the climb starts without the brakes or the pose of the first part.
        PhysicsScene w(build);
        auto ws = wheels(w);
        w.steps(20);
        for (auto* wc : ws) wc->motorTorque = 2500;
        const float z0 = w.find("/Car")->position().z;
        w.steps(250);
        EXPECT_GT(w.find("/Car")->position().z - z0, 10) << "climbs";
    }
}

TEST(PhysicsWheel, AnyStiffnessStaysFiniteAndReadsBack) {
    // Covers zero grip, ordinary and huge values, and values that are not finite. Multiplied into
    // a force unchecked, the last ones would spread through velocity and position at once.
    for (float k : {0.0f, 2.0f, 10000.0f, 1e30f, FLT_MAX, INFINITY, NAN}) {
        CarOptions o;
        o.stiffness = k;
        PhysicsScene w([&](rk::Scene& s) {
            flatGround(s);
            makeCar(s, o);
        });
        auto ws = wheels(w);
        w.steps(30);
        for (int i = 2; i < 4; ++i) ws[i]->motorTorque = 10000;
        ws[0]->steerAngle = ws[1]->steerAngle = 25;
        w.steps(300);
        for (auto* wc : ws) {
            wc->motorTorque = 0;
            wc->brakeTorque = 8000;
        }
        w.steps(200);
        Vec3 p = w.find("/Car")->position();
        Vec3 v = w.get<rk::RigidBody>("/Car")->velocity();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k;
        EXPECT_LT(v.length(), 30) << k;
        // The range is 0.6 to 1.4. A car lying flat on its box, which is 0.8 high, would be at
        // about 0.4 and fail.
        EXPECT_NEAR(p.y, 1.0f, 0.4f) << "still on its wheels, stiffness " << k;
        // The stored setting must come back as written, even if the simulation limits what it
        // uses. NaN is unequal to itself and needs its own check.
        if (std::isnan(k)) EXPECT_TRUE(std::isnan(ws[0]->forwardFriction.stiffness));
        else EXPECT_EQ(ws[0]->forwardFriction.stiffness, k);
    }
}

TEST(PhysicsWheel, TopSpeedNeitherExplodesNorTunnels) {
    PhysicsScene w([](rk::Scene& s) {
        flatGround(s);
        CarOptions o;
        // The ground reaches from z = -200 to 200. Starting near one end gives the car a long
        // run-up, and the loop stops at 180, before the far edge.
        o.at = {0, 1.2f, -180};
        makeCar(s, o);
    });
    auto ws = wheels(w);
    auto* rb = w.get<rk::RigidBody>("/Car");
    rb->drag = 0.05f;
    for (auto* wc : ws) wc->motorTorque = 6000;
    float top = 0;
    for (int i = 0; i < 600; ++i) {
        w.steps(1);
        top = std::max(top, rb->velocity().length());
        // Checked after every step and fatal, so the message names the first step at which the car
        // sank or jumped, which a check at the end could miss.
        ASSERT_GT(w.find("/Car")->position().y, 0.5f) << "step " << i;
        ASSERT_LT(w.find("/Car")->position().y, 2.0f) << "step " << i;
        if (w.find("/Car")->position().z > 180) break;
    }
    EXPECT_GT(top, 20);
}

// Stones lying in the wheels' tracks: a tyre that runs onto one presses it
// into the road instead of firing it off with the car's weight and drive.
TEST(PhysicsWheel, StonesDrivenOverAreNotFiredOff) {
    const float xs[] = {0.9f, -0.9f};
    PhysicsScene w([&](rk::Scene& s) {
        flatGround(s);
        makeCar(s, {});
        int n = 0;
        for (float x : xs)
            for (float z = 3; z < 12; z += 1.5f) {
                auto* o = s.createObject("Stone" + std::to_string(n++));
                o->setPosition({x, 0.15f, z});
                o->addComponent<rk::RigidBody>()->mass = 5;
                o->addComponent<rk::SphereCollider>()->radius = 0.15f;
            }
    });
    for (auto* wc : wheels(w)) wc->motorTorque = 3000;
    std::vector<rk::RigidBody*> stones;
    for (int i = 0; auto* o = w.find("/Stone" + std::to_string(i)); ++i) stones.push_back(o->getComponent<rk::RigidBody>());
    float fastest = 0;
    bool touched = false;
    for (int i = 0; i < 250; ++i) {
        w.steps(1);
        for (auto* wc : wheels(w)) {
            rk::WheelHit hit;
            if (wc->getGroundHit(hit) && hit.collider && hit.collider->attachedBody()) touched = true;
        }
        for (auto* st : stones) fastest = std::max(fastest, st->velocity().length());
    }
    EXPECT_TRUE(touched) << "no wheel ever stood on a stone";
    EXPECT_GT(w.find("/Car")->position().z, 12) << "the car did not get past the stones";
    EXPECT_LT(fastest, 30);
}

TEST(PhysicsWheel, OnAKinematicBodyReadsTheGroundAndSpinsDown) {
    PhysicsScene w([](rk::Scene& s) {
        flatGround(s);
        makeCar(s, {});
    });
    auto ws = wheels(w);
    for (auto* wc : ws) wc->motorTorque = 3000;
    w.steps(60);
    const float rpm = ws[2]->rpm();
    EXPECT_GT(rpm, 10);
    auto* rb = w.get<rk::RigidBody>("/Car");
    rb->setKinematic(true);
    // With the motor off and the body held, only the wheel's own slowing is left to see.
    for (auto* wc : ws) wc->motorTorque = 0;
    Vec3 p = w.find("/Car")->position();
    w.steps(100);
    // Exact equality: suspension and tyre forces must not move a kinematic body at all.
    EXPECT_EQ(w.find("/Car")->position(), p);
    EXPECT_TRUE(ws[2]->isGrounded());
    EXPECT_LT(std::fabs(ws[2]->rpm()), rpm * 0.2f);
}

TEST(PhysicsWheel, FrictionCurveShape) {
    // The values are extremum slip and value, asymptote slip and value, then stiffness: the curve
    // reaches 1 at slip 2 and 5000 at slip 20.
    rk::FrictionCurve c{2, 1, 20, 5000, 1};
    struct Case {
        float slip, value;
    } cases[] = {
        {0, 0}, {1, 0.75f}, {2, 1}, {-2, 1}, {11, 2500.5f}, {20, 5000}, {1e9f, 5000}, {INFINITY, 5000}, {NAN, 0},
    };
    for (auto& k : cases) EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-2f) << k.slip;
    // A degenerate curve (asymptote before the extremum) is level at the asymptote.
    rk::FrictionCurve d{2, 1, 1, 3, 1};
    EXPECT_EQ(d.evaluate(5), 3);
    // Below the extremum slip of 2 the rising part still applies, although the asymptote lies at
    // 1.
    EXPECT_NEAR(d.evaluate(1), 0.75f, 1e-6f);
}

}  // namespace
