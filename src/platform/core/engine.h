// The engine: one scene at a time, the frame loop, time, timed routines and
// repeating calls, and the services components reach (log, store, ads,
// analytics, URLs, input). Subsystems such as physics, UI and drawing plug
// in as EngineSystems.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/collision.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/observer_records.h"
#include "platform/core/overlay.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/services.h"

namespace rk {

class Engine;

// A subsystem hooked into the frame loop. Every hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After a new scene's objects exist, before its load wave.
    virtual void sceneCreated(Scene&) {}
    // After the old scene's removals, before its objects are freed.
    virtual void sceneUnloading(Scene&) {}
    virtual void sampleInput(Engine&) {}                 // step 2
    virtual void simulate(Scene&, float stepLength) {}   // step 5, per physics step
    virtual void dispatchPhysicsEvents(Scene&) {}        // step 5, after each simulation
    virtual void dispatchUi(Scene&) {}                   // step 6
    virtual void draw(Scene&) {}                         // step 10, before the overlay pass
    virtual void present(Scene&, const Overlay&) {}      // step 10, after the overlay pass
    virtual void osNotices(Engine&) {}                   // step 11
};

using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&, std::string& error)>;

struct BuildEntry {
    std::string name;
    SceneBuilder build;
};

enum class Platform { Phone, Other };

struct CursorState {
    bool lockRequested = false;
    bool visibleRequested = true;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that components of this thread talk to.
    static Engine& current();
    static bool hasCurrent();

    // ---- Services -------------------------------------------------------
    DebugLog log;
    AdService ads;
    AnalyticsService analytics;
    UrlService urls;
    Input input;
    PrefStore& prefs() { return *prefs_; }
    // Takes the store and reports its problems: each distinct reason a save
    // failed goes to the log, and the player sees one notice a run that
    // progress could not be saved (or, at once, that another running game
    // holds the store).
    void setPrefs(std::unique_ptr<PrefStore> store);
    // A line drawn over play by the overlay pass for `seconds` of real time;
    // it blocks nothing. A newer notice replaces an older one.
    void showNotice(const std::string& text, double seconds);
    const std::string& notice() const { return notice_; }
    // Logs `text` the first time `key` is seen in this run.
    void logOnce(const std::string& key, const std::string& text);
    void warn(const std::string& text) { log.write(text); }

    Platform platform = Platform::Phone;
    bool isPhone() const { return platform == Platform::Phone; }
    CursorState cursor;
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);
    // Everything recorded for observers (the services' records, setting
    // writes, scene switches), trimmed to `records.limit` once a frame.
    ObserverRecords records{log, ads, analytics, urls};

    // Quits after the current frame (removals, a store flush, then exit).
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return quitDone_; }

    // ---- Time -----------------------------------------------------------
    // Inside physics-step, trigger and collision moments: the step length;
    // elsewhere the frame time.
    float deltaTime() const { return inPhysics_ ? stepLength : frameTime_; }
    float frameTime() const { return frameTime_; }
    float stepLength = 0.02f;
    float maxFrameTime = 0.25f;
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    // Scaled time since the scene loaded (physics clock inside physics moments).
    float timeSinceSceneLoad() const { return float(inPhysics_ ? physicsClock_ : frameClock_); }
    double frameClock() const { return frameClock_; }
    double physicsClock() const { return physicsClock_; }
    int64_t frameCount() const { return frameCount_; }
    int64_t physicsStepCount() const { return physicsSteps_; }
    double realTime() const { return realTime_; }
    // The real delta the current (or last) frame was given, as given.
    double frameRealDelta() const { return frameRealDelta_; }
    // True from the start of runFrame to its end.
    bool inFrame() const { return inFrame_; }
    bool inPhysicsStep() const { return inPhysics_; }

    // ---- Frame loop -----------------------------------------------------
    // Runs one frame with `realDelta` seconds of real time since the last.
    void runFrame(double realDelta);
    // Runs frames of one step length until n physics steps have run.
    // Returns false when the time scale is 0.
    bool runPhysicsSteps(int n);
    // Background notices: focus and pause, delivered between frames.
    void sendFocus(bool hasFocus);
    void sendPause(bool paused);
    const Overlay& lastOverlay() const { return overlay_; }

    // ---- Scenes ---------------------------------------------------------
    std::vector<BuildEntry> buildList;
    Scene* scene() const { return scene_.get(); }
    int sceneIndex() const { return scene_ ? scene_->buildIndex : -1; }
    std::string sceneName() const { return scene_ ? scene_->name() : std::string(); }
    // Requests; the switch comes at step 3 of the next frame (background: of
    // the frame `backgroundLoadFrames` later). Unknown names log an error.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    void loadSceneAsync(const std::string& name);
    void loadSceneAsync(int buildIndex);
    // How many frames a background load takes (the switch comes in the
    // frame that many frames after the request).
    int backgroundLoadFrames = 1;
    // Replaces the current scene now (tests, the sim runner's first load).
    // Returns false with `error` set when the scene could not be built; the
    // current scene is then kept.
    bool switchSceneNow(int buildIndex, std::string& error);
    bool switchSceneNow(const SceneBuilder& builder, int buildIndex, std::string& error);
    bool switchPending() const { return pendingIndex_ >= 0; }
    int buildIndexOf(const std::string& name) const;
    // Counts the scene switches of this run (the first load is 1); never
    // trimmed, so a change of it is a switch.
    uint64_t sceneGeneration() const { return sceneGeneration_; }

    // ---- Systems --------------------------------------------------------
    void addSystem(EngineSystem* s) { systems_.push_back(s); }
    // Subsystems that register a factory (physics, UI, ...) are made and
    // owned by the engine when the program or a test installs them.
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Engine&)>;
    static void registerSystemFactory(const std::string& name, SystemFactory f);
    // Makes every registered system once (in name order); returns them.
    void installRegisteredSystems();
    // The owned system of that type, or null.
    template <class T> T* system() const {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void removeSystem(EngineSystem* s);
    const std::vector<EngineSystem*>& systems() const { return systems_; }

    // ---- Component plumbing (used by the core) --------------------------
    void startSweep();
    void deliverTrigger(Component* to, const ContactOther& other, bool enter);
    void deliverCollision(Component* to, const Collision& c, bool enter);
    void componentWorkingChanged(Component* c, bool nowWorking);
    void objectDeactivated(GameObject* o);  // ends its routines
    void startRoutine(Component* owner, Routine r);
    void invokeRepeating(Component* owner, std::function<void()> fn, float delay, float period);
    // Activation wave of one object and (optionally) its subtree.
    void activationWave(GameObject* o, bool subtree);
    void deactivationWave(GameObject* o);

    // ---- Fresh run --------------------------------------------------------
    // Class-wide members register a reset so that a harness can simulate a
    // new start of the app.
    static void registerStaticReset(std::function<void()> fn);
    static void resetStatics();

private:
    void runPass(Pass p);
    void runPhysicsStep();
    void runScheduler();
    void performSwitch();
    void unloadScene();
    template <class Call> void sweepList(Pass p, Call&& call);

    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Scene> scene_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    Overlay overlay_;
    std::set<std::string> loggedOnce_;
    double frameRealDelta_ = 0.0;
    bool inFrame_ = false;
    std::string notice_;
    double noticeUntil_ = 0.0;
    bool saveProblemShown_ = false;

    float timeScale_ = 1.0f;
    float masterVolume_ = 1.0f;
    float frameTime_ = 0.0f;
    double accumulator_ = 0.0;
    double frameClock_ = 0.0;
    double physicsClock_ = 0.0;
    double realTime_ = 0.0;
    int64_t frameCount_ = 0;
    uint64_t sceneGeneration_ = 0;
    int64_t physicsSteps_ = 0;
    bool inPhysics_ = false;
    bool firstFrame_ = true;
    bool resumedFromBackground_ = false;
    bool useStepForNextFrame_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;

    int pendingIndex_ = -1;
    int64_t pendingDueFrame_ = 0;
    uint64_t passSeq_ = 1;

    struct Scheduled {
        Component* owner;
        Routine::Handle routine;      // or
        std::function<void()> call;   // a repeating call
        float period = 0;
        double due = 0;
        uint64_t seq = 0;
        bool done = false;
    };
    std::vector<std::unique_ptr<Scheduled>> scheduled_;
    uint64_t scheduleSeq_ = 0;
};

// The engine of the running component code.
inline Engine& engine() { return Engine::current(); }

}  // namespace rk
