// Audio sources: play, delayed play on real time, one-shots, stop, and what
// activity does to them.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "support/frames.h"

namespace {

using Kind = rk::AudioCall::Kind;

class Audio : public ::testing::Test {
public:
    rk::Engine e;
    rk::AudioSource* src = nullptr;
    rk::GameObject* obj = nullptr;

    void SetUp() override {
        e.buildList = {{"Test", [](rk::Engine& en, std::string&) {
                            auto s = std::make_unique<rk::Scene>(en, "Test");
                            auto* o = s->createObject("Drop");
                            o->addComponent<rk::AudioSource>()->clip = {"land"};
                            auto* late = s->createObject("Late");
                            late->setActive(false);
                            auto* a = late->addComponent<rk::AudioSource>();
                            a->clip = {"music"};
                            a->playOnActivate = true;
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        obj = e.scene()->findPath("/Drop");
        src = obj->getComponent<rk::AudioSource>();
        e.runFrame(1.0 / 64);
    }
    void frames(int n) { rktest::runFrames(e, n); }
};

// A delayed play does not silence the one already running; it restarts the clip when its time
// comes.
TEST_F(Audio, PlayThenDelayedPlayStartsAtOnceAndRestartsOneSecondLater) {
    e.setTimeScale(0);  // audio runs on real time
    const double t0 = e.realTime();
    src->play();
    // The delay is given in samples at 44100 per second, so this is one second and 22050 would be
    // half a second.
    src->playDelayed(44100);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->playStartedAt(), t0);
    EXPECT_EQ(src->playGeneration(), 1u);
    EXPECT_EQ(src->delayedStartAt(), t0 + 1.0);
    // 63/64 of a second, one frame short of the delayed start.
    frames(63);
    EXPECT_EQ(src->playGeneration(), 1u) << "the first play continues meanwhile";
    EXPECT_EQ(src->playStartedAt(), t0);
    frames(1);
    EXPECT_EQ(src->playGeneration(), 2u);
    EXPECT_EQ(src->playStartedAt(), t0 + 1.0);
    // A negative time means that no delayed play is waiting.
    EXPECT_LT(src->delayedStartAt(), 0);
    EXPECT_TRUE(src->isPlaying());
    // The delayed start raised the generation but added no call: the list holds what was asked
    // for, not what later began.
    ASSERT_EQ(src->calls().size(), 2u);
    EXPECT_EQ(src->calls()[0].kind, Kind::Play);
    EXPECT_EQ(src->calls()[1].kind, Kind::PlayDelayed);
    EXPECT_EQ(src->calls()[1].clip, "land");
    EXPECT_EQ(src->calls()[1].value, 44100.0f);
}

// Checks the state right after the calls with no frame run, so a delayed play is still pending
// where a row expects one.
TEST_F(Audio, StatesAfterCalls) {
    struct Case {
        const char* what;
        std::function<void(Audio&)> act;
        bool playing;
        // Counts the plays that have begun. A pending delayed play has not begun and leaves it at
        // 0, and stopping does not take it back.
        uint64_t generation;
        double delayed;  // < 0: none pending
    } cases[] = {
        {"play", [](Audio& t) { t.src->play(); }, true, 1, -1},
        {"play twice restarts", [](Audio& t) { t.src->play(); t.src->play(); }, true, 2, -1},
        {"delayed alone counts as playing", [](Audio& t) { t.src->playDelayed(22050); }, true, 0, 0.5},
        {"play drops a pending delayed play", [](Audio& t) { t.src->playDelayed(22050); t.src->play(); }, true, 1, -1},
        {"stop ends both", [](Audio& t) { t.src->play(); t.src->playDelayed(100); t.src->stop(); }, false, 1, -1},
        {"one-shot leaves the clip alone", [](Audio& t) { t.src->playOneShot({"brake"}, 0.5f); }, false, 0, -1},
        {"inactive object: silent", [](Audio& t) { t.obj->setActive(false); t.src->play(); t.src->playDelayed(10); }, false, 0, -1},
        {"disabled: silent", [](Audio& t) { t.src->setEnabled(false); t.src->play(); }, false, 0, -1},
        {"deactivation stops it", [](Audio& t) { t.src->play(); t.src->playDelayed(100); t.obj->setActive(false); }, false, 1, -1},
        {"finished clip", [](Audio& t) { t.src->play(); t.src->clipFinished(1); }, false, 1, -1},
        {"finished report of an older play", [](Audio& t) { t.src->play(); t.src->play(); t.src->clipFinished(1); }, true, 2, -1},
        {"looping clip does not finish", [](Audio& t) { t.src->loop = true; t.src->play(); t.src->clipFinished(1); }, true, 1, -1},
    };
    for (auto& c : cases) {
        // Called again by hand so that each row begins with a new source whose generation is 0.
        // The engine's clock runs on, which is why t0 is read afresh for every row.
        SetUp();
        const double t0 = e.realTime();
        c.act(*this);
        // In the two rows where a clip finishes after a restart or is looping, the source keeps
        // playing: clipFinished(1) names a play that generation 2 has replaced, or a clip that
        // repeats.
        EXPECT_EQ(src->isPlaying(), c.playing) << c.what;
        EXPECT_EQ(src->playGeneration(), c.generation) << c.what;
        if (c.delayed < 0) EXPECT_LT(src->delayedStartAt(), 0) << c.what;
        else EXPECT_EQ(src->delayedStartAt(), t0 + c.delayed) << c.what;
    }
}

// One-shots wait in their own list and do not touch the main clip's play.
TEST_F(Audio, OneShotsAreMixedUntilStopOrDeactivation) {
    src->play();
    src->playOneShot({"brake"}, 0.5f);
    src->playOneShot({}, 1);  // no clip: recorded, nothing to mix
    ASSERT_EQ(src->pendingOneShots.size(), 1u);
    EXPECT_EQ(src->pendingOneShots[0].first.name, "brake");
    EXPECT_EQ(src->pendingOneShots[0].second, 0.5f);
    // Still the single play from above; a one-shot starts no new generation.
    EXPECT_EQ(src->playGeneration(), 1u);
    // Noted before the deactivation, since the check below needs only that the number has grown.
    const uint64_t cut = src->oneShotCutGeneration();
    obj->setActive(false);
    EXPECT_TRUE(src->pendingOneShots.empty());
    EXPECT_GT(src->oneShotCutGeneration(), cut);
    // The play and both one-shots. Deactivation silences the source without being recorded as a
    // call.
    EXPECT_EQ(src->calls().size(), 3u);
}

// Playing on activation happens at every switch-on, not just the first.
TEST_F(Audio, PlayOnActivationEveryTime) {
    auto* late = e.scene()->findPath("/Late");
    auto* music = late->getComponent<rk::AudioSource>();
    EXPECT_FALSE(music->isPlaying());
    late->setActive(true);
    EXPECT_TRUE(music->isPlaying());
    late->setActive(false);
    EXPECT_FALSE(music->isPlaying());
    late->setActive(true);
    EXPECT_TRUE(music->isPlaying());
    // One play for each activation; switching off in between did not reset the count.
    EXPECT_EQ(music->playGeneration(), 2u);
    // Plays begun by activation are recorded like those asked for by a caller.
    EXPECT_EQ(music->calls().size(), 2u);
}

// Reaches the source by operation name, the way action lists do, with the delay passed as an
// integer.
TEST_F(Audio, OperationsForActionLists) {
    rk::ActionArg samples;
    samples.kind = rk::ActionArg::Kind::Int;
    samples.i = 44100;
    EXPECT_TRUE(rk::invokeOperation(src, "play", {}));
    EXPECT_TRUE(rk::invokeOperation(src, "playDelayed", samples));
    // No frame has run since the call, so the clock still shows the time at which the delay began.
    EXPECT_EQ(src->delayedStartAt(), e.realTime() + 1.0);
    EXPECT_TRUE(rk::invokeOperation(src, "stop", {}));
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
