// One dump truck driving on the test track, headless, through the engine:
// physics steps per second of wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "vehicles/truck_controls.h"
#include "vehicles/vehicle_control.h"

static void BM_TruckOnTestTrack(benchmark::State& state) {
    rk::Engine engine;
    engine.log.echo = false;
    rk::installPhysics(engine);
    rk::SceneFiles files(rk::ScenePaths::roots(RK_SOURCE_DIR_BENCH));
    engine.buildList = {{"TestTrack", [files](rk::Engine& e, std::string& err) { return files.build(e, "TestTrack", err); }}};
    std::string err;
    if (!engine.switchSceneNow(0, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    rk::GameObject* truck = engine.scene()->findPath("/Truck");
    auto* controls = engine.scene()->findPath("/Controls")->getComponent<TruckControls>();
    engine.runPhysicsSteps(10);
    // Full throttle on a wide circle that crosses the hill's foot; brought
    // back to the start should it wander off the track.
    controls->CarAccelForward(1);
    controls->CarSteer(0.35f);
    int64_t steps = 0;
    for (auto _ : state) {
        engine.runPhysicsSteps(1);
        ++steps;
        if ((steps & 1023) == 0) {
            rk::Vec3 p = truck->position();
            if (p.x * p.x + p.z * p.z > 150.0f * 150.0f || p.y < -5) {
                state.PauseTiming();
                truck->setPosition({0, 1, 0});
                truck->setRotation(rk::Quat::identity());
                truck->getComponent<rk::RigidBody>()->setVelocity({});
                state.ResumeTiming();
            }
        }
    }
    state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["speed"] = truck->getComponent<VehicleControl>()->speed;
}
BENCHMARK(BM_TruckOnTestTrack)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
