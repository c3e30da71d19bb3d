// One dump truck driving on the test track, headless, through the engine:
// physics steps per second of wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_file.h"
#include "vehicles/truck_controls.h"
#include "vehicles/vehicle_control.h"

// Times single physics steps of a truck that circles the hill under constant throttle and
// steering. The scene is built, the truck placed and the controls set before the timed loop. Every
// 64th step checks the truck's position and tilt and, with the timer paused, puts it back at the
// start if needed, so the time measured stays that of a truck driving.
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
    // Round the hill on its flank (the hill's top is at (0, 12, 120)),
    // brought back to the start should it wander off.
    const rk::Vec3 start{36, 7, 120};
    const rk::Quat heading = rk::Quat::euler(0, 180, 0);
    truck->setPosition(start);
    truck->setRotation(heading);
    engine.runPhysicsSteps(10);
    controls->CarAccelForward(0.5f);
    controls->CarSteer(1);
    float height = 0;
    int64_t steps = 0;
    int resets = 0;
    for (auto _ : state) {
        engine.runPhysicsSteps(1);
        ++steps;
        // True on steps 64, 128 and so on, which keeps the check out of the cost of most steps.
        if ((steps & 63) == 0) {
            rk::Vec3 p = truck->position();
            height += p.y;
            // Brings the truck back when it is more than 90 units from the hill's axis, below -2,
            // or tilted more than 60 degrees, where the up vector's y falls under 0.5. Comparing
            // squared distances avoids a square root.
            if (p.x * p.x + (p.z - 120) * (p.z - 120) > 90.0f * 90.0f || p.y < -2 || truck->up().y < 0.5f) {
                state.PauseTiming();
                ++resets;
                truck->setPosition(start);
                truck->setRotation(heading);
                // Moving the truck does not stop it, so its speed is cleared as well.
                truck->getComponent<rk::RigidBody>()->setVelocity({});
                state.ResumeTiming();
            }
        }
    }
    state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["resets"] = double(resets);
    // The integer division gives the number of height samples; the added 1 keeps the divisor above
    // zero in runs shorter than 64 steps.
    state.counters["mean height"] = height / double(steps / 64 + 1);
}
BENCHMARK(BM_TruckOnTestTrack)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
