// The orbit camera in a scene file with a real canvas: the drag rectangle
// comes from UI markers and the pedal is a UI element the fingers hit.
#include <gtest/gtest.h>

#include "cameras/mouse_orbit_improved.h"
#include "platform/core/engine.h"
#include "platform/scene/action.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_system.h"

namespace {

const std::filesystem::path kGame = std::filesystem::path(RK_TEST_FIXTURES) / "machines";

// Loads the scene "orbit_rig" from the fixture folder, so positions and colours in these tests
// come from the scene file and not from code.
struct Rig {
    rk::Engine engine;
    rk::SceneFiles files{rk::ScenePaths::roots(kGame)};
    MouseOrbitImproved* orbit = nullptr;
    rk::GameObject* camera = nullptr;

    Rig() {
        engine.log.echo = false;
        // Installed before the scene is built, so that its very first frame already runs with the
        // UI in place.
        rk::UiSystem::install(engine);
        std::string err;
        EXPECT_TRUE(engine.switchSceneNow(
            [this](rk::Engine& e, std::string& error) { return files.build(e, "orbit_rig", error); }, 0, err))
            << err;
        // The first frame starts the components; the tests rely on that for the yaw, the pitch and
        // the first log entry.
        engine.runFrame(0.02);
        camera = engine.scene()->findPath("/OrbitCamera");
        orbit = camera->getComponent<MouseOrbitImproved>();
    }
};

// The camera compares touch positions with these markers, so the canvas layout has to put them at
// true pixel coordinates: the same 100..1100 by 100..600 rectangle as in code-built scenes.
TEST(OrbitRigScene, MarkersSitWhereTheirPixelsAre) {
    Rig r;
    rk::Scene& s = *r.engine.scene();
    EXPECT_NEAR(s.findPath("/Canvas/Left")->position().x, 100, 1e-3f);
    EXPECT_NEAR(s.findPath("/Canvas/Bottom")->position().y, 100, 1e-3f);
    EXPECT_NEAR(s.findPath("/Canvas/Right")->position().x, 1100, 1e-3f);
    EXPECT_NEAR(s.findPath("/Canvas/Top")->position().y, 600, 1e-3f);
    EXPECT_EQ(r.engine.log.entries().front(), "Player Found");
    EXPECT_NEAR(r.orbit->pitch(), 15, 1e-3f);
}

// The pedal finger moves on its own first and the yaw stays at 0. Then both fingers move 20 pixels
// in one frame: 2 x 12 = 24 from the free one alone, where counting both would give 48.
TEST(OrbitRigScene, PedalFingerNeverTurnsTheCameraAFreeOneDoes) {
    Rig r;
    auto& in = r.engine.input;
    in.touchBegin(0, {150, 150});  // on the pedal, inside the drag rectangle
    r.engine.runFrame(0.02);
    EXPECT_EQ(r.orbit->controlFinger(), 0);
    in.touchMove(0, {170, 150});
    r.engine.runFrame(0.02);
    EXPECT_NEAR(r.orbit->yaw(), 0, 1e-3f);

    in.touchBegin(1, {600, 300});
    r.engine.runFrame(0.02);
    in.touchMove(0, {190, 150});
    in.touchMove(1, {620, 300});
    r.engine.runFrame(0.02);
    EXPECT_NEAR(r.orbit->yaw(), 24, 1e-3f);  // 20 pixels: "Mouse X" 2, applied once

    in.touchEnd(0, {190, 150});
    r.engine.runFrame(0.02);
    EXPECT_EQ(r.orbit->controlFinger(), -1);
}

// Both 60 and 80 are left of the edge at 100. The finger moves and the truck drives off, so this
// covers turning and following together.
TEST(OrbitRigScene, ASingleFingerLeftOfTheRectangleFreezesTheCamera) {
    Rig r;
    rk::GameObject* truck = r.engine.scene()->findPath("/Truck");
    r.engine.input.touchBegin(0, {60, 400});
    r.engine.runFrame(0.02);
    const rk::Vec3 held = r.camera->position();
    truck->setPosition({5, 0, 5});
    r.engine.input.touchMove(0, {80, 400});
    r.engine.runFrame(0.02);
    EXPECT_EQ(r.camera->position(), held);
    EXPECT_NEAR(r.orbit->yaw(), 0, 1e-3f);
}

// Calls the method by component type and operation name, the way a scene action does. The red
// channel is 160 / 255 = 0.627, and a tenth of the way from 0 gives about 0.063.
TEST(OrbitRigScene, ChangeFogFromAnActionCall) {
    Rig r;
    ASSERT_TRUE(rk::invokeOperation(r.camera, "MouseOrbitImproved", "ChangeFog", rk::ActionArg{}));
    EXPECT_FLOAT_EQ(r.engine.scene()->fog.start, 40);  // the driver is at 9, above 7.2
    EXPECT_FLOAT_EQ(r.engine.scene()->fog.end, 180);
    EXPECT_NEAR(r.orbit->CurrentColor.r, 0xa0 / 255.0f * 0.1f, 1e-5f);
}

}  // namespace
