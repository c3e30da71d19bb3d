// A vehicle built in code: a body with the controller and (optionally) four
// wheel meshes, in an engine with or without physics.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "vehicles/vehicle_control.h"

namespace rktest {

// The defaults give a truck with four wheels and no physics, so a test that sets a velocity finds
// it unchanged after stepping.
struct RigOptions {
    bool physics = false;
    bool wheels = true;
    rk::Vec3 gravity{0, -9.81f, 0};
    // Configures the controller (and adds objects) before the scene loads.
    std::function<void(rk::Scene&, rk::GameObject* truck, VehicleControl&)> setup;
};

// By the time the constructor returns the scene is loaded and vc and truck point into it; the
// engine keeps them alive. The build function stored in the engine captures this, so a rig must
// stay where it was built and not be copied or moved.
struct VehicleRig {
    rk::Engine engine;
    VehicleControl* vc = nullptr;
    rk::GameObject* truck = nullptr;

    explicit VehicleRig(RigOptions o = {}) {
        // Stops the printing only; the entries are still recorded, and tests read them.
        engine.log.echo = false;
        // Done before the scene is built.
        if (o.physics) rk::installPhysics(engine);
        // The options are copied into the function because it stays in buildList after the
        // constructor's argument is gone.
        engine.buildList = {{"Rig", [this, o](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Rig");
                                 rk::PhysicsWorld::of(*s).setGravity(o.gravity);
                                 truck = s->createObject("Truck");
                                 truck->setPosition({0, 1, 0});
                                 truck->addComponent<rk::RigidBody>()->mass = 2000;
                                 truck->addComponent<rk::BoxCollider>()->size = {2, 0.8f, 5};
                                 vc = truck->addComponent<VehicleControl>();
                                 vc->controMode = ControlMode::touch;
                                 if (o.wheels) {
                                     // The three arrays share one order, which the tests rely on
                                     // when they index wheels.
                                     const char* names[4] = {"FR", "FL", "BR", "BL"};
                                     const rk::Vec3 at[4] = {{1, -0.5f, 1.8f}, {-1, -0.5f, 1.8f}, {1, -0.5f, -1.6f}, {-1, -0.5f, -1.6f}};
                                     rk::GameObject** slots[4] = {&vc->carWheels.wheels.frontRight, &vc->carWheels.wheels.frontLeft,
                                                                  &vc->carWheels.wheels.backRight, &vc->carWheels.wheels.backLeft};
                                     for (int i = 0; i < 4; ++i) {
                                         auto* w = s->createObject(names[i], truck);
                                         w->setLocalPosition(at[i]);
                                         *slots[i] = w;
                                     }
                                     vc->carWheels.wheels.backWheelDrive = true;
                                 }
                                 // Runs last so that a test can override anything set above, and
                                 // before loading so that the controller's set-up sees the result.
                                 if (o.setup) o.setup(*s, truck, *vc);
                                 return s;
                             }}};
        std::string err;
        // A failed load is recorded without stopping the test, because gtest's fatal assertions
        // return and cannot be used in a constructor. The pointers may then still be null.
        if (!engine.switchSceneNow(0, err)) ADD_FAILURE() << err;
    }
    rk::RigidBody* body() const { return truck->getComponent<rk::RigidBody>(); }
    // The assertion leaves just this helper on failure; the calling test goes on.
    void steps(int n) { ASSERT_TRUE(engine.runPhysicsSteps(n)); }
    bool logged(const std::string& text) const {
        // Matches a whole entry, so a test looking for part of a line has to search the log
        // itself.
        for (auto& e : engine.log.entries())
            if (e == text) return true;
        return false;
    }
};

}  // namespace rktest
