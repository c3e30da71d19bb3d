// Per-update cost of the orbit camera, the smooth-follow camera and the
// three stopped arm joints, headless, each against a bare transform write of
// the same kind (the write the update ends in) timed in the same run. The
// "vs_bare" counter is update time over bare-write time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include "cameras/mouse_orbit_improved.h"
#include "cameras/smooth_follow.h"
#include "machines/excavator_arms.h"
#include "platform/core/engine.h"

namespace {

// Large enough that the two clock reads around a batch add next to nothing to the time of one
// update.
constexpr int kUpdates = 100000;

// The scene that all benchmarks in this program share. The raw pointers refer to objects of the
// engine's scene and are filled in by the build function, which runs inside switchSceneNow. That
// function captures `this`, so a Rig must stay where it was constructed.
struct Rig {
    std::unique_ptr<rk::Engine> engine = std::make_unique<rk::Engine>();
    rk::GameObject *truck = nullptr, *point = nullptr;
    rk::GameObject *orbitCam = nullptr, *followCam = nullptr;
    rk::GameObject *arm = nullptr, *bucket = nullptr, *drillArm = nullptr;
    MouseOrbitImproved* orbit = nullptr;
    SmoothFollow* follow = nullptr;
    excavator_hand_rotator* armJoint = nullptr;
    excavator_finger_rotation* bucketJoint = nullptr;
    drill_excavator_hand_rotate* drillJoint = nullptr;

    Rig() {
        engine->log.echo = false;
        engine->buildList = {{"Bench", [this](rk::Engine& e, std::string&) {
                                  auto s = std::make_unique<rk::Scene>(e, "Bench");
                                  truck = s->createObject("Truck");
                                  point = s->createObject("CamTarget", truck);
                                  point->setLocalPosition({0, 2, 0});
                                  orbitCam = s->createObject("OrbitCamera");
                                  orbit = orbitCam->addComponent<MouseOrbitImproved>();
                                  orbit->PlayerCamTarget = point;
                                  auto marker = [&](const char* n, rk::Vec3 p) {
                                      auto* m = s->createObject(n);
                                      m->setPosition(p);
                                      return m;
                                  };
                                  // The four markers span 0 to 1280 in x and 0 to 720 in y; both
                                  // touch points used below, (600, 300) and (610, 302), lie within
                                  // that range.
                                  orbit->mix = marker("L", {0, 0, 0});
                                  orbit->miy = marker("B", {0, 0, 0});
                                  orbit->max = marker("R", {1280, 0, 0});
                                  orbit->may = marker("T", {0, 720, 0});
                                  followCam = s->createObject("FollowCamera");
                                  followCam->setPosition({0, 5, -10});
                                  follow = followCam->addComponent<SmoothFollow>();
                                  follow->target = truck;
                                  follow->rotationDamping = 3;
                                  follow->heightDamping = 2;
                                  auto* excavator = s->createObject("Excavator");
                                  arm = s->createObject("Arm", excavator);
                                  armJoint = arm->addComponent<excavator_hand_rotator>();
                                  bucket = s->createObject("Bucket", arm);
                                  bucketJoint = bucket->addComponent<excavator_finger_rotation>();
                                  drillArm = s->createObject("DrillArm");
                                  // An x angle of 300 degrees is the same pose as -60.
                                  drillArm->setLocalEulerAngles({300, 0, 0});
                                  drillJoint = drillArm->addComponent<drill_excavator_hand_rotate>();
                                  return s;
                              }}};
        std::string err;
        engine->switchSceneNow(0, err);
        engine->runFrame(0.02);  // starts; the frame time is now 0.02
        // One free finger dragging: the orbit camera's full touch path.
        engine->input.touchBegin(0, {600, 300});
        engine->runFrame(0.02);
        engine->input.touchMove(0, {610, 302});
        engine->runFrame(0.02);
        engine->setTimeScale(1);
    }
};

Rig& rig() {
    // Built on the first call, not at program start. Since one instance serves every benchmark,
    // whatever one of them changes is still there for the next, which is why the joint benchmarks
    // centre their stick when they finish.
    static Rig r;
    return r;
}

// Both the update and the bare write go through the same std::function call and loop, so that
// overhead is in both times. It pulls their ratio slightly towards 1.
double secondsFor(const std::function<void(int)>& body) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdates; ++i) body(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs `update` kUpdates times per benchmark iteration, and `bare` as many
// times alongside for the ratio.
void measure(benchmark::State& st, const std::function<void(int)>& update, const std::function<void(int)>& bare) {
    double updates = 0, bares = 0;
    for (auto _ : st) {
        updates += secondsFor(update);
        // Keeps the bare writes out of the time the library reports; secondsFor still measures
        // them with its own clock. Running the two batches in turn spreads slow spells of the
        // machine over both sums.
        st.PauseTiming();
        bares += secondsFor(bare);
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * kUpdates);
    // Each sum covers iterations times kUpdates calls. With 10 iterations that is a million, so a
    // total of 0.02 s comes out as 20 ns per update.
    st.counters["ns_per_update"] = updates * 1e9 / double(st.iterations() * kUpdates);
    st.counters["ns_per_bare_write"] = bares * 1e9 / double(st.iterations() * kUpdates);
    st.counters["vs_bare"] = updates / bares;
}

void BM_OrbitCamera(benchmark::State& st) {
    Rig& r = rig();
    r.engine->platform = rk::Platform::Phone;
    measure(
        st,
        [&](int i) {
            // The camera target is a child of the truck, so moving the truck gives the camera a
            // new target position on each update. The bare body makes the same move, which puts
            // its cost on both sides.
            r.truck->setPosition({float(i % 100), 0, 0});
            r.orbit->onAfterFrame();
        },
        [&](int i) {
            r.truck->setPosition({float(i % 100), 0, 0});
            // The bare equivalent of an orbit pose: turn by pitch 10 and a changing yaw, then
            // stand 5 units behind the target along the turned z axis.
            const rk::Quat q = rk::Quat::euler(10, float(i % 360), 0);
            r.orbitCam->setRotation(q);
            r.orbitCam->setPosition(q * rk::Vec3{0, 0, -5} + r.point->position());
        });
}
BENCHMARK(BM_OrbitCamera)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SmoothFollow(benchmark::State& st) {
    Rig& r = rig();
    measure(
        st,
        [&](int i) {
            // One degree more per update, wrapping at 360, so the camera has a new heading to
            // follow each time.
            r.truck->setEulerAngles({0, float(i % 360), 0});
            r.follow->onAfterFrame();
        },
        [&](int i) {
            r.truck->setEulerAngles({0, float(i % 360), 0});
            // Subtracting (0, -5, 10) puts the camera 5 above and 10 behind in world axes. The
            // position has to be set before lookAt, because the viewing direction depends on it.
            r.followCam->setPosition(r.truck->position() - rk::Vec3{0, -5, 10});
            r.followCam->lookAt(r.truck->position());
        });
}
BENCHMARK(BM_SmoothFollow)->Iterations(10)->Unit(benchmark::kMillisecond);

// The stick flips every 50 updates, so the joint swings within its arc and
// every update turns it; one in a few hundred ends on a refused step.
template <class Joint>
void jointBench(benchmark::State& st, const char* axis, Joint* Rig::*joint, rk::GameObject* Rig::*part) {
    // The joint and its part are picked from the rig through member pointers and resolved once
    // here, so the lookup is not part of the timed work.
    Rig& r = rig();
    Joint* j = r.*joint;
    rk::GameObject* o = r.*part;
    measure(
        st,
        [&](int i) {
            // Updates 0 to 49 push one way, 50 to 99 the other. A batch of 100000 holds 2000 such
            // blocks, an even number, so both directions get the same share of updates.
            if (i % 50 == 0) r.engine->input.setJoystick(axis, (i / 50) % 2 ? -1.0f : 1.0f);
            j->onFrame();
        },
        [&](int i) {
            if (i % 50 == 0) r.engine->input.setJoystick(axis, (i / 50) % 2 ? -1.0f : 1.0f);
            // Fifty turns of -0.5 add up to -25 and the next fifty undo them, so the part ends a
            // bare batch about where it began.
            o->rotate(rk::Vec3::right(), (i / 50) % 2 ? 0.5f : -0.5f);
        });
    // The arm and the drill both read "V2" from the shared engine, so a stick left pushed would
    // carry over into the next benchmark.
    r.engine->input.setJoystick(axis, 0);
}

void BM_ExcavatorArmJoint(benchmark::State& st) {
    jointBench<excavator_hand_rotator>(st, "V2", &Rig::armJoint, &Rig::arm);
}
BENCHMARK(BM_ExcavatorArmJoint)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ExcavatorBucketJoint(benchmark::State& st) {
    jointBench<excavator_finger_rotation>(st, "V3", &Rig::bucketJoint, &Rig::bucket);
}
BENCHMARK(BM_ExcavatorBucketJoint)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DrillArmJoint(benchmark::State& st) {
    jointBench<drill_excavator_hand_rotate>(st, "V2", &Rig::drillJoint, &Rig::drillArm);
}
BENCHMARK(BM_DrillArmJoint)->Iterations(10)->Unit(benchmark::kMillisecond);

// A joint held against its stop: every update is a refused step.
void BM_ArmJointAgainstItsStop(benchmark::State& st) {
    Rig& r = rig();
    // The pose is set before the stick is pushed. The bare body writes this same angle, so after
    // each bare batch the arm is back at exactly this pose.
    r.arm->setLocalEulerAngles({272.2f, 0, 0});
    r.engine->input.setJoystick("V2", 1);
    measure(
        st, [&](int) { r.armJoint->onFrame(); },
        [&](int) { r.arm->setLocalEulerAngles({272.2f, 0, 0}); });
    r.engine->input.setJoystick("V2", 0);
    // Takes the shared arm away from its stop, so that a benchmark run later does not begin there.
    r.arm->setLocalEulerAngles({0, 0, 0});
}
BENCHMARK(BM_ArmJointAgainstItsStop)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
