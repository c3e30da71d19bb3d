// Level end, pause and restart buttons.
#include <gtest/gtest.h>

#include "play/game_over_script.h"
#include "play/level_object_loader.h"
#include "support/play_world.h"
#include "state/pref_keys.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

// What the engine looked like each time the play scene was built.
struct BuildSeen {
    // The frame number is compared with the frame of an advertisement request, to prove that the
    // request came before the rebuild.
    int64_t frame;
    int flushes;
    int storedLevel;
};

// Scene builders keep a reference to this record and run again on each reload, so it must be
// declared before the PlayWorld that uses it and outlive it.
struct LevelEnd {
    std::vector<BuildSeen> builds;
};

// A level-end component with its panels, and loaders for levels 1, 2 and 10
// that switch on "Level1", "Level2" and "Level10".
std::function<void(rk::Scene&)> levelEndScene(LevelEnd& seen) {
    return [&seen](rk::Scene& s) {
        rk::Engine& e = s.engine();
        // Taken before any object is made, so the entry holds what the new scene finds on arrival:
        // a flush or stored level that came too late would show here.
        seen.builds.push_back({e.frameCount(), e.prefs().flushCount(), e.prefs().getInt(PrefKeys::levelseleted)});
        auto* ui = make(s, "UI");
        auto* g = make(s, "LevelEnd", ui)->addComponent<GameOverScript>();
        g->pause = make(s, "Pause", ui, "", false);
        g->help = make(s, "Help", ui, "", false);
        g->help1 = make(s, "Help1", ui, "", false);
        // Feedback starts switched on, unlike the other panels, so that hiding it is a visible
        // change.
        g->Feedback = make(s, "Feedback", ui);
        // Levels 1 and 2 are enough to see a plain advance, and 10 and 1 to see the wrap. The
        // other levels have no loader here, so their reload switches on no marker.
        for (int level : {1, 2, 10}) {
            auto* marker = make(s, "Level" + std::to_string(level), nullptr, "", false);
            auto* l = make(s, "Loader" + std::to_string(level))->addComponent<level_object_loader>();
            l->level = level;
            l->Enable = {marker};
        }
    };
}

// Finds the component again on each call, because a reload destroys the old one and a pointer kept
// from before it would dangle.
GameOverScript* levelEnd(PlayWorld& w) { return w.find("/UI/LevelEnd")->getComponent<GameOverScript>(); }

// Returns the placements in request order. lastFrame receives the frame of the last interstitial
// and keeps its old value if there was none.
std::vector<int> interstitials(const rk::Engine& e, int64_t* lastFrame = nullptr) {
    std::vector<int> out;
    for (auto& r : e.ads.requests())
        if (r.kind == rk::AdRequest::Kind::Interstitial) {
            out.push_back(r.placement);
            if (lastFrame) *lastFrame = r.frame;
        }
    return out;
}

}  // namespace

TEST(GameOverScript, StartHidesTheBannerBeforeTheFirstFrameAndTakesTheLevel) {
    struct Probe : rk::Component {
        bool hiddenBeforeFirstFrame = false;
        bool framed = false;
        // Looks only once, on its first frame, and records whether a hide request was already in
        // the list by then. A request made later in that frame or afterwards does not count.
        void onFrame() override {
            if (framed) return;
            framed = true;
            for (auto& r : engine().ads.requests())
                if (r.kind == rk::AdRequest::Kind::HideBanner) hiddenBeforeFirstFrame = true;
        }
    };
    LevelEnd seen;
    Probe* probe = nullptr;
    PlayWorld w(
        [&](rk::Scene& s) {
            probe = make(s, "Probe")->addComponent<Probe>();
            levelEndScene(seen)(s);
        },
        [](rk::Engine& e) {
            // The values differ from what the start must produce: the level counter has to take 6
            // from next_level, and drop_count has to go from 0 to 1.
            Shared_Data::next_level = 6;
            Shared_Data::drop_count = 0;
            e.ads.showBanner(0);
        });
    // Building the scene alone must leave the banner up. It goes only with the first step, which
    // runs the start.
    EXPECT_TRUE(w.engine.ads.bannerShown());
    w.step();
    EXPECT_TRUE(probe->hiddenBeforeFirstFrame);
    EXPECT_FALSE(w.engine.ads.bannerShown());
    EXPECT_EQ(GameOverScript::levelCounter(), 6);
    EXPECT_EQ(Shared_Data::drop_count, 1);
}

TEST(GameOverScript, NextAdvancesWrapsTenToOneAndFlushesBeforeTheReload) {
    struct Case {
        int from;
        int to;
    } cases[] = {{1, 2}, {5, 6}, {9, 10}, {10, 1}};
    for (auto& c : cases) {
        LevelEnd seen;
        PlayWorld w(levelEndScene(seen), [&c](rk::Engine& e) {
            Shared_Data::next_level = c.from;
            e.prefs().setInt(PrefKeys::levelseleted, c.from);
        });
        w.step();
        const int flushesBefore = w.engine.prefs().flushCount();
        levelEnd(w)->next_();
        EXPECT_EQ(w.engine.log.entries().back(), std::to_string(c.to));
        EXPECT_EQ(w.engine.prefs().getInt(PrefKeys::levelseleted), c.to);
        EXPECT_EQ(Shared_Data::next_level, c.to);
        EXPECT_EQ(interstitials(w.engine), std::vector<int>{2});
        EXPECT_EQ(w.engine.records.timeScaleWrites().back(), 1.0f);
        EXPECT_EQ(w.engine.prefs().flushCount(), flushesBefore + 1);
        EXPECT_EQ(seen.builds.size(), 1u) << "the reload waits for a later frame";
        w.step(2);
        ASSERT_EQ(seen.builds.size(), 2u) << "from " << c.from;
        EXPECT_EQ(seen.builds[1].flushes, flushesBefore + 1) << "flushed before the reload";
        EXPECT_EQ(seen.builds[1].storedLevel, c.to);
        EXPECT_EQ(GameOverScript::levelCounter(), c.to);
        // The reloaded scene set itself up for the new level.
        if (c.to == 1 || c.to == 2 || c.to == 10)
            EXPECT_TRUE(w.find("/Level" + std::to_string(c.to))->activeSelf()) << "from " << c.from;
    }
}

TEST(GameOverScript, NextInAFreshRunWithoutAPickPlaysLevelTwo) {
    LevelEnd seen;
    // No setup function is passed, so neither the stored level nor next_level is chosen here. The
    // counter then reads 1, and next_ goes from there to 2.
    PlayWorld w(levelEndScene(seen));
    w.step();
    EXPECT_EQ(GameOverScript::levelCounter(), 1);
    levelEnd(w)->next_();
    w.step(2);
    EXPECT_EQ(w.engine.prefs().getInt(PrefKeys::levelseleted), 2);
    EXPECT_TRUE(w.find("/Level2")->activeSelf());
}

TEST(GameOverScript, EachButtonRequestsItsInterstitialBeforeItsSceneLoad) {
    struct Case {
        const char* op;
        std::function<void(GameOverScript&)> press;
        std::vector<int> placements;
        const char* scene;
        bool volume;  // writes master volume 1
    } cases[] = {
        {"next_", [](GameOverScript& g) { g.next_(); }, {2}, "GamePlay", false},
        {"restart_", [](GameOverScript& g) { g.restart_(); }, {2}, "GamePlay", true},
        {"restartlevel1", [](GameOverScript& g) { g.restartlevel1(0); }, {2}, "GamePlay", true},
        {"restartlevel", [](GameOverScript& g) { g.restartlevel(0); }, {3}, "GamePlay", true},
        {"mainmenu", [](GameOverScript& g) { g.mainmenu(0); }, {3}, "MainMenu", true},
        {"mainmenu1", [](GameOverScript& g) { g.mainmenu1(0); }, {3}, "MainMenu", true},
        {"restart_1", [](GameOverScript& g) { g.restart_1(); }, {}, "GamePlay", true},
    };
    for (auto& c : cases) {
        LevelEnd seen;
        PlayWorld w(levelEndScene(seen));
        w.step();
        w.engine.setMasterVolume(0);
        const size_t switches = w.engine.records.sceneSwitches().size();
        const size_t timeWrites = w.engine.records.timeScaleWrites().size();
        c.press(*levelEnd(w));
        int64_t adFrame = -1;
        EXPECT_EQ(interstitials(w.engine, &adFrame), c.placements) << c.op;
        EXPECT_EQ(w.engine.masterVolume(), c.volume ? 1.0f : 0.0f) << c.op;
        const int64_t pressFrame = w.engine.frameCount();
        w.step(2);
        ASSERT_EQ(w.engine.records.sceneSwitches().size(), switches + 1) << c.op;
        EXPECT_EQ(w.engine.records.sceneSwitches().back(), c.scene) << c.op;
        if (!c.placements.empty()) EXPECT_EQ(adFrame, pressFrame) << c.op;
        if (std::string(c.scene) == "GamePlay") {
            ASSERT_EQ(seen.builds.size(), 2u) << c.op;
            EXPECT_GT(seen.builds[1].frame, adFrame) << c.op;
        }
        if (std::string(c.op) == "restart_1") EXPECT_EQ(w.engine.records.timeScaleWrites().size(), timeWrites);
    }
}

// Only the argument 1 sets addblock. The call with 2 leaves it at 0, and the last call with 0 must
// not clear it again. No step runs between the calls, so the scene and its component stay in
// place.
TEST(GameOverScript, MainMenuWithOneBlocksTheTemplateSetUpForTheRun) {
    LevelEnd seen;
    PlayWorld w(levelEndScene(seen));
    w.step();
    levelEnd(w)->mainmenu(2);
    EXPECT_EQ(Shared_Data::addblock, 0);
    levelEnd(w)->mainmenu1(1);
    EXPECT_EQ(Shared_Data::addblock, 1);
    levelEnd(w)->mainmenu(0);
    EXPECT_EQ(Shared_Data::addblock, 1);
}

TEST(GameOverScript, PauseIsRefusedForOneSecondOfGameTimeAfterResume) {
    LevelEnd seen;
    PlayWorld w(levelEndScene(seen));
    const double frame = 1.0 / 64;  // binary fractions keep the second exact
    w.engine.runFrame(frame);
    GameOverScript& g = *levelEnd(w);
    rk::GameObject* pause = w.find("/UI/Pause");

    g.pause_();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(w.engine.masterVolume(), 0.0f);
    EXPECT_TRUE(w.engine.records.timeScaleWrites().empty()) << "pausing leaves time to the panel";

    w.engine.setTimeScale(0);  // as the panel's freeze would
    g.resume();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    EXPECT_EQ(w.engine.masterVolume(), 1.0f);
    EXPECT_EQ(GameOverScript::pauseGuard(), 1);

    for (int i = 0; i < 63; ++i) w.engine.runFrame(frame);
    g.pause_();
    EXPECT_FALSE(pause->activeSelf()) << "63/64 s after resume";
    EXPECT_EQ(w.engine.masterVolume(), 1.0f);
    w.engine.runFrame(frame);
    EXPECT_EQ(GameOverScript::pauseGuard(), 0);
    g.pause_();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(w.engine.masterVolume(), 0.0f);
}

// The guard is static and survives the reload, but the routine that clears it goes with the old
// scene. The new scene therefore has to clear it itself, or pause would be refused for good.
TEST(GameOverScript, LeavingDuringTheGuardDoesNotLockPauseInTheNextPlayScene) {
    LevelEnd seen;
    PlayWorld w(levelEndScene(seen));
    w.step();
    levelEnd(w)->resume();
    levelEnd(w)->restart_1();  // the scene goes before pausewait can lift the guard
    w.step(2);
    ASSERT_EQ(seen.builds.size(), 2u);
    GameOverScript& g = *levelEnd(w);
    // Only two steps have run since resume, and pause must work already because the new scene
    // starts without a guard.
    g.pause_();
    EXPECT_TRUE(w.find("/UI/Pause")->activeSelf());
}

TEST(GameOverScript, HelpAndRatingPanels) {
    LevelEnd seen;
    PlayWorld w(levelEndScene(seen));
    w.step();
    GameOverScript& g = *levelEnd(w);
    g.help_();
    EXPECT_TRUE(w.find("/UI/Help")->activeSelf());
    w.find("/UI/Help1")->setActive(true);
    w.engine.setTimeScale(0);
    g.help_1();
    EXPECT_FALSE(w.find("/UI/Help")->activeSelf());
    EXPECT_FALSE(w.find("/UI/Help1")->activeSelf());
    EXPECT_EQ(w.engine.timeScale(), 1.0f);

    // Help opened from the pause panel: closing it keeps the game frozen
    // under the pause panel (a level's clock must not run on there).
    w.find("/UI/Pause")->setActive(true);
    g.help_();
    w.engine.setTimeScale(0);
    g.help_1();
    EXPECT_FALSE(w.find("/UI/Help")->activeSelf());
    EXPECT_EQ(w.engine.timeScale(), 0.0f);
    w.find("/UI/Pause")->setActive(false);

    g.feedback_call();
    EXPECT_EQ(w.engine.urls.opened(), std::vector<std::string>{GameOverScript::kStorePage});
    EXPECT_FALSE(w.find("/UI/Feedback")->activeSelf());
    w.find("/UI/Feedback")->setActive(true);
    g.feedback_dis();
    EXPECT_FALSE(w.find("/UI/Feedback")->activeSelf());
    EXPECT_EQ(w.engine.urls.opened().size(), 1u);
}
