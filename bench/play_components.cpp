// The level-play, vehicle-panel and cargo components' own cost in a physics
// step: a busy play scene (125 gravel pieces riding in a moving truck bed,
// 40 rocks on the ground, ten trigger volumes of every cargo and checkpoint
// kind, ten landing surfaces, and every play-screen component working)
// against the same scene with those components left out. Both run in one
// process; the summary line gives the difference. The paired benchmark
// steps the two scenes in turn, each engine on its own thread (an engine
// belongs to the thread that made it), so that load from elsewhere on the
// machine falls on both alike.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "cargo/addrocks.h"
#include "cargo/bajri.h"
#include "cargo/bajri_dropper.h"
#include "cargo/cargodisabler.h"
#include "cargo/droprockcount.h"
#include "cargo/magnetattacher.h"
#include "cargo/pickrocker.h"
#include "cargo/rendrerenable.h"
#include "cargo/rockdisabler.h"
#include "cargo/rockdump.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "play/animatearrow.h"
#include "play/challange_canvas.h"
#include "play/destination_pointer.h"
#include "play/destination_reached.h"
#include "play/game_over_script.h"
#include "play/game_play_script.h"
#include "play/healthscript.h"
#include "play/level_object_loader.h"
#include "play/moneyscript.h"
#include "play/mountain_enter.h"
#include "play/objective_changer.h"
#include "play/objectiveselection.h"
#include "play/score_increaser.h"
#include "play/timedecreaser.h"
#include "play/timepauser.h"
#include "state/pref_keys.h"
#include "vehicles/onactive.h"
#include "vehicles/shift_controller.h"
#include "vehicles/vehicle_manager.h"

namespace {

// Also the number of children the bed must have when the scene is checked before timing, so
// anything else parented to the bed would fail that check.
constexpr int kGravel = 125;
constexpr int kRocks = 40;
constexpr int kTriggersPerKind = 10;

// Drives the carrier back and forth so the carried gravel really travels;
// part of both scenes.
struct CarrierDriver : rk::Component {
    int step = 0;
    void onPhysicsStep() override {
        // Steps 0 to 199 move the carrier 0.01 each, 2 units in all, and the next 200 bring it
        // back. It never strays far, however long the benchmark runs.
        const float dx = (step++ / 200) % 2 == 0 ? 0.01f : -0.01f;
        gameObject()->setPosition(gameObject()->position() + rk::Vec3(dx, 0, 0));
    }
};

rk::GameObject* make(rk::Scene& s, const std::string& name, rk::GameObject* parent = nullptr, bool active = true) {
    auto* o = s.createObject(name, parent);
    // Set before the caller adds components, so those of an object made inactive are added while
    // it is already off.
    o->setActive(active);
    return o;
}

rk::BoxCollider* box(rk::GameObject* o, rk::Vec3 size, bool trigger) {
    auto* c = o->addComponent<rk::BoxCollider>();
    // The full size, not half of it: the ground below is 1 thick, centred at -0.5, and so has its
    // top at 0.
    c->size = size;
    c->isTrigger = trigger;
    return c;
}

rk::UiText* text(rk::Scene& s, const std::string& name, rk::GameObject* parent) {
    return make(s, name, parent)->addComponent<rk::UiText>();
}

// A trigger volume out of everyone's way, at grid cell i of a row.
rk::GameObject* volume(rk::Scene& s, const std::string& name, int row, int i, bool trigger = true) {
    auto* o = make(s, name);
    // Cells are 12 apart and the boxes 4 wide, so neighbours have 8 between them. Twelve rows of
    // ten reach from -150 to -42 in x and to -18 in z, clear of the truck near the origin and of
    // the rocks from z = 40 on. At height 1, a box 2 high stands on the ground.
    o->setPosition({-150.0f + 12.0f * float(i), 1, -150.0f + 12.0f * float(row)});
    box(o, {4, 2, 4}, trigger);
    return o;
}

// Builds the same bodies, colliders and interface objects whatever `components` says. The flag
// decides on the components under test, with the few objects and engine components that only they
// need, so the difference between the two scenes is their cost. Anything new that belongs to the
// surroundings must go where both scenes get it.
void buildPlayScene(rk::Scene& s, bool components) {
    auto* ground = make(s, "Ground");
    ground->setPosition({0, -0.5f, 0});
    box(ground, {400, 1, 400}, false);

    // The truck and its bed, with the gravel it carries: kinematic pieces
    // children of the bed, as a carrier leaves them.
    auto* truck = make(s, "Truck");
    truck->setPosition({0, 1, 0});
    auto* truckBody = truck->addComponent<rk::RigidBody>();
    // The body is moved by CarrierDriver and not by forces, so both scenes carry the gravel along
    // the same path.
    truckBody->isKinematic = true;
    box(truck, {3, 1, 6}, false);
    truck->addComponent<CarrierDriver>();
    auto* bed = make(s, "Bed", truck);
    bed->setLocalPosition({0, 2, 0});
    box(bed, {3, 3, 6}, true);
    if (components) bed->addComponent<Bajri>();
    for (int i = 0; i < kGravel; ++i) {
        auto* g = make(s, "Gravel" + std::to_string(i), bed);
        g->setTag("Bajri");
        // The index is split into column, layer and row. Piece 67 is column 2, layer 2, row 3 and
        // sits at (-0.2, -0.2, -1.0). All 125 positions lie inside the bed's 3 by 3 by 6 trigger,
        // and the 0.3 cubes are at least 0.4 apart, so they do not overlap.
        g->setLocalPosition({-1.2f + 0.5f * float(i % 5), -1.0f + 0.4f * float(i / 25), -2.5f + 0.5f * float(i / 5 % 5)});
        auto* b = g->addComponent<rk::RigidBody>();
        b->isKinematic = true;
        b->mass = 5;
        box(g, {0.3f, 0.3f, 0.3f}, false);
    }

    // Loose rocks resting on the ground.
    for (int i = 0; i < kRocks; ++i) {
        auto* r = make(s, "Rock" + std::to_string(i));
        r->setTag("rock");
        // Two rows of twenty, 3 apart. A radius of 0.5 at height 0.5 means the rocks start out
        // touching the ground.
        r->setPosition({-60.0f + 3.0f * float(i % 20), 0.5f, 40.0f + 3.0f * float(i / 20)});
        r->addComponent<rk::RigidBody>()->mass = 50;
        r->addComponent<rk::SphereCollider>()->radius = 0.5f;
    }

    // Ten volumes of every kind of this issue, and ten landing surfaces.
    auto* models = make(s, "Models", nullptr, false);
    for (int i = 0; i < kTriggersPerKind; ++i) {
        const std::string n = std::to_string(i);
        rk::GameObject* v[12];
        // Kinds 0 to 10 are triggers; kind 11 is solid, as a landing surface must stop what falls
        // on it. The indices have to agree with the assignments below.
        for (int k = 0; k < 12; ++k) v[k] = volume(s, "V" + std::to_string(k) + "_" + n, k, i, k != 11);
        auto* m = make(s, "M" + n, models);
        // Comes after the volumes and the model are made, so the scene without the components has
        // the same colliders for the physics to process.
        if (!components) continue;
        v[0]->addComponent<destination_reached>()->point = 3;
        auto* me = v[1]->addComponent<mountain_enter>();
        me->mountcanvas = me->mounttransport = me->camera = me->Disable = m;
        v[2]->addComponent<pickrocker>()->OBJ1 = m;
        auto* ar = v[3]->addComponent<addrocks>();
        ar->OBJ1 = ar->OBJ2 = ar->OBJ3 = m;
        v[4]->addComponent<rockdump>()->Enable = {m, m, m};
        v[5]->addComponent<Bajri>();
        v[6]->addComponent<Bajri_Dropper>();
        v[7]->addComponent<rockdisabler>();
        v[8]->addComponent<magnetattacher>()->boom = m;
        v[9]->addComponent<cargodisabler>()->Enable = {m};
        v[10]->addComponent<rk::Renderer>()->setEnabled(false);
        v[10]->addComponent<rendrerenable>();
        v[11]->addComponent<rk::AudioSource>();
        v[11]->addComponent<droprockcount>()->dropcount = 1000;
    }

    // The play screen.
    auto* ui = make(s, "UI");
    // Starts inactive. The check before timing in BM_PlayStep expects it to be active by then,
    // which shows that the components have really been at work.
    auto* objective = make(s, "Objective", ui, false);
    auto* pause = make(s, "Pause", ui, false);
    auto* controls = make(s, "Controls", ui);
    auto* slide = make(s, "Slide", ui);
    slide->setLocalPosition({759, 0, 0});
    auto* upper = text(s, "Upper", objective);
    auto* lower = text(s, "Lower", objective);
    auto* hearts = make(s, "Hearts", ui);
    auto* h1 = make(s, "H1", hearts);
    auto* h2 = make(s, "H2", hearts);
    auto* h3 = make(s, "H3", hearts);
    auto* defeat = make(s, "Defeat", ui, false);
    auto* score = text(s, "Score", ui);
    auto* money = text(s, "Money", ui);
    auto* clock = make(s, "Clock", ui);
    clock->addComponent<rk::UiText>();
    auto* countdown = text(s, "Countdown", ui);
    auto* animated = make(s, "Animated", ui);
    animated->addComponent<rk::Animator>();
    auto* complete = make(s, "Complete", ui);
    // A child of the truck and not of the bed, so the bed's child count stays equal to kGravel.
    auto* cabinCam = make(s, "CabinCam", truck, false);
    truck->addComponent<rk::Renderer>();
    std::vector<rk::GameObject*> lists[4];
    // Lengths of the Cams, Vehicles, Canvas and Objective lists, in the order they are handed to
    // Objective_Changer below. Only the first entry of each list starts active.
    const int sizes[4] = {2, 9, 11, 11};
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < sizes[l]; ++i) lists[l].push_back(make(s, "L" + std::to_string(l) + "_" + std::to_string(i), ui, i == 0));
    auto* arrows = make(s, "Arrows", ui);
    // The arrows are fetched again by child index further down, so nothing else should be added
    // under this parent ahead of them.
    for (int i = 0; i < kTriggersPerKind; ++i) make(s, "Arrow" + std::to_string(i), arrows);
    (void)cabinCam;
    // What stands above is common to both scenes; the objects made from here on exist to hold a
    // component under test and are left out with it.
    if (!components) return;

    auto* stages = make(s, "Stages")->addComponent<Objective_Changer>();
    stages->Cams = lists[0];
    stages->Vehicles = lists[1];
    stages->Canvas = lists[2];
    stages->Objective = lists[3];
    auto* screen = make(s, "Screen", ui)->addComponent<GamePlayScript>();
    screen->Objective = objective;
    screen->Pause = pause;
    screen->TextUpper = upper;
    screen->TextLower = lower;
    screen->canvas = controls;
    screen->slide = slide;
    auto* brief = make(s, "Briefing", ui)->addComponent<objectiveselection>();
    // The same level number as the loader's below and the preference playEngine stores; the three
    // should be changed together.
    brief->level = 1;
    brief->uppertext = "Drive the truck";
    brief->lowertext = "to the yard";
    brief->TXT1 = text(s, "B1", brief->gameObject());
    brief->TXT2 = text(s, "B2", brief->gameObject());
    make(s, "Loader", ui)->addComponent<level_object_loader>()->level = 1;
    auto* levelEnd = make(s, "LevelEnd", ui)->addComponent<GameOverScript>();
    levelEnd->pause = levelEnd->help = levelEnd->help1 = levelEnd->Feedback = pause;
    auto* challenge = make(s, "Challenge", ui)->addComponent<challange_canvas>();
    challenge->time = 100000;
    challenge->realtime = clock;
    challenge->Defeat = defeat;
    auto* timer = make(s, "Timer", ui)->addComponent<timedecreaser>();
    timer->txt = countdown;
    timer->Levelfailed = defeat;
    auto* freeze = make(s, "Freeze", ui)->addComponent<timepauser>();
    freeze->obj = animated;
    freeze->animations = true;  // an animated panel: time keeps running
    auto* health = make(s, "Health", ui)->addComponent<healthscript>();
    health->H1 = h1;
    health->H2 = h2;
    health->H3 = h3;
    health->Defeat = defeat;
    make(s, "MoneyShow", ui)->addComponent<moneyscript>()->text = money;
    make(s, "ScoreShow", ui)->addComponent<score_increaser>()->txt = score;
    for (int i = 0; i < kTriggersPerKind; ++i) {
        rk::GameObject* arrow = arrows->child(i);
        arrow->addComponent<animatearrow>();
        arrow->addComponent<destination_pointer>()->target_location = truck;
    }
    auto* manager = make(s, "Manager", ui)->addComponent<VehicleManager>();
    manager->Camera_External = lists[0][0];
    // One truck fills all three places, so the list is complete without adding more bodies to the
    // simulation.
    manager->All_trucks = {truck, truck, truck};
    auto* unlock = complete->addComponent<onactive>();
    unlock->e = 1;
    unlock->objs = h3;
    auto* cycle = make(s, "Cycle", ui)->addComponent<shift_controller>();
    (void)cycle;
}

// Returns an engine that has already run its first 100 frames, so callers time a scene that has
// settled. It has to be called on the thread that will step the engine.
std::unique_ptr<rk::Engine> playEngine(bool components) {
    // Clears what an engine built earlier in this process may have left in static state, before
    // the new one is made.
    rk::Engine::resetStatics();
    auto e = std::make_unique<rk::Engine>();
    e->log.echo = false;
    e->installRegisteredSystems();
    // Stored before the scene is built, so components that read it while starting find the value
    // in place.
    e->prefs().setInt(PrefKeys::levelseleted, 1);
    e->buildList = {{"GamePlay", [components](rk::Engine& eng, std::string&) {
                         auto s = std::make_unique<rk::Scene>(eng, "GamePlay");
                         buildPlayScene(*s, components);
                         return s;
                     }}};
    std::string err;
    if (!e->switchSceneNow(0, err)) std::fprintf(stderr, "play scene: %s\n", err.c_str());
    // Let the rocks settle and the briefing's slide arrive.
    for (int i = 0; i < 100; ++i) e->runFrame(e->stepLength);
    return e;
}

// One frame of one physics step (its start sweeps, physics-step pass,
// simulation, trigger dispatch, frame and after-frame passes, routines).
void BM_PlayStep(benchmark::State& st) {
    const bool components = st.range(0) != 0;
    auto e = playEngine(components);
    // The scene must be the busy one it claims to be.
    rk::GameObject* bed = e->scene()->findPath("/Truck/Bed");
    // Guards against timing an idle scene. All the gravel must still hang on the bed, and the time
    // scale must be 1, since a paused engine runs no physics steps and would look cheap. With the
    // components in, the objective panel must have opened too.
    if (!bed || bed->childCount() != kGravel || e->timeScale() != 1.0f ||
        (components && !e->scene()->findPath("/UI/Objective")->activeSelf())) {
        st.SkipWithError("the play scene did not come up as built");
        return;
    }
    for (auto _ : st) e->runFrame(e->stepLength);
    st.SetLabel(components ? "with the components" : "components left out");
}
BENCHMARK(BM_PlayStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An engine on a thread of its own that runs one frame of one physics step
// on request and times it.
class SteppedEngine {
public:
    // Both engines of a pair run on `cpu`, so they share its cache and clock.
    SteppedEngine(bool components, int cpu) : thread_([this, components, cpu] {
        // The thread pins itself before it builds the engine, so building, settling and timing all
        // happen on the chosen CPU.
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        run(components);
    }) {
        // Blocks until the worker has built its scene. The worker sets ok_ before it raises ready_
        // under the mutex, so ok() can be read without a lock once construction is over.
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return ready_; });
    }
    ~SteppedEngine() {
        {
            // Setting the flag under the mutex ensures the worker cannot miss it between testing
            // its condition and going to sleep. The join then waits while the worker leaves its
            // loop and destroys the engine on the thread that made it.
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool ok() const { return ok_; }
    // Runs one step and waits for it.
    void step() {
        // Raises pending_ and sleeps until the worker has cleared it. The caller is idle
        // meanwhile, so when a pair is stepped in turn only one of the two engines is running.
        std::unique_lock<std::mutex> lock(m_);
        pending_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !pending_; });
    }
    // Read without a lock, which works between steps: once step() has returned, the worker is
    // waiting and does not touch the totals.
    double seconds() const { return seconds_; }
    long steps() const { return steps_; }
    void resetTiming() {
        seconds_ = 0;
        steps_ = 0;
    }

private:
    // The worker's whole life: build the engine, report the result, then serve one step per
    // request until told to quit. The engine is a local here, so it is created, used and destroyed
    // on this one thread.
    void run(bool components) {
        auto e = playEngine(components);
        rk::GameObject* bed = e->scene()->findPath("/Truck/Bed");
        ok_ = bed && bed->childCount() == kGravel && e->timeScale() == 1.0f;
        {
            std::lock_guard<std::mutex> lock(m_);
            ready_ = true;
        }
        cv_.notify_all();
        while (true) {
            // Held for the whole frame, so the caller waiting in step() cannot go on before the
            // totals are updated and pending_ is cleared.
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [this] { return pending_ || quit_; });
            // Tested before any work is done, so a quit request ends the loop without running
            // another frame.
            if (quit_) break;
            // The clock covers runFrame alone; waking the thread and handing over between threads
            // are left out of seconds_.
            const auto t0 = std::chrono::steady_clock::now();
            e->runFrame(e->stepLength);
            seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++steps_;
            pending_ = false;
            cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool ready_ = false, pending_ = false, quit_ = false, ok_ = false;
    double seconds_ = 0;
    long steps_ = 0;
    // Declared last because members are constructed in order: the mutex, the condition variable
    // and the flags must exist before the thread starts using them.
    std::thread thread_;
};

// Carry the paired result to main for the summary line. The library may call the benchmark several
// times with growing iteration counts, and the last call's values remain. Zero means that no
// paired run was completed.
double gPairedWith = 0, gPairedWithout = 0;

void BM_PlayStepPaired(benchmark::State& st) {
    // Both engines are pinned to the CPU this thread is on now, or to CPU 0 if the system cannot
    // tell.
    const int cpu = sched_getcpu() < 0 ? 0 : sched_getcpu();
    // The first constructor returns only when its scene is ready, so the two scenes are built one
    // after the other.
    SteppedEngine without(false, cpu), with(true, cpu);
    if (!without.ok() || !with.ok()) {
        st.SkipWithError("the play scene did not come up as built");
        return;
    }
    for (auto _ : st) {
        // Turns alternate step by step, so a slow spell on the machine lengthens both totals and
        // hardly shifts their ratio.
        without.step();
        with.step();
    }
    // Mean microseconds per step: 0.5 s over 1000 steps is 500. The added share is relative to the
    // bare scene, so 110 with against 100 without is 10 percent.
    const double w = with.seconds() / double(with.steps()) * 1e6;
    const double wo = without.seconds() / double(without.steps()) * 1e6;
    st.counters["with_us"] = w;
    st.counters["without_us"] = wo;
    st.counters["added_pct"] = 100.0 * (w - wo) / wo;
    gPairedWith = w;
    gPairedWithout = wo;
}
// The work is done on the engines' threads while this one sleeps, so its CPU time would say
// little. Wall time decides when the minimum of 3 s is reached.
BENCHMARK(BM_PlayStepPaired)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

}  // namespace

// Written out in place of BENCHMARK_MAIN, because the summary has to be printed after the
// benchmarks have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Skips the summary when the paired benchmark was filtered out or failed its check, which also
    // keeps the division below from dividing by zero.
    if (gPairedWith > 0 && gPairedWithout > 0)
        std::printf("play components add %.1f %% to a physics step (%.1f us with, %.1f us without, stepped in turn; goal < 10 %%)\n",
                    100.0 * (gPairedWith - gPairedWithout) / gPairedWithout, gPairedWith, gPairedWithout);
    benchmark::Shutdown();
    return 0;
}
