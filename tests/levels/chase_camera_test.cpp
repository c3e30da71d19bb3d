// Every machine's views on the shipped play scene, with the machine parked
// with its back to a hill: whichever way the player turns the chase camera,
// and in the working view, the camera stays above the ground and the chase
// camera keeps its target in sight (before, it sank into the hill and the
// sky showed through the ground). And driven round a corner by the keys, every
// machine ends with its chase camera behind it (before, the camera kept its
// world heading and showed the machine from the side after a turn).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_controls.h"
#include "cameras/mouse_orbit_improved.h"
#include "platform/window/control_bindings.h"
#include "platform/physics/ground_clearance.h"
#include "platform/physics/physics.h"
#include "platform/render/near_camera_fade.h"
#include "platform/render/render_components.h"
#include "support/shipped_level.h"

namespace {

using rk::Vec3;

struct Machine {
    int level;
    const char* machine;  // under /Levels/L<n>
    const char* chase;    // its chase camera
    const char* panel;    // its control panel, with the View button
    const char* work;     // the working view the button shows
    float lift;           // root above the ground when parked
};

const Machine kMachines[] = {
    {1, "Machines/Truck", "Machines/Truck/OrbitCam", "Panels/TruckPanel", "Machines/Truck/CabinCam", 1.1f},
    {2, "Machines/Excavator", "Machines/Excavator/OrbitCam", "Panels/ExcavatorPanel",
     "Machines/Excavator/Upper/BoomCam", 0.9f},
    {3, "Machines/Crane", "Machines/Crane/OrbitCam", "Panels/CranePanel", "Machines/Crane/Arm/JibCam", 1.1f},
    {4, "Machines/DrillRig", "Machines/DrillRig/OrbitCam", "Panels/DrillPanel", "Machines/DrillRig/DrillCam", 1.1f},
    {6, "Machines/Roller", "Machines/Roller/OrbitCam", "Panels/RollerPanel", "Machines/RollerViews/FollowCam",
     1.1f},
    {7, "Machines/Helicopter", "Machines/HeliChaseCam", "Panels/HeliPanel", "Machines/HeliViews/OrbitView", 1.0f},
};

// Flat ground at (52, 80); 8 m to its south a hill rises 13 m within 10 m.
constexpr float kSpotX = 52, kSpotZ = 80;

class ChaseCamera : public ::testing::TestWithParam<Machine> {};

float groundAt(rk::Engine& e, Vec3 p) {
    float h = -1e9f;
    for (auto* t : e.scene()->findAll<rk::Terrain>(true)) h = std::max(h, t->heightAt(p.x, p.z));
    return h;
}

TEST_P(ChaseCamera, StaysAboveTheGroundWithItsBackToAHill) {
    const Machine& m = GetParam();
    rktest::Level L(m.level);
    ASSERT_TRUE(L.ok);
    rk::GameObject* machine = L.at(m.machine);
    rk::GameObject* chase = L.at(m.chase);
    ASSERT_TRUE(machine && chase && machine->activeInScene() && chase->activeInScene());
    const float ground = groundAt(L.engine, {kSpotX, 0, kSpotZ});
    // Facing north, away from the hill: every chase camera starts behind it.
    L.put(machine, {kSpotX, ground + m.lift, kSpotZ}, 0);
    L.seconds(1);
    auto check = [&](rk::GameObject* cam, const std::string& when, bool sight) {
        const Vec3 p = cam->position();
        // The point the camera looks at, as its clearance knows it.
        auto* clear = cam->getComponent<rk::GroundClearance>();
        if (sight) {
            ASSERT_NE(clear, nullptr) << when << ": " << cam->path() << " has no ground clearance";
        }
        const Vec3 pivot = clear && clear->pivot ? clear->pivot->position() : p;
        EXPECT_GE(p.y, groundAt(L.engine, p) + 0.5f) << when << ": the camera is in the ground at " << p.x << ", "
                                                     << p.y << ", " << p.z;
        rk::RaycastHit hit;
        if (sight && rk::lineCast(pivot, p, &hit) && !hit.collider->attachedBody())
            ADD_FAILURE() << when << ": ground between the machine and its camera at " << hit.point.x << ", "
                          << hit.point.y << ", " << hit.point.z << " (camera " << p.x << ", " << p.y << ", " << p.z
                          << "; pivot " << pivot.x << ", " << pivot.y << ", " << pivot.z << "; "
                          << hit.collider->obj().path() << ")";
    };
    check(chase, "parked", true);
    // The player drags the view round a full turn at its lowest pitch (the
    // helicopter's chase camera holds its place behind it instead). On a
    // desktop the orbit camera reads the pointer's movement every frame.
    L.engine.platform = rk::Platform::Other;
    auto& in = L.engine.input;
    in.setEngineAxisOverride("Mouse Y", 1);
    in.setEngineAxisOverride("Mouse X", 0.3f);
    bool sides[4] = {false, false, false, false};  // seen from the south, east, north, west
    for (int f = 0; f < 60; ++f) {
        L.frames(1);
        check(chase, "turning, frame " + std::to_string(f), true);
        const Vec3 d = chase->position() - machine->position();
        sides[std::fabs(d.z) > std::fabs(d.x) ? (d.z < 0 ? 0 : 2) : (d.x > 0 ? 1 : 3)] = true;
    }
    if (chase->getComponent<MouseOrbitImproved>())
        EXPECT_TRUE(sides[0] && sides[1] && sides[2] && sides[3]) << "the chase camera did not go round";
    in.clearEngineAxisOverride("Mouse X");
    in.clearEngineAxisOverride("Mouse Y");

    rk::GameObject* view = L.at(std::string(m.panel) + "/Camera");
    ASSERT_NE(view, nullptr);
    rk::UiSystem::of(L.engine)->press(view);
    L.seconds(2);
    rk::GameObject* work = L.at(m.work);
    ASSERT_TRUE(work && work->activeInScene()) << m.work << " is not shown after View";
    EXPECT_FALSE(chase->activeInScene());
    check(work, "working view", false);
}

// Degrees between `o`'s heading and the way `cam` looks across the ground.
float offHeading(const rk::GameObject* o, const rk::GameObject* cam) {
    const Vec3 f = o->forward(), look = cam->forward();
    return std::fabs(rk::deltaAngle(std::atan2(f.x, f.z) * rk::kRad2Deg, std::atan2(look.x, look.z) * rk::kRad2Deg));
}

TEST_P(ChaseCamera, ComesBehindTheMachineAfterAKeyboardTurn) {
    const Machine& m = GetParam();
    if (std::string(m.machine) == "Machines/Helicopter") GTEST_SKIP() << "flies; its chase camera is SmoothFollow";
    rktest::Level L(m.level);
    ASSERT_TRUE(L.ok);
    rk::ControlBindings keys{L.engine, rk::app::gameControlBindings()};
    L.engine.addSystem(&keys);
    rk::GameObject* machine = L.at(m.machine);
    rk::GameObject* chase = L.at(m.chase);
    ASSERT_TRUE(machine && chase);
    // The excavator's upper part turned to the side, as towards a bin: the
    // view goes with the tracks, which is the way W drives.
    rk::GameObject* upper =
        std::string(m.machine) == "Machines/Excavator" ? L.at(std::string(m.machine) + "/Upper") : nullptr;
    if (upper) upper->setLocalEulerAngles({0, 90, 0});
    L.put(machine, {kSpotX, groundAt(L.engine, {kSpotX, 0, kSpotZ}) + m.lift, kSpotZ}, 0);
    L.seconds(2);
    EXPECT_LT(offHeading(machine, chase), 5) << "behind it at the start";

    // W and D held until the machine faces east, then let go.
    L.engine.input.keyDown("W");
    L.engine.input.keyDown("D");
    float turned = 0;
    for (int f = 0; f < 1500 && turned < 90; ++f) {
        L.frames(1);
        float h = machine->eulerAngles().y;
        turned = h > 180 ? h - 360 : h;
    }
    L.engine.input.keyUp("W");
    L.engine.input.keyUp("D");
    ASSERT_GE(turned, 90) << "the machine did not turn";
    // Within two seconds of the turn the camera is behind it.
    L.seconds(2);
    EXPECT_LT(offHeading(machine, chase), 10) << "the chase camera did not come round behind";
    if (upper) EXPECT_GT(offHeading(upper, chase), 60) << "it followed the upper part, not the tracks";
    L.engine.removeSystem(&keys);
}

// Level 5's truck starts under the hopper and pulls away: the chase camera
// behind it would pass through the hopper's bin, filling the view with its
// inside. Every frame of the pull-away the camera stays outside the bin.
TEST(ChaseCameraScenery, PullingAwayFromUnderTheHopperTheCameraNeverEntersIt) {
    rktest::Level L(5);
    ASSERT_TRUE(L.ok);
    rk::GameObject* bin = L.at("Props/Hopper/Bin");
    rk::GameObject* truck = L.at("Machines/Truck");
    ASSERT_TRUE(bin && truck);
    const Vec3 start = truck->position();
    ASSERT_TRUE(rk::UiSystem::of(L.engine)->down(L.at("Panels/TruckPanel/Gas")));
    float closest = 1e9f;
    for (int i = 0; i < int(4.0f / L.engine.stepLength); ++i) {
        L.frames(1);
        const rk::Camera* cam = rk::Camera::screenView();
        ASSERT_TRUE(cam);
        closest = std::min(closest, rk::NearCameraFade::distanceToBox(cam->obj().position(), bin->position(),
                                                                     bin->rotation(), bin->lossyScale()));
    }
    EXPECT_GT((truck->position() - start).length(), 15) << "the truck did not pull away";
    EXPECT_GT(closest, 0.0f) << "the camera went into the hopper's bin";
}

INSTANTIATE_TEST_SUITE_P(Machines, ChaseCamera, ::testing::ValuesIn(kMachines),
                         [](const auto& info) {
                             std::string n = info.param.machine;
                             return n.substr(n.find('/') + 1);
                         });

}  // namespace
