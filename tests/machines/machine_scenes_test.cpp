// The machines loaded from scene files, as the game's scenes configure
// them, worked through their sticks.
#include <gtest/gtest.h>

#include "machines/crane_controls.h"
#include "platform/core/engine.h"
#include "platform/scene/action.h"
#include "platform/scene/scene_file.h"

namespace {

// Root of the fixtures; scenes are found by name beneath it.
const std::filesystem::path kGame = std::filesystem::path(RK_TEST_FIXTURES) / "machines";

// An engine running one scene loaded from its file, taken past its first frame.
struct FileWorld {
    rk::Engine engine;
    rk::SceneFiles files{rk::ScenePaths::roots(kGame)};

    explicit FileWorld(const std::string& scene) {
        engine.log.echo = false;
        std::string err;
        // The scene is built during this call through the lambda, which uses `files`, so that
        // member has to be initialised before the constructor body runs.
        const bool ok = engine.switchSceneNow(
            [this, scene](rk::Engine& e, std::string& error) { return files.build(e, scene, error); }, 0, err);
        // A constructor cannot use the ASSERT macros, so a failed load is recorded here and the
        // constructor carries on.
        EXPECT_TRUE(ok) << err;
        // Components get their start in the first frame, so tests begin with parts that have
        // already read their setup.
        engine.runFrame(0.02);
    }
    // A missing path is recorded as a failure that names it, and null is returned.
    rk::GameObject* at(const std::string& path) const {
        rk::GameObject* o = engine.scene()->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
};

// Each file is checked in a fresh engine, and the list of problems is compared whole so that a
// failure prints them.
TEST(MachineScenes, FixturesCheckClean) {
    rk::SceneFiles files{rk::ScenePaths::roots(kGame)};
    for (const char* f : {"crane_yard", "dig_site", "orbit_rig", "intro", "helipad"}) {
        rk::Engine e;
        EXPECT_EQ(files.check(e, (kGame / "scenes" / (std::string(f) + ".json")).string()), std::vector<std::string>{})
            << f;
    }
}

// Both cords begin at a bound, so a full stick towards it must leave their scale unchanged while
// the magnets still change parent.
TEST(MachineScenes, CranesRefuseTheStepPastTheirBounds) {
    FileWorld w("crane_yard");
    auto* cordA = w.at("/CraneA/Arm/Cord");
    auto* cordB = w.at("/CraneB/Arm/Cord");
    auto* magnetA = w.at("/CraneA/Magnet");
    auto* magnetB = w.at("/CraneB/Magnet");
    // Looked up before any step, because reparenting changes paths: once dropped, the cargo can no
    // longer be found under the anchor.
    auto* cargoA = w.at("/CraneA/Arm/Hook/Anchor/Cargo");
    auto& in = w.engine.input;
    in.setJoystick("V3", -1);
    in.setJoystick("V1", -1);
    w.engine.runPhysicsSteps(3);
    EXPECT_NEAR(cordA->localScale().y, 2.428f, 2e-6f);
    EXPECT_EQ(magnetA->parent(), w.at("/CraneA/Arm/Hook/Anchor"));
    EXPECT_EQ(cargoA->parent(), nullptr);  // let go of
    // The second layout waits for its sphere.
    EXPECT_FLOAT_EQ(cordB->localScale().y, 1.998f);
    // Same sticks and same steps as the first crane, yet the magnet has not moved, as the sphere
    // is still off.
    EXPECT_EQ(magnetB->parent(), w.at("/CraneB"));
    w.at("/Sphere")->setActive(true);
    w.engine.runPhysicsSteps(3);
    EXPECT_NEAR(cordB->localScale().y, 1.998f, 2e-6f);
    EXPECT_EQ(magnetB->parent(), w.at("/CraneB/Arm/Hook/Anchor"));
}

// The arm's yaw of 30 comes from the scene, so the controller must begin there and not at 0.
TEST(MachineScenes, CraneTakesItsYawFromTheArmInTheFile) {
    FileWorld w("crane_yard");
    auto* c = w.at("/CraneAControls")->getComponent<CraneControll>();
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->yawReading(), 30, 1e-4f);
    w.engine.input.setJoystick("H3", -1);
    w.engine.runPhysicsSteps(50);
    // 50 physics steps take off 5 degrees, a tenth per step: 30 - 5 = 25.
    EXPECT_NEAR(w.at("/CraneA/Arm")->eulerAngles().y, 25, 1e-3f);
}

TEST(MachineScenes, PoleCraneStopsAtItsTiltLimit) {
    FileWorld w("crane_yard");
    w.engine.input.setJoystick("Vertical", 1);
    for (int i = 0; i < 100; ++i) w.engine.runFrame(0.02);
    // deltaAngle turns a reading of 319 into -41, so the limit can be written as a signed tilt.
    EXPECT_NEAR(rk::deltaAngle(0, w.at("/PoleCrane/Pol")->localEulerAngles().x), -41, 1e-3f);
}

// V2 drives the excavator arm, the drill arm and the dumper bed at once, and each must stop at its
// own limit although the stick stays held.
TEST(MachineScenes, OneStickWorksEveryActivePartListeningToIt) {
    FileWorld w("dig_site");
    w.engine.input.setJoystick("V2", 1);
    w.engine.input.setJoystick("V3", -1);
    w.engine.input.setJoystick("H2", 1);
    for (int i = 0; i < 400; ++i) w.engine.runFrame(0.02);
    const float arm = w.at("/Excavator/Arm")->localEulerAngles().x;
    EXPECT_GE(arm, 272.0f);
    EXPECT_LT(arm, 272.5f);
    EXPECT_NEAR(w.at("/Excavator/Arm/Bucket")->localEulerAngles().x, 302, 1e-3f);  // stuck in its band
    const float drill = w.at("/DrillRig/DrillArm")->localEulerAngles().x;
    EXPECT_GE(drill, 272.0f);
    EXPECT_LT(drill, 272.5f);
    const float bed = w.at("/DumpTruck/Bed")->localEulerAngles().x;
    EXPECT_GE(bed, 303.0f);
    EXPECT_LT(bed, 303.5f);
    // 400 frames of the upper part at half a degree.
    EXPECT_NEAR(w.at("/Excavator")->localEulerAngles().y, 200.0f, 1e-2f);
}

TEST(MachineScenes, DrillButtonsAndFanFromTheFile) {
    FileWorld w("dig_site");
    auto* fan = w.at("/Roller/Fan");
    const rk::Quat before = fan->localRotation();
    for (int i = 0; i < 50; ++i) w.engine.runFrame(0.02);
    // 50 frames of 0.02 make one second, so the fan turns 250 degrees. The component's default is
    // 100, which shows that the rate came from the file.
    EXPECT_LT(rk::angle(fan->localRotation(), before * rk::Quat::axisAngle(rk::Vec3::up(), 250)), 0.01f);

    rk::GameObject* rig = w.at("/DrillRig");
    // Called by type and operation name, as an action list does. A wrong name returns false and
    // ends the test here, before the checks below could mislead.
    ASSERT_TRUE(rk::invokeOperation(rig, "drill_activate", "ena", rk::ActionArg{}));
    EXPECT_TRUE(w.at("/DrillRig/DrillOn")->activeSelf());
    EXPECT_FALSE(w.at("/DrillRig/Parked")->activeSelf());
    ASSERT_TRUE(rk::invokeOperation(rig, "drill_activate", "dis", rk::ActionArg{}));
    // Looks at the other object of each pair, so the two presses together cover all four
    // references.
    EXPECT_FALSE(w.at("/DrillRig/DrillBit")->activeSelf());
    EXPECT_TRUE(w.at("/DrillRig/DrillOff")->activeSelf());
}

}  // namespace
