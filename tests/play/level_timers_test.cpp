// The challenge countdown, the physics-step countdown and the freeze panel.
#include <gtest/gtest.h>

#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "play/challange_canvas.h"
#include "support/play_world.h"
#include "play/timedecreaser.h"
#include "play/timepauser.h"

using playtest::make;
using playtest::PlayWorld;

namespace {


std::function<void(rk::Scene&)> challenge(int seconds) {
    return [seconds](rk::Scene& s) {
        auto* c = make(s, "Challenge")->addComponent<challange_canvas>();
        c->time = seconds;
        // realtime is the object, not the text, so the clock needs a UiText component of its own
        // for the countdown to write to.
        c->realtime = make(s, "Clock");
        c->realtime->addComponent<rk::UiText>();
        c->Defeat = make(s, "Defeat", nullptr, "", false);
    };
}


}  // namespace

// From 3, the ticks show 2:00, 1:00 and 0:00, and Defeat comes on with the last. From 0 the first
// tick already gives -1, and Defeat shows at once, so the test is for zero or below and the count
// does not stop there.
TEST(ChallangeCanvas, CountsDownOncePerSecondAndShowsDefeatAtZero) {
    struct Case {
        int time;
        std::vector<std::string> shown;  // at 1 s, 2 s, 3 s after its start
        std::vector<bool> defeat;
    } cases[] = {
        {3, {"2:00", "1:00", "0:00"}, {false, false, true}},
        {0, {"-1:00", "-2:00", "-3:00"}, {true, true, true}},
    };
    for (auto& c : cases) {
        PlayWorld w(challenge(c.time));
        frames(w, 1);  // its start schedules the ticks
        auto* text = w.find("/Clock")->getComponent<rk::UiText>();
        // Stops one frame short of the first tick. Each round of 64 then crosses one tick: 63 + 64
        // = 127 frames is just under 2 s and holds only the first.
        frames(w, 63);
        EXPECT_EQ(text->text, "") << "no tick before the first second";
        for (int s = 0; s < 3; ++s) {
            frames(w, 64);
            EXPECT_EQ(text->text, c.shown[s]) << "time " << c.time << " second " << s + 1;
            EXPECT_EQ(w.find("/Defeat")->activeSelf(), c.defeat[s]) << "time " << c.time << " second " << s + 1;
        }
    }
}

TEST(ChallangeCanvas, SkipsTicksWhileItsObjectIsOffAndStopsWhileTimeIsFrozen) {
    PlayWorld w(challenge(10));
    frames(w, 1);
    auto* text = w.find("/Clock")->getComponent<rk::UiText>();
    rk::GameObject* self = w.find("/Challenge");
    frames(w, 96);  // 1.5 s: the tick at 1 s showed 9
    EXPECT_EQ(text->text, "9:00");
    // The object is off from 1.5 s to 2.5 s, which spans the tick at 2 s. That tick is lost, not
    // made up later: the one at 3 s goes from 9 to 8. The schedule itself keeps running, or the
    // next tick would not come on the third second.
    self->setActive(false);
    frames(w, 64);  // the tick at 2 s arrives and is ignored
    self->setActive(true);
    EXPECT_EQ(text->text, "9:00");
    frames(w, 32);  // 3 s
    EXPECT_EQ(text->text, "8:00");

    w.engine.setTimeScale(0);
    // Ten seconds' worth of frames at time scale 0 bring no tick, since the countdown follows game
    // time.
    frames(w, 640);
    EXPECT_EQ(text->text, "8:00");
    w.engine.setTimeScale(1);
    frames(w, 64);
    EXPECT_EQ(text->text, "7:00");
}

TEST(Timedecreaser, FirstReachesZeroAtPhysicsStep50183InSinglePrecision) {
    // The step a float sum reaches zero at, worked out here independently.
    int expected = 0;
    for (float t = 502.0f; t > 0.0f;) {
        // Exact arithmetic would need 502 / 0.01 = 50200 steps, but rounding in each float
        // subtraction brings zero 17 steps sooner. The sum must stay in float and go one step at a
        // time: a double, or a product of steps and 0.01, would give another count.
        t = t + -0.01f;
        ++expected;
    }
    ASSERT_EQ(expected, 50183);

    timedecreaser* countdown = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        countdown = make(s, "Countdown")->addComponent<timedecreaser>();
        countdown->txt = make(s, "Text")->addComponent<rk::UiText>();
        countdown->Levelfailed = make(s, "Failed", nullptr, "", false);
    });
    rk::GameObject* failed = w.find("/Failed");
    w.step();
    // The text trails the value by one subtraction: the first step shows 502 though 0.01 has gone
    // already, and the second shows 501.99 cut to 501.
    EXPECT_EQ(countdown->txt->text, "502");
    w.step();
    EXPECT_EQ(countdown->txt->text, "501");
    // Two steps have run, so this makes 50182, the last one at which some time is left. The label
    // already reads "0" there, so the text cannot be used to tell when the level is lost.
    w.engine.runPhysicsSteps(50180);  // 50182 in all
    EXPECT_FALSE(failed->activeSelf());
    EXPECT_GT(countdown->timeLeft(), 0.0f);
    EXPECT_EQ(countdown->txt->text, "0");
    w.step();  // 50183
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_LE(countdown->timeLeft(), 0.0f);
    // It goes on below zero and keeps the panel on.
    w.engine.runPhysicsSteps(200);
    // About two seconds below zero the label reads -1, because the fraction is cut towards zero
    // and not rounded down.
    EXPECT_EQ(countdown->txt->text, "-1");
    EXPECT_TRUE(failed->activeSelf());
}

TEST(Timedecreaser, DoesNotTickWhileInactive) {
    timedecreaser* countdown = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        countdown = make(s, "Countdown")->addComponent<timedecreaser>();
        countdown->txt = make(s, "Text")->addComponent<rk::UiText>();
        countdown->Levelfailed = make(s, "Failed", nullptr, "", false);
    });
    w.step(10);
    const float left = countdown->timeLeft();
    countdown->gameObject()->setActive(false);
    w.step(10);
    // Exact float equality is right here, since not a single subtraction may have happened while
    // the object was off.
    EXPECT_EQ(countdown->timeLeft(), left);
    countdown->gameObject()->setActive(true);
    w.step();
    EXPECT_LT(countdown->timeLeft(), left);
}

namespace {

// The builder fills these pointers through a reference, so the record must be declared before the
// world and outlive it.
struct Freeze {
    rk::Animator* animator = nullptr;
    rk::GameObject* panel = nullptr;
};

std::function<void(rk::Scene&)> freezePanel(Freeze& f, bool animations) {
    return [&f, animations](rk::Scene& s) {
        auto* target = make(s, "Animated");
        f.animator = target->addComponent<rk::Animator>();
        // The panel starts off, so the tests decide the moment at which the pauser is first
        // activated.
        f.panel = make(s, "PausePanel", nullptr, "", false);
        auto* p = f.panel->addComponent<timepauser>();
        p->obj = target;
        p->animations = animations;
    };
}

}  // namespace

TEST(Timepauser, FreezesOneSecondAfterThePanelShows) {
    Freeze f;
    PlayWorld w(freezePanel(f, false));
    frames(w, 1);
    f.panel->setActive(true);
    // No frame has run since the panel was shown, so the animator flag is set by the activation
    // itself, while the freeze waits for its second.
    EXPECT_TRUE(f.animator->getBool("TEST"));
    frames(w, 63);
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    frames(w, 1);
    EXPECT_EQ(w.engine.timeScale(), 0.0f);
    // At time scale 0 frames still run but physics does not advance, so the step count has to stay
    // the same over ten frames.
    const int64_t steps = w.engine.physicsStepCount();
    frames(w, 10);
    EXPECT_EQ(w.engine.physicsStepCount(), steps);

    // Hiding the panel undoes both effects at once, without needing a frame, which matters because
    // no game time passes while frozen.
    f.panel->setActive(false);
    EXPECT_FALSE(f.animator->getBool("TEST"));
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
}

TEST(Timepauser, PanelHiddenWithinTheSecondNeverFreezes) {
    Freeze f;
    PlayWorld w(freezePanel(f, false));
    frames(w, 1);
    f.panel->setActive(true);
    frames(w, 32);
    f.panel->setActive(false);
    frames(w, 200);
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    for (float s : w.engine.records.timeScaleWrites()) EXPECT_EQ(s, 1.0f);
}

// With animations set, showing the panel still raises the animator flag, but the freeze is left
// out: 200 frames are over 3 s, and time still runs at 1.
TEST(Timepauser, WithAnimationsTimeKeepsRunning) {
    Freeze f;
    PlayWorld w(freezePanel(f, true));
    frames(w, 1);
    f.panel->setActive(true);
    frames(w, 200);
    EXPECT_TRUE(f.animator->getBool("TEST"));
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
}
