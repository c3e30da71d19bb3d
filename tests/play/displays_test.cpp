// Hearts, money and score on the play screen.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "play/healthscript.h"
#include "play/moneyscript.h"
#include "support/play_world.h"
#include "play/score_increaser.h"
#include "state/pref_keys.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {
// Builds a scene with the three hearts switched on and the Defeat object switched off, so a test
// can tell a panel the script showed from one that was on already.
std::function<void(rk::Scene&)> hearts() {
    return [](rk::Scene& s) {
        auto* h = make(s, "Health")->addComponent<healthscript>();
        h->H1 = make(s, "H1");
        h->H2 = make(s, "H2");
        h->H3 = make(s, "H3");
        h->Defeat = make(s, "Defeat", nullptr, "", false);
    };
}
}  // namespace

// Health is checked at every heart boundary and below zero. With 2, only H3 goes; with 0 or -4 all
// three go and Defeat shows, so the script must test for zero or less, not for exactly zero.
TEST(Healthscript, StartsAtThreeAndHidesAHeartPerPointLost) {
    struct Case {
        int health;
        bool h1, h2, h3, defeat;
    } cases[] = {
        {3, true, true, true, false},
        {2, true, true, false, false},
        {1, true, false, false, false},
        {0, false, false, false, true},
        {-4, false, false, false, true},
    };
    for (auto& c : cases) {
        // Health is set to 0 before the scene starts, so the 3 read after one step can only come
        // from the script's own start.
        PlayWorld w(hearts(), [](rk::Engine&) { Shared_Data::health = 0; });
        w.step();
        EXPECT_EQ(Shared_Data::health, 3) << "reset by its start";
        EXPECT_TRUE(w.find("/H1")->activeSelf());
        // This has to come after the first step, because the start would overwrite it with 3.
        Shared_Data::health = c.health;
        w.step();
        EXPECT_EQ(w.find("/H1")->activeSelf(), c.h1) << c.health;
        EXPECT_EQ(w.find("/H2")->activeSelf(), c.h2) << c.health;
        EXPECT_EQ(w.find("/H3")->activeSelf(), c.h3) << c.health;
        EXPECT_EQ(w.find("/Defeat")->activeSelf(), c.defeat) << c.health;
    }
}

TEST(Healthscript, HeartsStayHiddenUntilTheSceneReloads) {
    PlayWorld w(hearts());
    w.step();
    Shared_Data::health = 1;
    w.step();
    // Raising health from 1 back to 3 must not bring H2 back: hearts are only ever switched off
    // while the scene lives.
    Shared_Data::health = 3;
    w.step();
    EXPECT_FALSE(w.find("/H2")->activeSelf());
    std::string err;
    // The reload builds fresh heart objects, which start on, and its start resets health to 3.
    w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
    w.step();
    EXPECT_TRUE(w.find("/H2")->activeSelf());
    EXPECT_EQ(Shared_Data::health, 3);
}

TEST(Moneyscript, ShowsTheStoredMoneyOnce) {
    struct Case {
        int money;  // -1: key missing
        const char* shown;
    } cases[] = {{-1, "0 $"}, {250, "250 $"}, {-30, "-30 $"}};
    for (auto& c : cases) {
        rk::UiText* text = nullptr;
        PlayWorld w(
            [&](rk::Scene& s) {
                auto* m = make(s, "Money")->addComponent<moneyscript>();
                m->text = text = make(s, "Text")->addComponent<rk::UiText>();
            },
            [&c](rk::Engine& e) {
                // With -1 the key is left out of the store, which the script must show as "0 $".
                if (c.money != -1) e.prefs().setInt(PrefKeys::money, c.money);
            });
        w.step();
        EXPECT_EQ(text->text, c.shown);
        // Changing the store after the first display shows whether the script reads it again on
        // later steps.
        w.engine.prefs().setInt(PrefKeys::money, 999);
        w.step();
        EXPECT_EQ(text->text, c.shown) << "shown once, at its start";
    }
}

TEST(ScoreIncreaser, ShowsTheRunsScoreEveryStep) {
    // The builder fills this pointer through its reference capture, so it is valid once the
    // PlayWorld has been constructed.
    rk::UiText* text = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        auto* sc = make(s, "Score")->addComponent<score_increaser>();
        sc->txt = text = make(s, "Text")->addComponent<rk::UiText>();
    });
    w.step();
    EXPECT_EQ(text->text, "0");
    // The text must still read "0" straight after this write, since the label is refreshed by a
    // step and not by the change itself.
    Shared_Data::score += 50;
    EXPECT_EQ(text->text, "0");
    w.step();
    EXPECT_EQ(text->text, "50");
}
