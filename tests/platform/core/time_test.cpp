// Frame time, physics steps per frame, the time scale, timed routines and
// repeating calls.
#include <gtest/gtest.h>

#include "support/recorder.h"

using rktest::World;

namespace {

// Drives an engine frame by frame with chosen durations and checks what components saw. Small
// probe components count callbacks, log the progress of a coroutine or note when a repeating call
// came, and the tests read them back through the scene. StepCounter samples the engine's delta and
// clock inside the callbacks, because the delta differs between a physics step and a frame. Where
// a result hangs on an exact frame, durations are powers of two, which add up without rounding.
struct StepCounter : rk::Component {
    int steps = 0, frames = 0;
    // -1 marks a callback that has not run yet; the delta checks below expect zero or more.
    float lastStepDelta = -1, lastFrameDelta = -1, lastStepClock = -1;
    void onPhysicsStep() override {
        ++steps;
        lastStepDelta = engine().deltaTime();
        lastStepClock = engine().timeSinceSceneLoad();
    }
    void onFrame() override {
        ++frames;
        lastFrameDelta = engine().deltaTime();
    }
};

World counterWorld() {
    // Returned as a temporary, the World is built directly in the caller's variable, which its
    // scene lambda needs because it holds the World's address.
    return World([](rk::Scene& s) { s.createObject("C")->addComponent<StepCounter>(); });
}

StepCounter& counter(World& w) { return *w.find("/C")->getComponent<StepCounter>(); }

TEST(Time, StepsPerFrameFollowTheAccumulator) {
    // Each row's count is frames * frame * scale / step: 128 frames of 1/128 s make 1 s, so 64
    // steps of 1/64 s, and 32 at half scale. The last row makes a frame as long as a step, where
    // 0.02f and the double 0.02 differ slightly and the count must still be 100.
    struct Case {
        float step;
        double frame;
        int frames;
        float scale;
        int expectedSteps;
    } cases[] = {
        {1.0f / 64, 1.0 / 128, 128, 1.0f, 64},
        {1.0f / 64, 1.0 / 128, 128, 0.5f, 32},
        {1.0f / 64, 1.0 / 128, 128, 0.0f, 0},
        {0.02f, 0.02, 100, 1.0f, 100},
    };
    for (auto& c : cases) {
        World w = counterWorld();
        w.engine.stepLength = c.step;
        w.engine.runFrame(c.step);  // the first frame counts one step
        w.engine.setTimeScale(c.scale);
        // Taken after the first frame, so the difference covers just the frames run at the row's
        // scale.
        int before = counter(w).steps;
        for (int i = 0; i < c.frames; ++i) w.engine.runFrame(c.frame);
        EXPECT_EQ(counter(w).steps - before, c.expectedSteps) << "step " << c.step << " scale " << c.scale;
    }
    // One frame of 5/64 s at scale 1 runs five steps.
    World w = counterWorld();
    w.engine.stepLength = 1.0f / 64;
    w.engine.runFrame(0);
    int before = counter(w).steps;
    w.engine.runFrame(5.0 / 64);
    EXPECT_EQ(counter(w).steps - before, 5);
}

TEST(Time, FrameTimeIsCappedAndScaledAndStepsSeeTheStepLength) {
    World w = counterWorld();
    w.engine.runFrame(0.02);
    // 0.5 s is cut to 0.25 s. The step still sees 0.02, while the frame callback sees the whole
    // capped time.
    w.engine.runFrame(0.5);
    EXPECT_FLOAT_EQ(w.engine.frameTime(), 0.25f);
    EXPECT_FLOAT_EQ(counter(w).lastStepDelta, 0.02f);
    EXPECT_FLOAT_EQ(counter(w).lastFrameDelta, 0.25f);
    w.engine.setTimeScale(0.5f);
    w.engine.runFrame(0.5);
    // 0.125 shows that the cap comes before the scale: min(0.5, 0.25) * 0.5. Scaling first would
    // give 0.25.
    EXPECT_FLOAT_EQ(w.engine.frameTime(), 0.125f);
    w.engine.setTimeScale(0);
    int steps = counter(w).steps;
    w.engine.runFrame(0.5);
    EXPECT_FLOAT_EQ(w.engine.frameTime(), 0.0f);
    EXPECT_EQ(counter(w).steps, steps);  // frames go on, steps do not
    EXPECT_FLOAT_EQ(counter(w).lastFrameDelta, 0.0f);
    // A negative scale is stored as 0, so time cannot run backwards.
    w.engine.setTimeScale(-3);
    EXPECT_FLOAT_EQ(w.engine.timeScale(), 0.0f);
}

TEST(Time, SceneClockCountsFromTheSwitch) {
    World w = counterWorld();
    for (int i = 0; i < 50; ++i) w.engine.runFrame(0.02);
    // The float comparison allows 4 units in the last place. Adding 0.02f fifty times in float
    // ends about 7 units below 1, so a clock summed that way would fail here.
    EXPECT_FLOAT_EQ(counter(w).lastStepClock, 1.0f);
}

struct Waiter : rk::Component {
    std::vector<std::string> log;
    float wait = 2;
    // Runs up to the first co_await inside begin(), so wait has to be set before begin() is
    // called. A full run leaves three log entries, and the tests tell from the log's size how far
    // it came.
    rk::Routine routine() {
        log.push_back("begin");
        co_await rk::WaitSeconds{wait};
        log.push_back("after-wait@" + std::to_string(engine().frameCount()));
        co_await rk::NextFrame{};
        log.push_back("next-frame@" + std::to_string(engine().frameCount()));
    }
    void begin() { startRoutine(routine()); }
};

TEST(Routines, RunAtOnceThenResumeWhenTheClockHasReachedTheWait) {
    World w([](rk::Scene& s) { s.createObject("W")->addComponent<Waiter>(); });
    auto* r = w.find("/W")->getComponent<Waiter>();
    w.engine.stepLength = 1.0f / 64;
    w.engine.runFrame(0);
    for (int i = 0; i < 63; ++i) w.engine.runFrame(1.0 / 64);  // clock 1.0
    int64_t startFrame = w.engine.frameCount();
    r->begin();
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    for (int i = 0; i < 127; ++i) w.engine.runFrame(1.0 / 64);
    // 127 frames of 1/64 s are 1.984375 s, one frame short of the 2 s wait.
    EXPECT_EQ(r->log.size(), 1u);
    w.engine.runFrame(1.0 / 64);  // 128 frames of 1/64 s: 2 s
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after-wait@" + std::to_string(startFrame + 128));
    w.engine.setTimeScale(0);
    w.engine.runFrame(1.0 / 64);  // a zero wait resumes at any time scale
    ASSERT_EQ(r->log.size(), 3u);
}

TEST(Routines, WaitsStandStillAtTimeScaleZero) {
    World w([](rk::Scene& s) { s.createObject("W")->addComponent<Waiter>(); });
    auto* r = w.find("/W")->getComponent<Waiter>();
    w.engine.runFrame(0.02);
    r->begin();
    w.engine.setTimeScale(0);
    for (int i = 0; i < 500; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(r->log.size(), 1u);
    w.engine.setTimeScale(1);
    // 2 s take 100 frames of 0.02 s; one more leaves room for rounding. The NextFrame part may
    // have run too by then, hence the check for at least two entries.
    for (int i = 0; i < 101; ++i) w.engine.runFrame(0.02);
    EXPECT_GE(r->log.size(), 2u);
}

TEST(Routines, EndWithDeactivationAndSceneChangeButNotWithDisabling) {
    World w([](rk::Scene& s) {
        s.createObject("W")->addComponent<Waiter>();
        s.createObject("V")->addComponent<Waiter>();
    });
    auto* r = w.find("/W")->getComponent<Waiter>();
    auto* v = w.find("/V")->getComponent<Waiter>();
    r->wait = 0.5f;
    v->wait = 0.5f;
    w.engine.runFrame(0.02);
    r->begin();
    v->begin();
    v->setEnabled(false);              // disabling does not end it
    w.find("/W")->setActive(false);    // deactivation does, for good
    w.find("/W")->setActive(true);
    // 60 frames are 1.2 s, well past the 0.5 s wait. V gets through all three entries, while W
    // keeps just "begin" although it is active again.
    for (int i = 0; i < 60; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(r->log.size(), 1u);
    EXPECT_EQ(v->log.size(), 3u);

    v->setEnabled(true);
    // Leaves a wait pending when the scene is replaced. r and v belong to the old scene and are
    // not read after the switch.
    v->begin();
    w.engine.loadScene("Other");
    w.engine.runFrame(0.02);  // the old scene's routines end with it
    EXPECT_EQ(w.engine.sceneName(), "Other");
}

TEST(Routines, StartingOnAnInactiveObjectDoesNothingAndWarns) {
    World w([](rk::Scene& s) {
        auto* o = s.createObject("W");
        o->addComponent<Waiter>();
    });
    auto* o = w.find("/W");
    auto* r = o->getComponent<Waiter>();
    o->setActive(false);
    r->begin();
    // Not even "begin" is logged: calling routine() creates the coroutine, and its body does not
    // run until startRoutine lets it.
    EXPECT_TRUE(r->log.empty());
    // Stops the test here if the log is empty, since back() needs an entry.
    ASSERT_FALSE(w.engine.log.entries().empty());
    EXPECT_NE(w.engine.log.entries().back().find("not active"), std::string::npos);
}

struct Repeater : rk::Component {
    std::vector<float> at;
    void onStart() override {
        // First call after 1 s, then one each second. The times are taken from the frame clock.
        invokeRepeating([this] { at.push_back(float(engine().frameClock())); }, 1.0f, 1.0f);
    }
};

TEST(Routines, RepeatingCallsKeepComingWhileInactive) {
    World w([](rk::Scene& s) { s.createObject("R")->addComponent<Repeater>(); });
    auto* o = w.find("/R");
    auto* r = o->getComponent<Repeater>();
    w.engine.stepLength = 1.0f / 64;
    w.engine.runFrame(0);
    for (int i = 0; i < 96; ++i) w.engine.runFrame(1.0 / 64);  // up to 1.5 s
    o->setActive(false);
    for (int i = 0; i < 64; ++i) w.engine.runFrame(1.0 / 64);  // 2.5 s
    o->setActive(true);
    for (int i = 0; i < 32; ++i) w.engine.runFrame(1.0 / 64);  // 3.0 s
    // Calls fell due at 1, 2 and 3 s; the one at 2 s came while the object was inactive.
    ASSERT_EQ(r->at.size(), 3u);
    // One frame covering several due times runs each of them.
    w.engine.runFrame(0.25);
    w.engine.runFrame(0.25);
    w.engine.runFrame(0.25);
    w.engine.runFrame(0.25);
    // Four frames of 0.25 s, the longest the engine's cap lets through, bring the clock to 4 s and
    // one more call.
    EXPECT_EQ(r->at.size(), 4u);
}

}  // namespace

namespace {

TEST(History, ALongSessionKeepsOnlyRecentRecords) {
    World w([](rk::Scene& s) { s.createObject("A"); });
    w.engine.records.limit = 10;
    for (int i = 0; i < 100; ++i) {
        w.engine.log.write("entry " + std::to_string(i));
        w.engine.ads.showBanner(i);
        w.engine.setTimeScale(1);
        w.engine.runFrame(0.02);
    }
    EXPECT_LE(w.engine.log.entries().size(), 20u);
    EXPECT_EQ(w.engine.log.entries().back(), "entry 99");
    EXPECT_LE(w.engine.ads.requests().size(), 20u);
    EXPECT_EQ(w.engine.ads.requests().back().placement, 99);
    EXPECT_LE(w.engine.records.timeScaleWrites().size(), 20u);
    // Tests and sims keep everything.
    World all([](rk::Scene& s) { s.createObject("A"); });
    for (int i = 0; i < 100; ++i) {
        all.engine.log.write("x");
        all.engine.runFrame(0.02);
    }
    EXPECT_EQ(all.engine.log.entries().size(), 100u);
}

TEST(History, TheSceneGenerationCountsSwitchesAndATrimIsNotOne) {
    World w([](rk::Scene& s) { s.createObject("A"); });
    EXPECT_EQ(w.engine.sceneGeneration(), 1u) << "the first load";
    std::string err;
    for (int i = 0; i < 6; ++i) {
        w.engine.loadScene(i % 2 ? "Test" : "Other");
        w.engine.runFrame(0.02);
    }
    ASSERT_EQ(w.engine.records.sceneSwitches().size(), 7u);
    EXPECT_EQ(w.engine.sceneGeneration(), 7u);
    // A limit set now cuts the records back at the end of the next frame.
    w.engine.records.limit = 2;
    w.engine.runFrame(0.02);
    EXPECT_EQ(w.engine.records.sceneSwitches().size(), 2u);
    EXPECT_EQ(w.engine.records.sceneSwitches().back(), "Test");
    EXPECT_EQ(w.engine.sceneGeneration(), 7u) << "a trim is not a switch";
    ASSERT_TRUE(w.engine.switchSceneNow(1, err)) << err;
    EXPECT_EQ(w.engine.sceneGeneration(), 8u);
    EXPECT_EQ(w.engine.records.sceneSwitches().size(), 3u) << "not over twice the limit yet";
}

}  // namespace
