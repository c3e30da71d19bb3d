// A loaded truck driving: a body carrying 182 kinematic gravel pieces inside
// its bed's catcher trigger (level 5's load), against the same truck empty,
// in the same run. The ratio of the two step times is what the held load
// costs the physics step.
//
//     build/release/bench_physics_cargo
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr int kPieces = 182;
double gStepUs[2] = {};  // empty, loaded

std::unique_ptr<rk::Engine> truckScene(int pieces) {
    auto engine = std::make_unique<rk::Engine>();
    engine->log.echo = false;
    rk::installPhysics(*engine);
    engine->buildList = {{"Cargo", [pieces](rk::Engine& e, std::string&) {
                              auto s = std::make_unique<rk::Scene>(e, "Cargo");
                              auto* ground = s->createObject("Ground");
                              ground->setPosition({0, -0.5f, 0});
                              ground->addComponent<rk::BoxCollider>()->size = {400, 1, 400};
                              auto* truck = s->createObject("Truck");
                              truck->setPosition({0, 1, -150});
                              truck->addComponent<rk::RigidBody>()->mass = 8000;
                              truck->addComponent<rk::BoxCollider>()->size = {2.5f, 1.5f, 6};
                              auto* bed = s->createObject("Bed", truck);
                              bed->setLocalPosition({0, 1.5f, -0.5f});
                              auto* catcher = bed->addComponent<rk::BoxCollider>();
                              catcher->isTrigger = true;
                              catcher->size = {2.3f, 1.2f, 4.5f};
                              for (int i = 0; i < pieces; ++i) {
                                  std::string name = "G";
                                  name += std::to_string(i + 1);
                                  auto* p = s->createObject(name, bed);
                                  p->setLocalPosition({-1.0f + 0.33f * float(i % 7), -0.4f + 0.33f * float(i / 91),
                                                       -2.1f + 0.33f * float((i / 7) % 13)});
                                  p->setTag("Bajri");
                                  auto* rb = p->addComponent<rk::RigidBody>();
                                  rb->mass = 5;
                                  rb->isKinematic = true;
                                  p->addComponent<rk::SphereCollider>()->radius = 0.15f;
                              }
                              return s;
                          }}};
    std::string err;
    if (!engine->switchSceneNow(0, err)) return nullptr;
    return engine;
}

void runTruck(benchmark::State& state, int pieces, double& out) {
    auto engine = truckScene(pieces);
    if (!engine) {
        state.SkipWithError("scene did not build");
        return;
    }
    rk::GameObject* truck = engine->scene()->findPath("/Truck");
    auto* body = truck->getComponent<rk::RigidBody>();
    engine->runPhysicsSteps(10);
    int64_t steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Driven at 10 m/s along the yard, brought back before its end.
        body->setVelocity({0, body->velocity().y, 10});
        engine->runPhysicsSteps(1);
        if ((++steps & 511) == 0) {
            state.PauseTiming();
            truck->setPosition({0, 1, -150});
            state.ResumeTiming();
        }
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    out = steps ? us / double(steps) : 0;
    state.counters["pieces"] = pieces;
    state.counters["bodies"] = rk::PhysicsWorld::of(*engine->scene()).bodyCount();
}

void BM_TruckEmpty(benchmark::State& state) { runTruck(state, 0, gStepUs[0]); }
void BM_TruckLoaded(benchmark::State& state) { runTruck(state, kPieces, gStepUs[1]); }

void BM_LoadedOverEmpty(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["empty_us"] = gStepUs[0];
    state.counters["loaded_us"] = gStepUs[1];
    state.counters["loaded_over_empty"] = gStepUs[0] > 0 ? gStepUs[1] / gStepUs[0] : 0;
}

}  // namespace

BENCHMARK(BM_TruckEmpty)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TruckLoaded)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadedOverEmpty)->Iterations(1);

BENCHMARK_MAIN();
