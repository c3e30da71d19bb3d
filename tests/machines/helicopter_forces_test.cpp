// The helicopter's lift and push as the physics world feels them: velocity
// changes of a 1000 kg body without gravity over single physics steps.
#include <gtest/gtest.h>

#include "machines/control_panel.h"
#include "machines/helicopter_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

struct Flight {
    rk::Engine engine;
    HelicopterController* flight = nullptr;
    rk::RigidBody* body = nullptr;

    Flight(float height, float mass, bool gravity) {
        engine.log.echo = false;
        engine.installRegisteredSystems();
        engine.buildList = {{"Sky", [=, this](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Sky");
                                 auto* panel = s->createObject("Panel")->addComponent<ControlPanel>();
                                 auto* heli = s->createObject("Helicopter");
                                 heli->setPosition({0, height, 0});
                                 body = heli->addComponent<rk::RigidBody>();
                                 body->mass = mass;
                                 body->useGravity = gravity;
                                 heli->addComponent<rk::BoxCollider>();
                                 flight = heli->addComponent<HelicopterController>();
                                 flight->ControlPanel = panel;
                                 flight->HelicopterModel = body;
                                 return s;
                             }}};
        std::string err;
        engine.switchSceneNow(0, err);
        // Parked after half a second, then released by a touch of "V1".
        engine.runPhysicsSteps(30);
        engine.input.setJoystick("V1", 0.5f);
        engine.runPhysicsSteps(1);
        engine.input.setJoystick("V1", 0);
        engine.runPhysicsSteps(1);
    }

    // The vertical velocity change over one physics step taken at `height`
    // (the body keeps its velocity when moved there).
    float climbOverOneStepAt(float height) {
        body->obj().setPosition({0, height, 0});
        const float before = body->velocity().y;
        engine.runPhysicsSteps(1);
        return body->velocity().y - before;
    }
};

TEST(HelicopterForces, LiftFadesWithHeightAndDiesAtTheEffectiveHeight) {
    struct Case {
        float height, dv;  // resting engine force 10: dv = 10 x k x 0.02
    } cases[] = {{0, 0.2f}, {-5, 0.2f}, {50, 0.1f}, {100, 0}, {150, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.height);
        Flight f(0, 1000, false);
        ASSERT_EQ(f.flight->count, 1);
        ASSERT_FALSE(f.body->kinematic());
        EXPECT_NEAR(f.climbOverOneStepAt(k.height), k.dv, 2e-4f);
    }
}

TEST(HelicopterForces, WithoutEffectiveHeightThereIsNoLiftAtAnyHeight) {
    for (float height : {-5.0f, 0.0f, 5.0f}) {
        SCOPED_TRACE(height);
        Flight f(0, 1000, false);
        f.flight->EffectiveHeight = 0;
        const float dv = f.climbOverOneStepAt(height);
        EXPECT_TRUE(std::isfinite(f.body->velocity().y));
        EXPECT_NEAR(dv, 0, 1e-5f);
        // With gravity it falls like a stone.
        Flight g(0, 1000, true);
        g.flight->EffectiveHeight = 0;
        EXPECT_NEAR(g.climbOverOneStepAt(height), -9.81f * 0.02f, 1e-3f);
    }
}

TEST(HelicopterForces, PullingV1DownPushesWith500WhateverTheMass) {
    for (float mass : {1000.0f, 50.0f}) {
        SCOPED_TRACE(mass);
        Flight f(0, mass, false);
        f.engine.input.setJoystick("V1", -0.5f);
        EXPECT_NEAR(f.climbOverOneStepAt(20), -500.0f / mass * 0.02f, 1e-4f);
    }
}

TEST(HelicopterForces, LiftsOffBeforeItIsParkedAndThenHolds) {
    // Without gravity the resting force of 10 x mass climbs until the
    // half-second park; parked, the body ignores its forces.
    rk::Engine e;
    e.log.echo = false;
    e.installRegisteredSystems();
    rk::RigidBody* body = nullptr;
    e.buildList = {{"Sky", [&](rk::Engine& en, std::string&) {
                        auto s = std::make_unique<rk::Scene>(en, "Sky");
                        auto* panel = s->createObject("Panel")->addComponent<ControlPanel>();
                        auto* heli = s->createObject("Helicopter");
                        body = heli->addComponent<rk::RigidBody>();
                        body->mass = 1000;
                        body->useGravity = false;
                        heli->addComponent<rk::BoxCollider>();
                        auto* flight = heli->addComponent<HelicopterController>();
                        flight->ControlPanel = panel;
                        flight->HelicopterModel = body;
                        return s;
                    }}};
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    e.runPhysicsSteps(10);
    EXPECT_GT(body->velocity().y, 1.5f);  // about 10 m/s² for 0.2 s
    e.runPhysicsSteps(20);
    ASSERT_TRUE(body->kinematic());
    const float parkedAt = body->obj().position().y;
    e.runPhysicsSteps(40);
    EXPECT_EQ(body->obj().position().y, parkedAt);
    EXPECT_EQ(body->velocity().y, 0.0f);
}

}  // namespace
