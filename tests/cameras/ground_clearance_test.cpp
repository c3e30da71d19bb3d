// A camera kept out of the ground: an orbit camera behind its target on a
// slope, with the clearance placed after it on the camera object.
#include <gtest/gtest.h>

#include "cameras/mouse_orbit_improved.h"
#include "platform/core/engine.h"
#include "platform/physics/ground_clearance.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"

namespace {

using rk::Vec3;

struct Layout {
    float yaw;             // of the orbit: 90 puts the camera downhill (-x), -90 uphill (+x)
    bool pivot = true;     // the clearance knows the target
    bool bodyBetween = false;
    bool wallUphill = false;  // a static wall 5 m uphill, between target and camera
};

// A ramp rising along +x (y 0 at x -50 to 20 at x 50); the target stands on
// it at x 0 (ground y 10), the camera 10 m away at the target's height.
struct Slope {
    rk::Engine engine;
    rk::GameObject *target = nullptr, *camera = nullptr;
    rk::Terrain* ground = nullptr;
    rk::GroundClearance* clear = nullptr;

    explicit Slope(Layout s) {
        engine.log.echo = false;
        engine.platform = rk::Platform::Other;
        engine.installRegisteredSystems();
        engine.buildList = {{"Slope", [this, s](rk::Engine& e, std::string&) {
                                 auto scene = std::make_unique<rk::Scene>(e, "Slope");
                                 auto* t = scene->createObject("Terrain");
                                 t->setPosition({-50, 0, -50});
                                 ground = t->addComponent<rk::Terrain>();
                                 ground->size = {100, 20, 100};
                                 ground->generator = "ramp";
                                 target = scene->createObject("Target");
                                 target->setPosition({0, 11, 0});
                                 if (s.bodyBetween) {
                                     auto* crate = scene->createObject("Crate");
                                     crate->setPosition({-5, 11, 0});
                                     crate->addComponent<rk::BoxCollider>()->size = {1, 4, 4};
                                     crate->addComponent<rk::RigidBody>()->isKinematic = true;
                                 }
                                 if (s.wallUphill) {
                                     auto* wall = scene->createObject("Wall");
                                     wall->setPosition({5, 14, 0});
                                     wall->addComponent<rk::BoxCollider>()->size = {1, 10, 10};
                                 }
                                 camera = scene->createObject("Camera");
                                 camera->setEulerAngles({0, s.yaw, 0});
                                 camera->addComponent<rk::Camera>()->isMain = true;
                                 auto* orbit = camera->addComponent<MouseOrbitImproved>();
                                 orbit->PlayerCamTarget = target;
                                 orbit->distance = 10;
                                 clear = camera->addComponent<rk::GroundClearance>();
                                 if (s.pivot) clear->pivot = target;
                                 return scene;
                             }}};
        std::string err;
        EXPECT_TRUE(engine.switchSceneNow(0, err)) << err;
        for (int i = 0; i < 3; ++i) engine.runFrame(engine.stepLength);
    }
    float groundUnderCamera() const { return ground->heightAt(camera->position().x, camera->position().z); }
};

TEST(GroundClearance, KeepsTheCameraAboveTheGroundAndTheTargetInSight) {
    struct Case {
        const char* what;
        Layout layout;
        Vec3 expected;  // where the camera ends
    } cases[] = {
        // Downhill the ground is 2 m under the camera: the orbit's place stands.
        {"open ground", {90}, {-10, 11, 0}},
        // Uphill the camera is 1 m under the slope: lifted 1 m over it, from
        // where the target is in sight along the slope.
        {"in the slope behind the target", {-90}, {10, 13, 0}},
        // Lifted, the camera is still behind a wall: it comes back along the
        // line of sight to 1 m short of the wall's face (x 4.5, y 11.9),
        // which leaves it just the clearance over the slope.
        {"a wall behind the target", {-90, true, false, true}, {3.51942f, 11.70388f, 0}},
        {"no pivot: lifted in place", {-90, false}, {10, 13, 0}},
        // A body that can move is not ground: no pull-in for it.
        {"a body between", {90, true, true}, {-10, 11, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Slope s(k.layout);
        const Vec3 p = s.camera->position();
        EXPECT_NEAR(p.x, k.expected.x, 2e-3f);
        EXPECT_NEAR(p.y, k.expected.y, 2e-3f);
        EXPECT_NEAR(p.z, k.expected.z, 2e-3f);
        EXPECT_GE(p.y, s.groundUnderCamera() + s.clear->clearance - 1e-3f);
        rk::RaycastHit hit;
        const bool blocked = rk::lineCast(s.target->position(), p, &hit) && !hit.collider->attachedBody();
        if (k.layout.pivot) {
            EXPECT_FALSE(blocked);
        }
    }
}

TEST(GroundClearance, AMovedCameraTurnsToItsTarget) {
    Slope s({-90});
    const Vec3 toTarget = (s.target->position() - s.camera->position()).normalized();
    EXPECT_GT(rk::dot(s.camera->rotation() * Vec3::forward(), toTarget), 0.9999f);
}

}  // namespace
