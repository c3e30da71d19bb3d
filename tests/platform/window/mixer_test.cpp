// The mixer against the game's audio sources, rendered into buffers (no
// sound device needed): what plays, how loud, and what it reports back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_core.h"
#include "platform/core/engine.h"

namespace {

using namespace rk;

class MixerTest : public ::testing::Test {
protected:
    Engine e;
    audio::MixerCore mixer;
    AudioSource* src = nullptr;
    GameObject* obj = nullptr;

    void SetUp() override {
        e.buildList = {{"A", [this](Engine& en, std::string&) {
                            auto s = std::make_unique<Scene>(en, "A");
                            obj = s->createObject("Truck");
                            src = obj->addComponent<AudioSource>();
                            src->clip.name = "engine_idle";
                            src->loop = true;
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        e.runFrame(0.02);
    }
    // Peak level of `frames` rendered at 44.1 kHz after syncing.
    float level(int frames = 2048) {
        mixer.sync(e);
        std::vector<float> buf(size_t(frames) * 2);
        mixer.render(buf.data(), frames, 44100);
        float peak = 0;
        for (float x : buf) peak = std::max(peak, std::fabs(x));
        return peak;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.runFrame(0.02);
            level(882);
        }
    }
};

TEST_F(MixerTest, LoopingSourceFollowsVolumeMasterVolumeAndStop) {
    EXPECT_EQ(level(), 0.0f) << "nothing plays before play()";
    src->play();
    level();  // fades in
    const float full = level();
    EXPECT_GT(full, 0.2f);
    src->setVolume(0.5f);
    EXPECT_NEAR(level(), full * 0.5f, full * 0.08f);
    e.setMasterVolume(0);
    EXPECT_EQ(level(), 0.0f);
    e.setMasterVolume(1);
    src->setVolume(1);
    EXPECT_GT(level(), 0.2f);
    e.setTimeScale(0);
    EXPECT_GT(level(), 0.2f) << "the time scale never pauses audio";
    e.setTimeScale(1);
    src->stop();
    level();  // fades out
    EXPECT_EQ(level(), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(MixerTest, PitchZeroIsSilentAndDeactivationSilences) {
    src->play();
    level();
    src->setPitch(0);
    EXPECT_EQ(level(), 0.0f);
    EXPECT_TRUE(src->isPlaying()) << "silent, not stopped";
    src->setPitch(1.5f);
    EXPECT_GT(level(), 0.1f);
    obj->setActive(false);
    level();
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(MixerTest, OneShotsMixOverTheClipAndEndOnTheirOwn) {
    src->play();
    level();
    const float loopOnly = level();
    src->playOneShot(AudioClip{"explosion"}, 1.0f);
    EXPECT_EQ(mixer.voiceCount(), 1) << "taken at the next sync";
    level(256);
    EXPECT_EQ(mixer.voiceCount(), 2);
    EXPECT_GT(level(), loopOnly);
    EXPECT_TRUE(src->pendingOneShots.empty());
    // 2.5 s of explosion later only the engine loop is left.
    for (int i = 0; i < 60; ++i) level(2048);
    EXPECT_EQ(mixer.voiceCount(), 1);
    src->stop();
    src->playOneShot(AudioClip{"click"}, 1.0f);
    level(64);
    src->stop();  // stop silences one-shots too
    level(2048);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(MixerTest, NonLoopingClipReportsItsEndSoTheSourceStopsPlaying) {
    src->loop = false;
    src->clip.name = "click";
    src->play();
    level(64);
    EXPECT_TRUE(src->isPlaying());
    level(4096);  // the click is about 45 ms
    level(64);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(MixerTest, DelayedPlayRestartsTheClipWhenItComesDue) {
    src->play();
    frames(2);
    const uint64_t gen = src->playGeneration();
    src->playDelayed(44100);  // one second of real time
    frames(40);
    EXPECT_EQ(src->playGeneration(), gen) << "still the first play after 0.8 s";
    EXPECT_EQ(mixer.voiceCount(), 1);
    frames(15);
    EXPECT_EQ(src->playGeneration(), gen + 1);
    EXPECT_EQ(mixer.voiceCount(), 1) << "the restart replaced the voice";
}

TEST_F(MixerTest, SceneSwitchDropsEveryVoice) {
    src->play();
    level();
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err));
    level(2048);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(MixerTest, TrimmedRecordsOfSceneSwitchesAreNoSwitch) {
    std::string err;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    src->play();
    level();
    src->playOneShot(AudioClip{"explosion"}, 1.0f);  // a switch would cut it off
    level(256);
    ASSERT_EQ(mixer.voiceCount(), 2);
    // The record of switches shrinks from 5 to 1 at the end of this frame;
    // the scene and its sounds stay.
    e.records.limit = 1;
    frames(1);
    ASSERT_EQ(e.records.sceneSwitches().size(), 1u);
    EXPECT_EQ(mixer.voiceCount(), 2) << "the one-shot plays on";
}

TEST(MixerDevice, NoSoundDeviceIsSilentNotAnError) {
    // CI runs with SDL_AUDIODRIVER=dummy; either way opening never throws
    // and a failure leaves a silent mixer that still syncs.
    Mixer m;
    std::string why;
    const bool open = m.open(why);
    EXPECT_TRUE(open || !why.empty());
    Engine e;
    m.update(e);
}

TEST(MixerClips, NamesPickTheirSoundAndTheEngineLoopIsSeamless) {
    const std::pair<const char*, const char*> kinds[] = {
        {"EngineSound", "engine"}, {"truck_motor", "engine"}, {"ReverseBeep", "reverse"},
        {"brake_squeal", "brake"}, {"Crash1", "crash"},        {"HeliExplosion", "explosion"},
        {"landing", "landing"},    {"ButtonClick", "click"},   {"whatever", "knock"},
    };
    for (auto [name, kind] : kinds) EXPECT_EQ(audio::clipKind(name), kind) << name;
    const audio::Clip c = audio::synthesise("engine");
    ASSERT_GT(c.samples.size(), 10000u);
    // Looping: the jump from the last sample to the first is no bigger than
    // an ordinary step inside the clip.
    float maxStep = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) maxStep = std::max(maxStep, std::fabs(c.samples[i] - c.samples[i - 1]));
    EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), maxStep * 1.5f);
    for (float x : c.samples) ASSERT_LE(std::fabs(x), 1.0f);
}

}  // namespace
