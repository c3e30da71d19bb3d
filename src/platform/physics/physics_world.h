// The physics world of one scene (a scene extension) and the engine system
// that steps it. Each engine physics step:
//   1. joins and leaves bodies and colliders whose activity changed (in load
//      order), moves bodies whose objects were written, applies field writes
//   2. steps the wheel colliders (ray casts, suspension, tyres)
//   3. one Bullet step of the step length (fixed solver iterations)
//   4. writes the simulated poses of dynamic bodies back to their objects
//   5. compares the touching collider pairs with the last step's and queues
//      trigger enter/leave and collision enter/stay moments
// and after the engine's start sweep dispatches the queued moments in the
// receiving component's load order, then the other collider's.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace rk {

class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of a scene, made on first use.
    static PhysicsWorld& of(Scene& scene);
    static PhysicsWorld* find(const Scene& scene) { return scene.extension<PhysicsWorld>(); }

    Scene& scene() const { return scene_; }
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    int solverIterations() const;

    // Whether colliders on these layers touch (default: every pair does).
    // A body with several colliders uses its first collider's layer.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    void step(float dt);
    void dispatch();

    bool lineCast(Vec3 a, Vec3 b, RaycastHit* hit);
    // Brings the Bullet world up to date with the scene (done before every
    // step and cast; exposed for tools and tests).
    void prepare();

    int64_t stepCount() const { return steps_; }
    int bodyCount() const;      // bodies in the simulation
    int colliderCount() const;  // working colliders

    struct Bt;
    Bt& bt() { return *bt_; }

private:
    Scene& scene_;
    Vec3 gravity_{0, -9.81f, 0};
    int64_t steps_ = 0;
    std::unique_ptr<Bt> bt_;
};

class PhysicsSystem : public EngineSystem {
public:
    void simulate(Scene& scene, float stepLength) override;
    void dispatchPhysicsEvents(Scene& scene) override;
};

}  // namespace rk
