// A dump truck driven with its pedal into a delivery point, through the
// physics and the vehicle controller: what the player sees when the point
// freezes the truck while the controller's parking freeze rewrites the same
// flag every step.
#include <gtest/gtest.h>

#include <filesystem>

#include "cargo/cargodisabler.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "state/shared_data.h"
#include "vehicles/truck_controls.h"
#include "vehicles/vehicle_control.h"

namespace fs = std::filesystem;
using Shared_Data_info::Shared_Data;

TEST(DeliveryDrive, TruckComesToRestAtTheDeliveryPoint) {
    rk::Engine::resetStatics();
    rk::Engine e;
    e.log.echo = false;
    rk::installPhysics(e);
    const fs::path fixtures = fs::path(RK_TEST_FIXTURES) / "play";
    rk::SceneFiles files(rk::ScenePaths::roots(fs::path(RK_TEST_FIXTURES).parent_path().parent_path(), {fixtures}));
    e.buildList = {{"DeliveryRun", [files](rk::Engine& eng, std::string& err) { return files.build(eng, "DeliveryRun", err); }}};
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    rk::Scene& s = *e.scene();
    auto* truck = s.findPath("/Truck")->getComponent<VehicleControl>();
    auto* body = s.findPath("/Truck")->getComponent<rk::RigidBody>();
    auto* controls = s.findPath("/Controls")->getComponent<TruckControls>();
    rk::GameObject* crate = s.findPath("/Truck/Crate");
    const rk::GameObject* point = s.findPath("/Point");
    ASSERT_TRUE(truck && body && controls && crate && point);

    ASSERT_TRUE(e.runPhysicsSteps(25));
    controls->CarAccelForward(1);  // the pedal held down
    int steps = 0;
    float arrivalSpeed = 0;
    while (crate->activeSelf() && steps < 1500) {
        arrivalSpeed = body->velocity().length();
        ASSERT_TRUE(e.runPhysicsSteps(1));
        ++steps;
    }
    ASSERT_FALSE(crate->activeSelf()) << "the truck never reached the point; at z " << s.findPath("/Truck")->position().z;
    EXPECT_GT(arrivalSpeed, 10.0f) << "it arrived driving";
    EXPECT_EQ(truck->accelFwd, 0.0f) << "the point cut the throttle";
    EXPECT_EQ(Shared_Data::objective_changer, 7);
    EXPECT_TRUE(s.findPath("/Delivered")->activeSelf());
    EXPECT_FALSE(s.findPath("/Arrow")->activeSelf());

    // The controller clears the point's freeze at its next step, since the
    // truck's forward camera is on; stopped, with its wheels braked, the
    // truck settles where it was delivered instead of coasting on.
    const rk::Vec3 stoppedAt = s.findPath("/Truck")->position();
    ASSERT_TRUE(e.runPhysicsSteps(1));
    EXPECT_FALSE(body->kinematic()) << "the parking freeze rewrites the flag every step";
    EXPECT_LT(body->velocity().length(), 1.0f) << "stopped at the point, not at its arrival speed";
    ASSERT_TRUE(e.runPhysicsSteps(200));
    EXPECT_LT(body->velocity().length(), 0.05f) << "at rest";
    const rk::Vec3 restAt = s.findPath("/Truck")->position();
    EXPECT_LT((restAt - stoppedAt).length(), 5.0f) << "from z " << stoppedAt.z << " to " << restAt.z;
    // Within the point's reach: its volume is 4 m deep, the truck 6 m long.
    EXPECT_NEAR(restAt.z, point->position().z, 5.0f);
    EXPECT_EQ(Shared_Data::objective_changer, 7) << "delivered once";
}
