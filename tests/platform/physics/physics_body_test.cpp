// Rigid bodies: forces, velocities, the kinematic flag, frozen rotation,
// transform writes and activity.
#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

using rk::Vec3;
using rktest::PhysicsScene;
using rktest::StepHook;

namespace {

// Each test builds a small scene through PhysicsScene, whose constructor loads it, then alternates
// writes to bodies or transforms with a set number of physics steps and compares the resulting
// state. The expected numbers rest on a step of 0.02 s, so 50 steps make one second. Forces and
// torques enter through a StepHook, which runs inside the step, while velocities, poses and flags
// are written between steps. Where gravity would hide the effect under test, the scene is loaded
// without it.
const Vec3 kNoGravity{0, 0, 0};

// Compares axis by axis without stopping the test, so a failure shows which axis is off and `what`
// names the case. A tolerance of 0 demands exact equality.
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(PhysicsBody, ForcesActOverOneStepAndAreCleared) {
    // The expected velocity is force / mass * step: -5000 / 1000 * 0.02 = -0.1, and 10000 / 1000 *
    // 0.02 = 0.2. The yaw of 90 turns the body's own +Z onto world +X, which tells a relative
    // force from a world one.
    struct Case {
        const char* what;
        float yaw;
        bool relative;
        Vec3 force;
        Vec3 velocity;  // after the one step with the force
    } cases[] = {
        {"world force", 0, false, {0, -5000, 0}, {0, -0.1f, 0}},
        {"body axes at yaw 90 push along world +X", 90, true, {0, 0, 10000}, {0.2f, 0, 0}},
        {"body axes at yaw 0", 0, true, {0, 0, 10000}, {0, 0, 0.2f}},
    };
    for (auto& c : cases) {
        PhysicsScene w(
            [&](rk::Scene& s) {
                auto* o = rktest::box(s, "B", {0, 5, 0}, {1, 1, 1}, 1000);
                o->setEulerAngles({0, c.yaw, 0});
                auto* hook = o->addComponent<StepHook>();
                // With `once` set, the hook drops its function before calling it, so the force is
                // added in the first step and in no later one.
                hook->once = true;
                hook->fn = [o, c] {
                    auto* rb = o->getComponent<rk::RigidBody>();
                    if (c.relative) rb->addRelativeForce(c.force);
                    else rb->addForce(c.force);
                };
            },
            kNoGravity);
        auto* rb = w.get<rk::RigidBody>("/B");
        w.steps(1);
        expectNear(rb->velocity(), c.velocity, 1e-5f, c.what);
        // Nothing else acts on the body, so a force that was not cleared would add its share again
        // in each of these steps: the first case would move on from -0.1 to -0.4.
        w.steps(3);  // the force was continuous for one step only
        expectNear(rb->velocity(), c.velocity, 1e-5f, c.what);
    }
}

TEST(PhysicsBody, GravityAndWriteBackOfPoses) {
    PhysicsScene w([](rk::Scene& s) { rktest::box(s, "B", {0, 10, 0}, {1, 1, 1}, 2); });
    auto* o = w.find("/B");
    w.steps(50);
    // One second of free fall (semi-implicit Euler), no interpolation.
    EXPECT_NEAR(o->getComponent<rk::RigidBody>()->velocity().y, -9.81f, 1e-3f);
    // Velocity is updated before position, so after n steps the drop is g * dt * dt * n * (n + 1)
    // / 2. For n = 50 that is 9.81 * 0.0004 * 1275 = 5.003, slightly more than the exact 4.905,
    // and the box ends near 4.997.
    EXPECT_NEAR(o->position().y, 10 - 0.5f * 9.81f * (1 + 0.02f), 0.01f);
}

TEST(PhysicsBody, TransformWritesMoveTheBodyAndKeepItsVelocity) {
    PhysicsScene w([](rk::Scene& s) { rktest::box(s, "B", {0, 0, 0}, {1, 1, 1}, 1); }, kNoGravity);
    auto* o = w.find("/B");
    auto* rb = o->getComponent<rk::RigidBody>();
    w.steps(1);
    rb->setVelocity({1, 0, 0});
    w.steps(1);
    o->setPosition({100, 0, 0});
    w.steps(1);
    // The step starts from the written 100 and still moves the body by its old velocity: 1 * 0.02
    // = 0.02. A result of 100 would mean that the write had stopped the body.
    EXPECT_NEAR(o->position().x, 100.02f, 1e-4f);
    expectNear(rb->velocity(), {1, 0, 0}, 1e-5f, "velocity kept");
}

TEST(PhysicsBody, WritingAnAncestorMovesTheBody) {
    PhysicsScene w(
        [](rk::Scene& s) {
            auto* holder = s.createObject("Holder");
            rktest::box(s, "B", {0, 0, 0}, {1, 1, 1}, 1, holder);
        },
        kNoGravity);
    w.steps(1);
    // Only the parent is written. The body has to notice that its world pose changed, although its
    // own local position did not.
    w.find("/Holder")->setPosition({0, 0, 50});
    w.steps(1);
    EXPECT_NEAR(w.find("/Holder/B")->position().z, 50, 1e-4f);
}

TEST(PhysicsBody, CentreOfMassWriteKeepsPoseAndVelocity) {
    PhysicsScene w([](rk::Scene& s) { rktest::box(s, "B", {3, 0, 0}, {2, 1, 4}, 10); }, kNoGravity);
    auto* o = w.find("/B");
    auto* rb = o->getComponent<rk::RigidBody>();
    w.steps(1);
    rb->setVelocity({0, 0, 2});
    for (int i = 0; i < 10; ++i) {
        // The centre shifts before each step while the body moves. If the pose or velocity were
        // tied to the old centre, each write would leave a small error and ten of them would add
        // up.
        rb->setCenterOfMass({0, -0.8f, 0.1f * float(i)});
        w.steps(1);
    }
    EXPECT_NEAR(o->position().x, 3, 1e-4f);
    // Ten steps at 2 units per second cover 10 * 2 * 0.02 = 0.4.
    EXPECT_NEAR(o->position().z, 0.4f, 1e-4f);
    expectNear(rb->velocity(), {0, 0, 2}, 1e-5f, "velocity");
    expectNear(o->eulerAngles(), {0, 0, 0}, 1e-3f, "no turn");
    // The last pass has i = 9, so the local centre is (0, -0.8, 0.9). With no rotation it is
    // simply added to the position.
    expectNear(rb->worldCenterOfMass(), o->position() + Vec3{0, -0.8f, 0.9f}, 1e-4f, "centre of mass");
}

TEST(PhysicsBody, KinematicBodyStopsFollowsItsTransformAndPushes) {
    PhysicsScene w(
        [](rk::Scene& s) {
            rktest::box(s, "Ground", {0, -1, 0}, {40, 1, 40}, 0);
            auto* carrier = s.createObject("Carrier");
            // K hangs under a carrier so that the test can move it without writing K's own
            // transform.
            auto* k = rktest::box(s, "K", {0, 0, 0}, {1, 1, 1}, 5, carrier);
            k->getComponent<rk::RigidBody>()->isKinematic = true;
            rktest::box(s, "D", {0, 0, 3}, {1, 1, 1}, 1);
            auto* hook = k->addComponent<StepHook>();
            hook->fn = [k] { k->getComponent<rk::RigidBody>()->addForce({0, 1e6f, 0}); };
        });
    auto* k = w.find("/Carrier/K");
    auto* rbk = k->getComponent<rk::RigidBody>();
    auto* d = w.find("/D");
    w.steps(10);
    expectNear(k->position(), {0, 0, 0}, 1e-6f, "no gravity, no forces");
    expectNear(rbk->velocity(), {}, 0, "reads 0");
    // Motion inherited from the carrier: it drives into the dynamic box.
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 take K from z = 0 to 3. Its front face meets D's near face at z =
        // 2.5 after 40 of them, and the rest push.
        w.find("/Carrier")->translate({0, 0, 0.05f});
        w.steps(1);
    }
    EXPECT_NEAR(k->position().z, 3.0f, 1e-4f);
    // Unpushed, D would still be at 3. K's front face ends at 3.5, so a box pushed clear of it
    // would be centred near 4; the bound leaves room for some overlap.
    EXPECT_GT(d->position().z, 3.4f) << "the dynamic box was pushed";
    // Rewriting the same value changes nothing; clearing makes it dynamic at rest.
    rbk->setKinematic(true);
    w.find("/Carrier")->setPosition({0, 2, 3});
    w.steps(1);
    rbk->setKinematic(false);
    w.steps(1);
    EXPECT_LT(rbk->velocity().y, 0) << "falls under gravity from rest";
    EXPECT_GT(rbk->velocity().y, -0.25f);
}

TEST(PhysicsBody, SettingKinematicStopsTheBodyEvenWhenClearedBeforeTheNextStep) {
    // A delivery point freezes a truck in a trigger moment; the truck's own
    // controller rewrites the flag at its next step. The stop still holds.
    PhysicsScene w([](rk::Scene& s) { rktest::box(s, "B", {0, 0, 0}, {1, 1, 1}, 1); }, {0, 0, 0});
    auto* rb = w.get<rk::RigidBody>("/B");
    rb->setVelocity({20, 0, 0});
    rb->setAngularVelocity({0, 3, 0});
    w.steps(1);
    ASSERT_NEAR(rb->velocity().x, 20, 1e-4f);
    // Both writes happen with no step between them, so the stop has to take effect in the setter
    // itself. Comparing the flag at the next step would find it unchanged.
    rb->setKinematic(true);
    rb->setKinematic(false);
    // Read after the stop, so the last check measures only movement made from here on.
    const float x = w.find("/B")->position().x;
    w.steps(5);
    EXPECT_NEAR(rb->velocity().length(), 0, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().length(), 0, 1e-6f);
    EXPECT_NEAR(w.find("/B")->position().x, x, 1e-5f);
}

TEST(PhysicsBody, FrozenRotationIgnoresTorqueButTurnsOnWrites) {
    PhysicsScene w(
        [](rk::Scene& s) {
            auto* o = rktest::box(s, "B", {0, 0, 0}, {1, 1, 1}, 1);
            o->getComponent<rk::RigidBody>()->freezeRotation = true;
            // The hook has no `once`, so the torque is renewed in every step, and a spin that
            // leaked through would build up.
            o->addComponent<StepHook>()->fn = [o] { o->getComponent<rk::RigidBody>()->addTorque({0, 100, 0}); };
        },
        kNoGravity);
    auto* o = w.find("/B");
    w.steps(5);
    expectNear(o->getComponent<rk::RigidBody>()->angularVelocity(), {}, 0, "no spin");
    // Freezing blocks rotation caused by the simulation; a direct write to the transform must
    // still reach the body and survive the step.
    o->setEulerAngles({0, 30, 0});
    w.steps(1);
    EXPECT_NEAR(o->eulerAngles().y, 30, 1e-3f);
}

TEST(PhysicsBody, DeactivatedBodyLeavesTheWorldAndRejoinsAtRest) {
    PhysicsScene w(
        [](rk::Scene& s) {
            rktest::box(s, "Ground", {0, -1, 0}, {20, 2, 20}, 0);
            rktest::box(s, "B", {0, 3, 0}, {1, 1, 1}, 1);
        });
    auto* o = w.find("/B");
    auto* rb = o->getComponent<rk::RigidBody>();
    w.steps(10);
    // Ten steps of free fall cover only about 0.22, so the box is still in the air and moving when
    // it is taken out.
    const Vec3 at = o->position();
    o->setActive(false);
    EXPECT_FALSE(rb->inWorld());
    w.steps(20);
    // Exact equality: had the body stayed in the world, gravity would have changed the pose.
    expectNear(o->position(), at, 0, "pose kept while out");
    // Back in, placed inside the ground: it must be pushed out, not fall through.
    o->setPosition({0, 0.2f, 0});
    o->setActive(true);
    w.steps(1);
    EXPECT_TRUE(rb->inWorld());
    w.steps(60);
    // The ground's top is at y = 0, so a unit box rests at 0.5. It was put back at 0.2, which is
    // 0.3 deep in the ground.
    EXPECT_NEAR(o->position().y, 0.5f, 0.05f);
    // The ground has a collider but no RigidBody and is not counted. A rejoin that added B a
    // second time would give 2.
    EXPECT_EQ(w.world().bodyCount(), 1);
}

TEST(PhysicsBody, SameInputsGiveIdenticalResults) {
    // The scene is local to the lambda, so the first run is torn down before the second begins,
    // and state left over between engines would show as a difference.
    auto run = [] {
        PhysicsScene w([](rk::Scene& s) {
            rktest::box(s, "Ground", {0, -1, 0}, {40, 2, 40}, 0);
            for (int i = 0; i < 20; ++i) {
                auto* o = rktest::box(s, "P" + std::to_string(i), {float(i % 5) * 0.3f, 1.0f + float(i), float(i % 3) * 0.2f},
                                      {0.5f, 0.5f, 0.5f}, 1 + float(i));
                // Differing tilts, masses and offsets make the pile tumble with many contacts,
                // where a change in processing order would soon alter the results.
                o->setEulerAngles({float(i) * 7, float(i) * 13, 0});
            }
        });
        w.steps(150);
        std::vector<float> out;
        for (auto& o : w.scene().objects()) {
            Vec3 p = o->position();
            rk::Quat q = o->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Exact comparison is intended, as a tolerance would hide divergence. Each object adds seven
    // floats, so i / 7 gives the object and i % 7 the component.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
