// The frame loop. One frame, in order:
//   1. frame time: real time since the last frame, capped, times the time
//      scale (the first frame, a switch frame and the first frame back from
//      the background count one physics step of real time)
//   2. input sampled; readings stay fixed for the frame
//   3. a due scene switch
//   4. start sweep
//   5. the physics steps due, each: start sweep, physics-step pass,
//      simulation, start sweep, trigger and collision dispatch
//   6. UI events to their bound calls
//   7. start sweep, frame pass
//   8. due timed routines and repeating calls
//   9. start sweep, after-frame pass
//  10. drawing, then the overlay pass
//  11. operating-system notices, a quit request
// A start sweep calls start on every working component that has not had it,
// in load order, until none is left.
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/scene/registry.h"

namespace rk {

namespace {
thread_local Engine* gCurrent = nullptr;

std::map<std::string, Engine::SystemFactory>& systemFactories() {
    static std::map<std::string, Engine::SystemFactory> f;
    return f;
}

std::vector<std::function<void()>>& staticResets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

Engine::Engine() : prefs_(std::make_unique<MemoryPrefStore>()) {
    gCurrent = this;
    ads.frameSource = [this] { return frameCount_; };
    urls.logSink = [this](const std::string& s) { log.write(s); };
    input.warnSink = [this](const std::string& s) { logOnce("axis:" + s, s); };
}

Engine::~Engine() {
    if (scene_) unloadScene();
    scene_.reset();
    systems_.clear();
    ownedSystems_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::current() {
    assert(gCurrent && "no engine on this thread");
    return *gCurrent;
}

bool Engine::hasCurrent() { return gCurrent != nullptr; }

void Engine::setPrefs(std::unique_ptr<PrefStore> store) {
    prefs_ = std::move(store);
    saveProblemShown_ = false;
    prefs_->problemSink = [this](const std::string& why) {
        logOnce("prefs:" + why, why);
        if (saveProblemShown_) return;
        saveProblemShown_ = true;
        showNotice("Progress could not be saved: " + why, 8.0);
    };
    const std::string held = prefs_->heldElsewhereNotice();
    if (!held.empty()) {
        logOnce("prefs:" + held, held);
        showNotice(held, 8.0);
    }
}

void Engine::showNotice(const std::string& text, double seconds) {
    notice_ = text;
    noticeUntil_ = realTime_ + seconds;
}

void Engine::logOnce(const std::string& key, const std::string& text) {
    if (loggedOnce_.insert(key).second) log.write(text);
}

void Engine::setMasterVolume(float v) {
    masterVolume_ = std::clamp(v, 0.0f, 1.0f);
    records.masterVolumeWritten(masterVolume_);
}

void Engine::setTimeScale(float s) {
    timeScale_ = s < 0.0f ? 0.0f : s;
    records.timeScaleWritten(timeScale_);
}

void Engine::removeSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void Engine::registerSystemFactory(const std::string& name, SystemFactory f) {
    systemFactories()[name] = std::move(f);
}

void Engine::installRegisteredSystems() {
    if (!ownedSystems_.empty()) return;
    for (auto& [name, f] : systemFactories()) {
        auto sys = f(*this);
        if (!sys) continue;
        addSystem(sys.get());
        ownedSystems_.push_back(std::move(sys));
    }
}

void Engine::registerStaticReset(std::function<void()> fn) { staticResets().push_back(std::move(fn)); }

void Engine::resetStatics() {
    for (auto& f : staticResets()) f();
}

// ---- Activity ----------------------------------------------------------------

void Engine::componentWorkingChanged(Component* c, bool nowWorking) {
    if (c->snapSeq_ != passSeq_) {
        c->snapSeq_ = passSeq_;
        c->workingAtSnap_ = c->working_;
    }
    c->working_ = nowWorking;
    c->object_->scene().structureChanged();
    if (nowWorking && !c->started_) {
        if (c->mask_ & kMomentStart) {
            auto& pend = c->object_->scene().startPending();
            if (std::find(pend.begin(), pend.end(), c) == pend.end()) pend.push_back(c);
        } else {
            c->started_ = true;
        }
    }
}

void Engine::activationWave(GameObject* o, bool subtree) {
    if (!o->activeInScene_) return;
    // Index loops: moments may add components or children.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        if (!o->activeInScene_) return;
        Component* c = o->components_[i].get();
        if (c->removed_) continue;
        if (!c->loaded_) {
            c->loaded_ = true;
            c->onLoaded();
            if (!o->activeInScene_) return;
        }
        if (c->enabled_ && !c->working_) {
            componentWorkingChanged(c, true);
            c->onActivated();
        }
    }
    if (!subtree) return;
    for (size_t i = 0; i < o->children_.size(); ++i) {
        if (!o->activeInScene_) return;
        activationWave(o->children_[i], true);
    }
}

void Engine::deactivationWave(GameObject* o) {
    // Flags first, for the whole subtree, then the moments in pre-order.
    std::vector<GameObject*> went;
    std::function<void(GameObject*)> collect = [&](GameObject* x) {
        if (!x->activeInScene_) return;
        went.push_back(x);
        for (auto* ch : x->children_) collect(ch);
    };
    collect(o);
    for (auto* x : went) x->activeInScene_ = false;
    if (!went.empty()) o->scene().structureChanged();
    for (auto* x : went) {
        objectDeactivated(x);
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            if (c->working_ && !x->activeInScene_) {
                componentWorkingChanged(c, false);
                c->onDeactivated();
            }
        }
    }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->scene().structureChanged();
    if (!object_ || !object_->activeInScene() || !loaded_) return;
    Engine& e = engine();
    if (enabled && !working_) {
        e.componentWorkingChanged(this, true);
        onActivated();
    } else if (!enabled && working_) {
        e.componentWorkingChanged(this, false);
        onDeactivated();
    }
}

Engine& Component::engine() const { return object_->scene().engine(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::startRoutine(Routine routine) { engine().startRoutine(this, std::move(routine)); }

void Component::invokeRepeating(std::function<void()> fn, float delay, float period) {
    engine().invokeRepeating(this, std::move(fn), delay, period);
}

// ---- Start sweep and passes --------------------------------------------------

void Engine::startSweep() {
    if (!scene_) return;
    auto& pend = scene_->startPending();
    while (true) {
        std::vector<Component*> ready;
        for (auto* c : pend)
            if (c->working_ && !c->started_) ready.push_back(c);
        if (ready.empty()) break;
        std::sort(ready.begin(), ready.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
        for (auto* c : ready) {
            if (!c->working_ || c->started_) continue;
            c->started_ = true;
            c->onStart();
        }
        pend.erase(std::remove_if(pend.begin(), pend.end(), [](Component* c) { return c->started_; }), pend.end());
    }
}

template <class Call>
void Engine::sweepList(Pass p, Call&& call) {
    ++passSeq_;
    const uint64_t seq = passSeq_;
    auto& list = scene_->passList(p);
    const size_t n = list.size();  // later additions join the next pass
    for (size_t i = 0; i < n; ++i) {
        // Components live apart on the heap; fetch a few ahead.
        if (i + 8 < n) __builtin_prefetch(list[i + 8]);
        Component* c = list[i];
        // In the pass's snapshot (working when it began) and still working.
        const bool atSnap = c->snapSeq_ == seq ? c->workingAtSnap_ : c->working_;
        if (atSnap && c->working_ && c->started_) call(c);
    }
}

void Engine::runPass(Pass p) {
    if (!scene_) return;
    startSweep();
    switch (p) {
        case Pass::Frame: sweepList(p, [](Component* c) { c->onFrame(); }); break;
        case Pass::PhysicsStep: sweepList(p, [](Component* c) { c->onPhysicsStep(); }); break;
        case Pass::AfterFrame: sweepList(p, [](Component* c) { c->onAfterFrame(); }); break;
        case Pass::Overlay: sweepList(p, [this](Component* c) { c->onOverlay(overlay_); }); break;
        default: break;
    }
}

void Engine::sendFocus(bool hasFocus) {
    if (!scene_) return;
    startSweep();
    sweepList(Pass::Focus, [hasFocus](Component* c) { c->onFocus(hasFocus); });
}

void Engine::sendPause(bool paused) {
    if (!scene_) return;
    if (paused) prefs_->flush();  // going to the background
    else resumedFromBackground_ = true;
    startSweep();
    sweepList(Pass::Pause, [paused](Component* c) { c->onPause(paused); });
}

void Engine::deliverTrigger(Component* to, const ContactOther& other, bool enter) {
    if (!to || !to->working_ || !to->started_) return;
    if (!to->object_->activeInScene()) return;
    if (other.gameObject && !other.gameObject->activeInScene()) return;
    const bool was = inPhysics_;
    inPhysics_ = true;
    if (enter) to->onTriggerEnter(other);
    else to->onTriggerLeave(other);
    inPhysics_ = was;
}

void Engine::deliverCollision(Component* to, const Collision& c, bool enter) {
    if (!to || !to->working_ || !to->started_) return;
    if (!to->object_->activeInScene()) return;
    if (c.gameObject && !c.gameObject->activeInScene()) return;
    const bool was = inPhysics_;
    inPhysics_ = true;
    if (enter) to->onCollisionEnter(c);
    else to->onCollisionStay(c);
    inPhysics_ = was;
}

// ---- Routines and repeating calls --------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Engine& e = Engine::current();
    auto& st = h.promise().state;
    st.due = e.frameClock() + double(seconds > 0.0f ? seconds : 0.0f);
    st.suspendedFrame = e.frameCount();
    st.waiting = true;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { WaitSeconds{0}.await_suspend(h); }

void Engine::startRoutine(Component* owner, Routine r) {
    if (!r) return;
    if (!owner || !owner->object_->activeInScene()) {
        log.write("routine not started: " + (owner ? owner->object_->path() : std::string("?")) +
                  " is not active");
        return;  // the coroutine frame dies with r
    }
    auto s = std::make_unique<Scheduled>();
    s->owner = owner;
    s->routine = r.release();
    s->seq = ++scheduleSeq_;
    s->routine.promise().state.seq = s->seq;
    Scheduled* raw = s.get();
    scheduled_.push_back(std::move(s));
    // The body runs at once up to its first wait.
    auto& st = raw->routine.promise().state;
    st.running = true;
    st.waiting = false;
    raw->routine.resume();
    st.running = false;
    if (raw->routine.done() || st.cancelled) {
        raw->routine.destroy();
        raw->routine = {};
        raw->done = true;
    }
}

void Engine::invokeRepeating(Component* owner, std::function<void()> fn, float delay, float period) {
    auto s = std::make_unique<Scheduled>();
    s->owner = owner;
    s->call = std::move(fn);
    s->period = period;
    s->due = frameClock_ + double(delay > 0 ? delay : 0);
    s->seq = ++scheduleSeq_;
    scheduled_.push_back(std::move(s));
}

static void endRoutine(RoutineState& st, Routine::Handle& h, bool& done) {
    if (st.running) {
        st.cancelled = true;  // destroyed once it suspends
        return;
    }
    h.destroy();
    h = {};
    done = true;
}

void Engine::objectDeactivated(GameObject* o) {
    for (auto& s : scheduled_) {
        if (s->done || !s->routine || s->owner->object_ != o) continue;
        endRoutine(s->routine.promise().state, s->routine, s->done);
    }
}

void Engine::runScheduler() {
    // One item at a time, the earliest due first (ties in starting order),
    // so that a repeating call due twice in this frame interleaves correctly
    // with routines. A routine resumed here suspends for a later frame, and a
    // repeating call moves on by its period, so this ends.
    while (true) {
        Scheduled* next = nullptr;
        double nextDue = 0;
        for (auto& s : scheduled_) {
            if (s->done) continue;
            double due;
            if (s->routine) {
                auto& st = s->routine.promise().state;
                if (!st.waiting || st.running || st.suspendedFrame >= frameCount_ || st.due > frameClock_) continue;
                due = st.due;
            } else {
                if (!s->call || s->due > frameClock_) continue;
                due = s->due;
            }
            if (!next || due < nextDue || (due == nextDue && s->seq < next->seq)) {
                next = s.get();
                nextDue = due;
            }
        }
        if (!next) break;
        if (next->routine) {
            auto& st = next->routine.promise().state;
            st.waiting = false;
            st.running = true;
            next->routine.resume();
            st.running = false;
            if (next->routine.done() || st.cancelled) {
                next->routine.destroy();
                next->routine = {};
                next->done = true;
            }
        } else {
            if (next->period > 0) next->due += double(next->period);
            else next->done = true;
            auto fn = next->call;  // the call may schedule more
            fn();
        }
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [](const std::unique_ptr<Scheduled>& s) { return s->done; }),
                     scheduled_.end());
}

// ---- Scenes ------------------------------------------------------------------

int Engine::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i].name == name) return int(i);
    return -1;
}

void Engine::loadScene(const std::string& name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        log.write("scene not in the build list: " + name);
        return;
    }
    loadScene(i);
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList.size())) {
        log.write("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingIndex_ = buildIndex;
    pendingDueFrame_ = frameCount_ + 1;
}

void Engine::loadSceneAsync(const std::string& name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        log.write("scene not in the build list: " + name);
        return;
    }
    loadSceneAsync(i);
}

void Engine::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList.size())) {
        log.write("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingIndex_ = buildIndex;
    pendingDueFrame_ = frameCount_ + 1 + std::max(0, backgroundLoadFrames - 1);
}

void Engine::unloadScene() {
    if (!scene_) return;
    // (a) routines and repeating calls end.
    for (auto& s : scheduled_) {
        if (s->routine && !s->done) {
            if (s->routine.promise().state.running) continue;
            s->routine.destroy();
            s->routine = {};
        }
        s->done = true;
    }
    scheduled_.clear();
    // (b) deactivated to every working component, (c) removed to every
    // loaded one, both in load order; all objects still exist.
    std::vector<Component*> all;
    for (auto& o : scene_->objects())
        for (auto& c : o->components()) all.push_back(c.get());
    std::sort(all.begin(), all.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
    for (auto* c : all)
        if (c->working_) {
            componentWorkingChanged(c, false);
            c->onDeactivated();
        }
    for (auto* c : all)
        if (c->loaded_ && !c->removed_) {
            c->removed_ = true;
            c->onRemoved();
        }
    for (auto* s : systems_) s->sceneUnloading(*scene_);
}

bool Engine::switchSceneNow(int buildIndex, std::string& error) {
    if (buildIndex < 0 || buildIndex >= int(buildList.size())) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    return switchSceneNow(buildList[buildIndex].build, buildIndex, error);
}

bool Engine::switchSceneNow(const SceneBuilder& builder, int buildIndex, std::string& error) {
    // Build first, so a scene that fails to build leaves the old one running.
    std::unique_ptr<Scene> next = builder ? builder(*this, error) : nullptr;
    if (!next) {
        if (error.empty()) error = "scene could not be built";
        return false;
    }
    next->buildIndex = buildIndex;
    pendingIndex_ = -1;  // this switch replaces any request still waiting
    unloadScene();
    scene_.reset();  // (d)
#ifdef __GLIBC__
    // A play scene is thousands of small allocations; hand the freed pages
    // back so that reloading a level for hours does not creep upwards.
    malloc_trim(0);
#endif
    // (e) scene clocks and the physics accumulator.
    frameClock_ = 0;
    physicsClock_ = 0;
    accumulator_ = 0;
    // (f) the load wave.
    scene_ = std::move(next);
    ++sceneGeneration_;
    records.sceneSwitched(scene_->name());
    for (auto* s : systems_) s->sceneCreated(*scene_);
    for (auto* r : scene_->roots()) r->recomputeActivity();
    for (size_t i = 0; i < scene_->objects().size(); ++i) {
        GameObject* o = scene_->objects()[i].get();
        if (o->activeInScene()) activationWave(o, false);
    }
    useStepForNextFrame_ = true;
    return true;
}

void Engine::performSwitch() {
    int index = pendingIndex_;
    pendingIndex_ = -1;
    std::string error;
    if (!switchSceneNow(index, error)) {
        log.write("scene \"" + buildList[index].name + "\" failed to load: " + error);
        return;
    }
    // The switch frame counts one physics step of game time.
    frameClock_ = frameTime_;
    useStepForNextFrame_ = false;
}

// ---- The frame ---------------------------------------------------------------

void Engine::runFrame(double realDelta) {
    frameRealDelta_ = realDelta;
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    // 1. Frame time.
    const bool switchDue = pendingIndex_ >= 0 && pendingDueFrame_ <= frameCount_ + 1;
    double real = realDelta;
    if (firstFrame_ || switchDue || resumedFromBackground_ || useStepForNextFrame_) real = stepLength;
    if (real > maxFrameTime) real = maxFrameTime;
    if (real < 0) real = 0;
    frameTime_ = float(real) * timeScale_;
    ++frameCount_;
    frameClock_ += frameTime_;
    realTime_ += real;
    firstFrame_ = false;
    resumedFromBackground_ = false;
    useStepForNextFrame_ = false;

    // 2. Input.
    input.sample();
    for (auto* s : systems_) s->sampleInput(*this);

    // 3. A due scene switch.
    if (switchDue) performSwitch();
    if (!scene_) return;

    // 4. Start sweep.
    startSweep();

    // 5. Physics steps; their count is fixed before the first runs.
    accumulator_ += double(frameTime_);
    int steps = 0;
    while (accumulator_ >= double(stepLength) && stepLength > 0) {
        accumulator_ -= double(stepLength);
        ++steps;
    }
    for (int i = 0; i < steps; ++i) runPhysicsStep();

    // 6. UI events.
    for (auto* s : systems_) s->dispatchUi(*scene_);

    // 7. Frame pass.
    runPass(Pass::Frame);

    // 8. Routines and repeating calls.
    runScheduler();

    // 9. After-frame pass.
    runPass(Pass::AfterFrame);

    // 10. Drawing and the overlay pass.
    for (auto* s : systems_) s->draw(*scene_);
    overlay_.clear();
    runPass(Pass::Overlay);
    if (!notice_.empty()) {
        if (realTime_ < noticeUntil_) {
            // A strip along the top edge, over whatever the scene draws.
            overlay_.label(0.0f, 0.0f, input.screenSize.x, 40.0f, notice_);
        } else {
            notice_.clear();
        }
    }
    for (auto* s : systems_) s->present(*scene_, overlay_);

    // 11. Notices and quitting.
    for (auto* s : systems_) s->osNotices(*this);
    records.trim();
    if (quitRequested_ && !quitDone_) {
        unloadScene();
        prefs_->flush();
        quitDone_ = true;
    }
}

void Engine::runPhysicsStep() {
    inPhysics_ = true;
    ++physicsSteps_;
    physicsClock_ += double(stepLength);
    startSweep();
    runPass(Pass::PhysicsStep);
    for (auto* s : systems_) s->simulate(*scene_, stepLength);
    startSweep();
    for (auto* s : systems_) s->dispatchPhysicsEvents(*scene_);
    inPhysics_ = false;
}

bool Engine::runPhysicsSteps(int n) {
    if (timeScale_ == 0.0f) return false;
    const int64_t target = physicsSteps_ + n;
    int guard = 0;
    while (physicsSteps_ < target) {
        if (timeScale_ == 0.0f || ++guard > n * 1000 + 1000) return false;
        runFrame(stepLength);
    }
    return true;
}

}  // namespace rk
