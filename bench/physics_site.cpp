// A busy construction site: 9 vehicles on 4 wheel colliders each, 125 loose
// gravel pieces and 40 rocks on a heightfield. The same bodies are stepped
// through the engine layer (components, scene sync, wheel colliders, events)
// and by Bullet alone (its own ray-cast vehicles), in the same run; the
// ratio of the two step times is the layer's cost.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {

// Steps run before timing in both benchmarks, so that the first fall and the first contacts are
// not measured. In the Bullet run 100 steps of 0.02 s make 2 s of simulated time.
constexpr int kWarmUp = 100;
// A fixed count makes both benchmarks time the same stretch of the simulation; the cost of a step
// changes as the vehicles move and the heap spreads.
constexpr int kSteps = 3000;
// The terrain's low corner. Its 200 by 200 area then runs from -100 to 100 on both axes, centred
// on the world origin.
const rk::Vec3 kCorner{-100, 0, -100};

// The starting layout both benchmarks read, so that they place the same bodies at the same
// heights, sizes and masses.
struct Site {
    rk::Terrain terrain;  // the generator only; the engine run makes its own
    struct Piece {
        rk::Vec3 at;
        float half;  // half size (gravel boxes) or radius (rocks)
        float mass;
        bool sphere;
    };
    std::vector<rk::Vec3> vehicles;
    std::vector<Piece> pieces;

    Site() {
        // Has to come first: every height looked up below depends on these settings.
        configure(terrain);
        // heightAt takes coordinates measured from the terrain's corner, so a world x of 25 is
        // looked up at 125. The corner's own height is added back to give a world height.
        auto ground = [&](float x, float z) { return terrain.heightAt(x - kCorner.x, z - kCorner.z) + kCorner.y; };
        for (int i = 0; i < 9; ++i) {
            // A 3 by 3 grid, 12 apart. Vehicle 5 has column 2 and row 1, which gives x = 12 and z
            // = 0.
            float x = float(i % 3 - 1) * 12, z = float(i / 3 - 1) * 12;
            // A wheel mounted at -0.4 with 0.2 of suspension and a radius of 0.4 reaches 1.0 below
            // the chassis centre, so on level ground the vehicle starts 0.2 clear and drops onto
            // its wheels.
            vehicles.push_back({x, ground(x, z) + 1.2f, z});
        }
        for (int i = 0; i < 125; ++i) {  // a 5 × 5 × 5 heap
            // The index is split into column, row and layer. Piece 67 is column 2, row 3, layer 2,
            // so it starts at x = 25.6, z = 25.9 and 0.9 above the ground. The boxes are 0.24 wide
            // and 0.3 apart, so neighbours do not overlap at the start.
            float x = 25 + float(i % 5) * 0.3f, z = 25 + float((i / 5) % 5) * 0.3f;
            pieces.push_back({{x, ground(x, z) + 0.3f + float(i / 25) * 0.3f, z}, 0.12f, 2, false});
        }
        for (int i = 0; i < 40; ++i) {
            float x = -30 + float(i % 8) * 2, z = -30 + float(i / 8) * 2;
            pieces.push_back({{x, ground(x, z) + 1.0f, z}, 0.35f, 80, true});
        }
    }
    // Used for the generator in Site and for the engine's own terrain component. Changing the
    // settings here keeps the two grounds alike; changing them in one place only would make the
    // comparison meaningless.
    static void configure(rk::Terrain& t) {
        t.size = {200, 16, 200};
        t.resolution = 65;
        t.generator = "hills";
        t.seed = 2;
    }
};

const Site& site() {
    static Site s;
    return s;
}

void BM_SiteEngineLayer(benchmark::State& state) {
    rk::Engine engine;
    engine.log.echo = false;
    // Comes before the scene switch, so physics is in place when the scene's bodies and colliders
    // are created.
    rk::installPhysics(engine);
    engine.buildList = {{"Site", [](rk::Engine& e, std::string&) {
                             // The qualified name is needed, because the local variable `site`
                             // already hides the function within its own initialiser.
                             const Site& site = ::site();
                             auto s = std::make_unique<rk::Scene>(e, "Site");
                             auto* land = s->createObject("Land");
                             land->setPosition(kCorner);
                             Site::configure(*land->addComponent<rk::Terrain>());
                             for (size_t i = 0; i < site.vehicles.size(); ++i) {
                                 auto* v = s->createObject("Vehicle" + std::to_string(i));
                                 v->setPosition(site.vehicles[i]);
                                 v->addComponent<rk::RigidBody>()->mass = 1500;
                                 v->addComponent<rk::BoxCollider>()->size = {2, 1, 4.5f};
                                 for (int w = 0; w < 4; ++w) {
                                     auto* m = s->createObject("Wheel", v);
                                     // Odd wheels sit at x = -0.9 and even ones at 0.9; wheels 0
                                     // and 1 are at z = 1.6, wheels 2 and 3 at -1.6. The Bullet
                                     // run uses the same expressions, and in both runs the pair at
                                     // -1.6 is the driven one.
                                     m->setLocalPosition({w % 2 ? -0.9f : 0.9f, -0.4f, w < 2 ? 1.6f : -1.6f});
                                     auto* wc = m->addComponent<rk::WheelCollider>();
                                     wc->radius = 0.4f;
                                     wc->suspensionDistance = 0.2f;
                                     wc->spring = 25000;
                                     wc->damper = 1500;
                                     if (w >= 2) wc->motorTorque = 400;
                                 }
                             }
                             for (size_t i = 0; i < site.pieces.size(); ++i) {
                                 const auto& p = site.pieces[i];
                                 auto* o = s->createObject(p.sphere ? "Rock" : "Gravel");
                                 o->setPosition(p.at);
                                 o->addComponent<rk::RigidBody>()->mass = p.mass;
                                 if (p.sphere) o->addComponent<rk::SphereCollider>()->radius = p.half;
                                 else o->addComponent<rk::BoxCollider>()->size = {2 * p.half, 2 * p.half, 2 * p.half};
                             }
                             return s;
                         }}};
    std::string err;
    if (!engine.switchSceneNow(0, err)) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return has to follow.
        state.SkipWithError(err.c_str());
        return;
    }
    engine.runPhysicsSteps(kWarmUp);
    for (auto _ : state) engine.runPhysicsSteps(1);
    state.counters["bodies"] = rk::PhysicsWorld::of(*engine.scene()).bodyCount();
}

void BM_SiteBulletAlone(benchmark::State& state) {
    const Site& site = ::site();
    // The world keeps pointers to these four objects. Locals are destroyed in reverse order, so
    // declaring them first lets them outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 10;
    // With this bit cleared the solver does not shuffle its constraints, so the order of work does
    // not depend on random numbers.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;

    // The same heightfield.
    const auto& smp = site.terrain.samples();
    const int res = site.terrain.resolution;
    // Samples multiplied by the terrain's height give world units. The heightfield shape keeps a
    // pointer to this buffer instead of copying it, so the vector must stay alive and unchanged as
    // long as the shape is in use.
    std::vector<float> heights(smp.size());
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < smp.size(); ++i) {
        heights[i] = smp[i] * site.terrain.size.y;
        lo = std::min(lo, heights[i]);
        hi = std::max(hi, heights[i]);
    }
    btHeightfieldTerrainShape field(res, res, heights.data(), lo, hi, 1, false);
    // 65 samples along a side enclose 64 cells, so the spacing is 200 / 64 = 3.125.
    const float dx = site.terrain.size.x / float(res - 1), dz = site.terrain.size.z / float(res - 1);
    field.setLocalScaling(btVector3(dx, 1, dz));
    btCollisionObject land;
    land.setCollisionShape(&field);
    // Bullet centres a heightfield on the middle of its area and of its height range, while
    // kCorner names a corner. The origin is therefore moved by half the extent, -100 + 3.125 * 64
    // / 2 = 0 in x, and by the middle height. The corner's y is 0 and does not enter the sum.
    land.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                       btVector3(kCorner.x + dx * float(res - 1) / 2, (lo + hi) / 2, kCorner.z + dz * float(res - 1) / 2)));
    // The ground is in the static group and collides with everything except other static objects.
    world.addCollisionObject(&land, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    // Bullet holds plain pointers to shapes and bodies, so these vectors own them. Each element is
    // allocated separately and keeps its address when a vector grows.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto addBody = [&](btCollisionShape* shape, float mass, rk::Vec3 at) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        // A body at rest would otherwise fall asleep and drop out of the step's cost.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    btRaycastVehicle::btVehicleTuning tuning;
    btDefaultVehicleRaycaster raycaster(&world);
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    // Bullet takes half extents, so this is the engine run's 2 by 1 by 4.5 chassis. All nine
    // vehicles share it: no other shape is added until their loop is done, so shapes.back() keeps
    // referring to it.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.5f, 2.25f)));
    for (auto at : site.vehicles) {
        btRigidBody* chassis = addBody(shapes.back().get(), 1500, at);
        auto v = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
        v->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w)
            v->addWheel(btVector3(w % 2 ? -0.9f : 0.9f, -0.4f, w < 2 ? 1.6f : -1.6f), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                        0.2f, 0.4f, tuning, w < 2);
        // A force of 1000 at the rim matches the engine run's motor torque of 400 on a wheel of
        // radius 0.4.
        for (int w = 2; w < 4; ++w) v->applyEngineForce(1000, w);
        // As an action the vehicle is updated by the world within each step, so its ray casts are
        // part of the measured time.
        world.addAction(v.get());
        vehicles.push_back(std::move(v));
    }
    for (const auto& p : site.pieces) {
        if (p.sphere) shapes.push_back(std::make_unique<btSphereShape>(p.half));
        else shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.half, p.half, p.half)));
        addBody(shapes.back().get(), p.mass, p.at);
    }
    // With zero substeps allowed, Bullet takes the given time as one variable step, so each call
    // does exactly one step of 0.02 s.
    for (int i = 0; i < kWarmUp; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    for (auto _ : state) world.stepSimulation(0.02f, 0, 0.02f);
    // 9 vehicles, 125 gravel pieces and 40 rocks make 174. The ground is a plain collision object
    // and is not counted.
    state.counters["bodies"] = double(bodies.size());

    // The world still points at all of these, and its destructor goes through the objects left in
    // it. They must be taken out before the vectors, declared later and so destroyed earlier, free
    // them.
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&land);
}

}  // namespace

BENCHMARK(BM_SiteEngineLayer)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(3);
BENCHMARK(BM_SiteBulletAlone)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(3);

BENCHMARK_MAIN();
