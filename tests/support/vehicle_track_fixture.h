// The dump truck prefab on the test track, loaded from the scene files and
// driven through the physics.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "vehicles/truck_controls.h"
#include "vehicles/vehicle_control.h"

namespace rktest {

inline std::filesystem::path repoDir() { return std::filesystem::path(RK_TEST_FIXTURES).parent_path().parent_path(); }

struct TestTrack {
    rk::Engine engine;
    VehicleControl* truck = nullptr;
    TruckControls* controls = nullptr;

    TestTrack() {
        rk::installPhysics(engine);
        engine.log.echo = false;
        rk::SceneFiles files(rk::ScenePaths::roots(repoDir()));
        engine.buildList = {{"TestTrack", [files](rk::Engine& e, std::string& err) { return files.build(e, "TestTrack", err); }}};
        std::string err;
        if (!engine.switchSceneNow(0, err)) {
            ADD_FAILURE() << err;
            return;
        }
        truck = find("/Truck")->getComponent<VehicleControl>();
        controls = find("/Controls")->getComponent<TruckControls>();
    }
    rk::GameObject* find(const std::string& path) const { return engine.scene()->findPath(path); }
    rk::GameObject* body() const { return truck->gameObject(); }
    rk::RigidBody* rigidBody() const { return body()->getComponent<rk::RigidBody>(); }
    rk::WheelCollider* wheel(int i) const { return truck->wheels[size_t(i)].collider; }
    // Runs steps, calling `each` after every one (it may fail the test).
    template <class F>
    void steps(int n, F each) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(engine.runPhysicsSteps(1));
            each();
        }
    }
    void steps(int n) {
        ASSERT_TRUE(engine.runPhysicsSteps(n));
    }
};

}  // namespace rktest
