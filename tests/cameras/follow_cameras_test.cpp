// The smooth-follow camera and the target-follow camera.
#include <gtest/gtest.h>

#include "cameras/follow_target_camera.h"
#include "cameras/smooth_follow.h"
#include "support/recorder.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
using rktest::World;

namespace {

// Handles that followWorld fills in. The scene owns the objects, so they are valid only while the
// returned World lives.
struct Follow {
    SmoothFollow* cam = nullptr;
    rk::GameObject *camera, *target;
};

// Places the camera 10 behind and 5 above the truck. The two yaws set how far it has to turn, and
// the dampings set what share of that it covers per frame (damping x frame time).
World followWorld(Follow& f, float targetYaw, float cameraYaw, float rotationDamping, float heightDamping = 0) {
    // Static state outlives a World, so it is reset before each scene is built; otherwise one test
    // could influence the next.
    rk::Engine::resetStatics();
    // The numbers are copied, but f is held by reference because the builder writes the handles
    // back into the caller's struct.
    return World([=, &f](rk::Scene& s) {
        f.target = s.createObject("Truck");
        f.target->setPosition({10, 0, 10});
        f.target->setEulerAngles({0, targetYaw, 0});
        f.camera = s.createObject("Camera");
        // Behind the truck along the camera's own heading, facing it.
        f.camera->setPosition(rk::Vec3{10, 5, 10} - rk::Quat::euler(0, cameraYaw, 0) * rk::Vec3{0, 0, 10});
        // Has to follow setPosition, since the direction to the target depends on where the camera
        // stands. For cameraYaw 0 that is (10, 5, 0).
        f.camera->lookAt({10, 0, 10});
        f.cam = f.camera->addComponent<SmoothFollow>();
        f.cam->target = f.target;
        f.cam->rotationDamping = rotationDamping;
        f.cam->heightDamping = heightDamping;
    });
}

float horizontalDistance(rk::Vec3 a, rk::Vec3 b) { return rk::Vec2{a.x - b.x, a.z - b.z}.length(); }

// The target moves, rises and turns on each of the ten frames, and the comparisons are exact:
// while the flag is up the camera's pose is not touched at all, not even by rounding.
TEST(SmoothFollow, HoldsStillWhileTheDragFlagIsUp) {
    Follow f;
    World w = followWorld(f, 0, 0, 2, 2);
    w.engine.runFrame(0.02);
    const rk::Vec3 pos = f.camera->position();
    const rk::Quat rot = f.camera->rotation();
    Shared_Data::drag_check = 1;
    for (int i = 0; i < 10; ++i) {
        f.target->setPosition({10.0f + i, 3, 10});
        f.target->setEulerAngles({0, 9.0f * i, 0});
        w.engine.runFrame(0.02);
        EXPECT_EQ(f.camera->position(), pos);
        EXPECT_EQ(f.camera->rotation(), rot);
    }
    Shared_Data::drag_check = 0;
    w.engine.runFrame(0.02);
    EXPECT_NE(f.camera->position(), pos);
    // The distance is not eased. One frame after the flag drops the camera is 10 away again,
    // although the target has moved 9 units meanwhile.
    EXPECT_NEAR(horizontalDistance(f.camera->position(), f.target->position()), 10, 1e-4f);
}

TEST(SmoothFollow, TurnsTheShortWayThroughZero) {
    Follow f;
    // Factor 25 x 0.02 = 0.5: half of the 20 degrees from 350 to 10.
    World w = followWorld(f, 10, 350, 25);
    // Half of the short way is 350 + 10 = 360, that is 0. Blending the plain numbers 350 and 10
    // would give 180 and swing the camera round the front.
    w.engine.runFrame(0.02);
    const float yaw = f.camera->eulerAngles().y;
    // deltaAngle is used because a yaw of almost zero may read as 359.99 as well as 0.01.
    EXPECT_NEAR(rk::deltaAngle(0, yaw), 0, 1e-2f);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(rk::deltaAngle(0, f.camera->eulerAngles().y), 5, 1e-2f);
}

// 60 x 0.02 = 1.2 is more than the whole way, so the factor must stop at 1. Unlimited, a turn from
// 0 to 120 would overshoot to 144.
TEST(SmoothFollow, SnapsWhenTheFactorReachesOne) {
    Follow f;
    World w = followWorld(f, 120, 0, 60, 60);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(f.camera->eulerAngles().y, 120, 1e-2f);
    EXPECT_NEAR(f.camera->position().y, 5, 1e-4f);
    const rk::Vec3 behind = f.target->position() - rk::Quat::euler(0, 120, 0) * rk::Vec3{0, 0, 10};
    EXPECT_NEAR(f.camera->position().x, behind.x, 1e-3f);
    EXPECT_NEAR(f.camera->position().z, behind.z, 1e-3f);
}

// Only yaw and height are eased. Distance and facing are set anew from the target's current place,
// so they must hold on every frame, even in the middle of a turn and with the target climbing.
TEST(SmoothFollow, AlwaysEndsDistanceBehindAndFacingTheTarget) {
    Follow f;
    World w = followWorld(f, 200, 10, 1.5f, 0.5f);
    for (int i = 0; i < 30; ++i) {
        f.target->setPosition({10.0f + 0.3f * i, 0.1f * i, 10});
        w.engine.runFrame(0.02);
        EXPECT_NEAR(horizontalDistance(f.camera->position(), f.target->position()), 10, 1e-3f);
        const rk::Vec3 look = (f.target->position() - f.camera->position()).normalized();
        EXPECT_LT((f.camera->forward() - look).length(), 1e-4f);
    }
}

// A factor of 0 keeps the old yaw and height for good: the target asks for yaw 90 and, once raised
// by 2, for height 7, but the camera stays at 30 and 5. It still moves along with the target.
TEST(SmoothFollow, ZeroDampingKeepsItsOwnYawAndHeight) {
    Follow f;
    World w = followWorld(f, 90, 30, 0, 0);
    w.engine.runFrame(0.02);
    f.target->setPosition({20, 2, 10});
    w.engine.runFrame(0.02);
    EXPECT_NEAR(f.camera->eulerAngles().y, 30, 1e-2f);  // faces the target from the old heading
    EXPECT_NEAR(f.camera->position().y, 5, 1e-4f);
}

TEST(SmoothFollow, NeedsAnActiveTarget) {
    Follow f;
    // With damping 60 a single working frame would swing the camera right round to yaw 90, so an
    // unchanged position shows that the update was skipped.
    World w = followWorld(f, 90, 0, 60);
    f.target->setActive(false);
    const rk::Vec3 pos = f.camera->position();
    w.engine.runFrame(0.02);
    EXPECT_EQ(f.camera->position(), pos);
}

// ---- FollowTargetCamera ----------------------------------------------------

struct Chase {
    FollowTargetCamera* cam = nullptr;
    rk::GameObject *camera, *target;
};

// The camera starts at the origin with yaw 200. One force drives both position and rotation, and
// the share covered per step is force x step time.
World chaseWorld(Chase& c, rk::Vec3 targetEuler, float force) {
    return World([=, &c](rk::Scene& s) {
        c.target = s.createObject("Heli");
        c.target->setPosition({10, 20, 30});
        c.target->setEulerAngles(targetEuler);
        c.camera = s.createObject("Camera");
        c.camera->setEulerAngles({0, 200, 0});
        c.cam = c.camera->addComponent<FollowTargetCamera>();
        c.cam->Target = c.target;
        c.cam->PositionFolowForce = force;
        c.cam->RotationFolowForce = force;
    });
}

// Only the yaw of the target survives; pitch and roll are dropped. When the nose points straight
// up or down its forward direction has no level part, so the expected result is the identity
// rotation, even where the target's yaw is 60.
TEST(FollowTargetCamera, LandsOnTheTargetLookingAlongItsLevelHeading) {
    struct Case {
        const char* what;
        rk::Vec3 targetEuler;
        rk::Quat expected;
    } cases[] = {
        {"level", {0, 90, 0}, rk::Quat::euler(0, 90, 0)},
        {"pitched down", {30, 90, 0}, rk::Quat::euler(0, 90, 0)},
        {"rolled", {0, 45, 70}, rk::Quat::euler(0, 45, 0)},
        {"nose straight up", {-90, 0, 0}, rk::Quat::identity()},
        {"nose straight down", {90, 60, 0}, rk::Quat::identity()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Chase c;
        World w = chaseWorld(c, k.targetEuler, 50);  // 50 x 0.02 = 1: one step
        // This camera is driven by physics steps, not by runFrame as the smooth-follow one is.
        w.engine.runPhysicsSteps(1);
        EXPECT_EQ(c.camera->position(), c.target->position());
        EXPECT_LT(rk::angle(c.camera->rotation(), k.expected), 0.05f);
    }
}

// Each step takes a tenth of what is left, not of the first gap: for x, 0 + 10 x 0.1 = 1, then 1 +
// 9 x 0.1 = 1.9. The camera comes closer by ever smaller moves.
TEST(FollowTargetCamera, ClosesAFixedShareOfTheGapPerStep) {
    Chase c;
    World w = chaseWorld(c, {0, 200, 0}, 5);  // 5 x 0.02 = a tenth
    w.engine.runPhysicsSteps(1);
    EXPECT_LT((c.camera->position() - rk::Vec3{1, 2, 3}).length(), 1e-4f);
    w.engine.runPhysicsSteps(1);
    EXPECT_LT((c.camera->position() - rk::Vec3{1.9f, 3.8f, 5.7f}).length(), 1e-4f);
}

TEST(FollowTargetCamera, DoesNothingWithoutATarget) {
    Chase c;
    World w = chaseWorld(c, {0, 0, 0}, 5);
    // Cleared after the build but before the first step, so the component has never seen a target
    // when it runs.
    c.cam->Target = nullptr;
    const rk::Quat rot = c.camera->rotation();
    w.engine.runPhysicsSteps(3);
    EXPECT_EQ(c.camera->position(), rk::Vec3{});
    EXPECT_EQ(c.camera->rotation(), rot);
}

}  // namespace
