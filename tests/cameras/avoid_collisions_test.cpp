// The orbit camera's obstacle distance, with the physics world's line cast
// from the main camera to the target.
#include <gtest/gtest.h>

#include "cameras/mouse_orbit_improved.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"

namespace {

// What differs between the cases: how far along z the target stands, and whether a wall is placed
// in front of it.
struct Layout {
    float targetZ;
    bool wall;
};

// Builds a complete engine with one scene. orbit is filled in while the scene is being built and
// points into that scene, so it is usable only as long as the engine is.
struct Avoid {
    rk::Engine engine;
    MouseOrbitImproved* orbit = nullptr;

    explicit Avoid(Layout s) {
        engine.log.echo = false;
        engine.platform = rk::Platform::Other;
        engine.installRegisteredSystems();
        // The builder captures this in order to set orbit, so an Avoid must stay at the address
        // where it was constructed. The layout is captured by value.
        engine.buildList = {{"Yard", [this, s](rk::Engine& e, std::string&) {
                                 auto scene = std::make_unique<rk::Scene>(e, "Yard");
                                 auto* target = scene->createObject("Target");
                                 target->setPosition({0, 0, s.targetZ});
                                 if (s.wall) {
                                     auto* wall = scene->createObject("Wall");
                                     wall->setPosition({0, 0, 17});
                                     // The box is 1 deep and centred at z 17, so the face towards
                                     // the camera is at 17 - 0.5 = 16.5, the hit the tests expect.
                                     wall->addComponent<rk::BoxCollider>()->size = {4, 4, 1};
                                 }
                                 auto* cam = scene->createObject("Camera");
                                 cam->addComponent<rk::Camera>()->isMain = true;
                                 orbit = cam->addComponent<MouseOrbitImproved>();
                                 orbit->PlayerCamTarget = target;
                                 return scene;
                             }}};
        std::string err;
        EXPECT_TRUE(engine.switchSceneNow(0, err)) << err;
        engine.runFrame(0.02);  // the camera now sits 5 behind the target
    }
};

TEST(MouseOrbitImproved, AvoidCollisionsEasesTowardsTheObstacle) {
    struct Case {
        const char* what;
        Layout setup;
        rk::Vec3 hit;
        // With the target at 20 the camera is at z 15. The wall gives 16.5 - 15 = 1.5, and 5 +
        // (1.5 - 5) x 0.1 = 4.65. Without a hit the distance is measured to the origin: 15, so 5 +
        // 10 x 0.1 = 6. With the target at 30 it would be 25 and is held at 15.
        float tempDist, distance;  // factor 0.02 x 5 = a tenth of the way
    } cases[] = {
        {"wall between", {20, true}, {0, 0, 16.5f}, 1.5f, 4.65f},
        {"no hit: the origin", {20, false}, {0, 0, 0}, 15, 6},
        {"no hit, far: capped at distanceMax", {30, false}, {0, 0, 0}, 15, 6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case needs a fresh rig, because both the eased distance and the last hit carry over
        // from one call to the next.
        Avoid a(k.setup);
        a.orbit->AvoidCollisions();
        EXPECT_LT((a.orbit->lastWallHit() - k.hit).length(), 1e-3f);
        EXPECT_NEAR(a.orbit->tempDist, k.tempDist, 1e-3f);
        EXPECT_NEAR(a.orbit->distance, k.distance, 1e-3f);
    }
}

// A cast that finds nothing leaves the stored hit alone. The origin in the table above is
// therefore just the value before any hit, not a reset.
TEST(MouseOrbitImproved, AvoidCollisionsKeepsTheLastHitWhenTheViewClears) {
    Avoid a({20, true});
    a.orbit->AvoidCollisions();
    ASSERT_LT((a.orbit->lastWallHit() - rk::Vec3{0, 0, 16.5f}).length(), 1e-3f);
    a.engine.scene()->findPath("/Wall")->setActive(false);
    a.engine.runFrame(0.02);
    a.orbit->AvoidCollisions();
    EXPECT_LT((a.orbit->lastWallHit() - rk::Vec3{0, 0, 16.5f}).length(), 1e-3f);
}

}  // namespace
