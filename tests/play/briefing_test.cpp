// The objective briefing and the play screen that opens it with its slide.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "play/game_play_script.h"
#include "play/objectiveselection.h"
#include "support/play_world.h"
#include "state/pref_keys.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

// Raw pointers into the scene that playScreen builds, usable only while that scene is loaded. Each
// build fills them again.
struct Briefings {
    std::vector<objectiveselection*> briefings;
    GamePlayScript* screen = nullptr;
    rk::UiText* upper = nullptr;
    rk::UiText* lower = nullptr;
};

// A play screen with its panels, and one briefing per entry of `levels`,
// each with texts "upper N" / "lower N" and a bonus display "BonusN".
std::function<void(rk::Scene&)> playScreen(Briefings& out, std::vector<int> levels, bool scoreSwitch = false,
                                           float slideX = 759) {
    // `out` is captured by reference and written whenever the scene is built, so the Briefings
    // must outlive the world; the tests declare it first for that reason. The other arguments are
    // copied into the builder.
    return [&out, levels, scoreSwitch, slideX](rk::Scene& s) {
        // Drops the pointers of an earlier build, so that after a reload the list holds the new
        // scene's briefings only.
        out = {};
        auto* ui = make(s, "UI");
        // Both panels start switched off, so a test that finds one on knows that it was opened
        // during the run.
        auto* objective = make(s, "Objective", ui, "", false);
        auto* pause = make(s, "Pause", ui, "", false);
        auto* canvas = make(s, "Controls", ui);
        auto* slide = make(s, "Slide", ui);
        slide->setLocalPosition({slideX, 0, 0});
        out.upper = make(s, "Upper", objective)->addComponent<rk::UiText>();
        out.lower = make(s, "Lower", objective)->addComponent<rk::UiText>();
        out.screen = make(s, "Screen", ui)->addComponent<GamePlayScript>();
        out.screen->Objective = objective;
        out.screen->Pause = pause;
        out.screen->TextUpper = out.upper;
        out.screen->TextLower = out.lower;
        out.screen->canvas = canvas;
        out.screen->slide = slide;
        for (int level : levels) {
            const std::string n = std::to_string(level);
            auto* holder = make(s, "Briefing" + n, ui);
            auto* b = holder->addComponent<objectiveselection>();
            b->level = level;
            b->uppertext = "upper " + n;
            b->lowertext = "lower " + n;
            b->score_chk = scoreSwitch;
            // The bonus hangs under the UI root, not under the briefing's holder, so switching the
            // briefing off does not hide it and its own active flag can be checked separately.
            b->obj = make(s, "Bonus" + n, ui, "", false);
            b->TXT1 = make(s, "Txt1_" + n, holder)->addComponent<rk::UiText>();
            b->TXT2 = make(s, "Txt2_" + n, holder)->addComponent<rk::UiText>();
            out.briefings.push_back(b);
        }
    };
}

// A negative `stored` leaves the preference unwritten, which is how the tests get a store without
// the key.
PlayWorld worldWithLevel(Briefings& b, std::vector<int> levels, int stored, bool scoreSwitch = false,
                         float slideX = 759) {
    // The stored level must be in place before the scene's activation wave.
    return PlayWorld(playScreen(b, levels, scoreSwitch, slideX), [stored](rk::Engine& e) {
        if (stored >= 0) e.prefs().setInt(PrefKeys::levelseleted, stored);
    });
}

}  // namespace

// Shared_Data is static, so the cases without a match also check that a new world does not keep
// the texts of the case before it.
TEST(Briefing, OnlyTheStoredLevelPublishes) {
    struct Case {
        int stored;  // -1: key missing
        std::vector<int> levels;
        int matching;  // level whose briefing stays on, -1 none
    } cases[] = {
        {3, {1, 2, 3, 4}, 3},
        {1, {1, 2}, 1},
        // A store without the key reads 0: no career briefing matches...
        {-1, {1, 2, 10}, -1},
        // ...but one left at level 0 would.
        {-1, {0, 1}, 0},
        {11, {1, 10}, -1},
    };
    for (auto& c : cases) {
        Briefings b;
        PlayWorld w = worldWithLevel(b, c.levels, c.stored);
        for (auto* br : b.briefings) {
            const bool match = br->level == c.matching;
            EXPECT_EQ(br->gameObject()->activeSelf(), match) << "stored " << c.stored << " level " << br->level;
            // The pairing is crossed: TXT2 shows the upper text and TXT1 the lower one. A briefing
            // that does not match leaves both empty.
            EXPECT_EQ(br->TXT2->text, match ? "upper " + std::to_string(br->level) : "");
            EXPECT_EQ(br->TXT1->text, match ? "lower " + std::to_string(br->level) : "");
        }
        if (c.matching >= 0) {
            EXPECT_EQ(Shared_Data::textupper, "upper " + std::to_string(c.matching));
            EXPECT_EQ(Shared_Data::textlower, "lower " + std::to_string(c.matching));
        } else {
            EXPECT_EQ(Shared_Data::textupper, "");
            EXPECT_EQ(Shared_Data::textlower, "");
        }
    }
}

TEST(Briefing, PlayScreenOpensTheObjectivePanelAtItsFirstStep) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {2}, 2);
    // Loading the scene has already raised the request; the first step takes it, sets it back to 0
    // and swaps the controls for the panel.
    EXPECT_EQ(Shared_Data::Objective_Selected_Param, 1);
    w.step();
    EXPECT_EQ(Shared_Data::Objective_Selected_Param, 0);
    EXPECT_TRUE(w.find("/UI/Objective")->activeSelf());
    EXPECT_FALSE(w.find("/UI/Controls")->activeSelf());
    EXPECT_EQ(b.upper->text, "upper 2");
    EXPECT_EQ(b.lower->text, "lower 2");
}

// With no key stored neither briefing publishes, yet the panel opens, with empty texts.
TEST(Briefing, FirstPlaySceneOfARunOpensThePanelEvenWithoutAMatch) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {1, 2}, -1);
    w.step();
    EXPECT_TRUE(w.find("/UI/Objective")->activeSelf());
    EXPECT_EQ(b.upper->text, "");
    EXPECT_EQ(b.lower->text, "");
}

// 759 is 37 * 20 + 19. After 37 steps x is 19 and the flag is still 1; the next step covers the
// remainder, lands exactly on zero and drops the flag. The positions are small whole numbers, so
// exact float comparison holds. The extra step at the end checks that the slide stays there.
TEST(Briefing, SlideFrom759ReachesTheOriginAfter38Steps) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {1}, 1);
    rk::GameObject* slide = w.find("/UI/Slide");
    for (int k = 1; k <= 37; ++k) {
        w.step();
        ASSERT_EQ(slide->localPosition().x, 759.0f - 20.0f * float(k)) << "step " << k;
        ASSERT_EQ(b.screen->sliding(), 1) << "step " << k;
    }
    w.step();  // the 38th moves the last 19
    EXPECT_EQ(slide->localPosition(), rk::Vec3::zero());
    EXPECT_EQ(b.screen->sliding(), 0);
    w.step();
    EXPECT_EQ(slide->localPosition(), rk::Vec3::zero());
}

TEST(Briefing, SlideRestingOutOfViewHoldsThePausePanelOff) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {1}, 1);
    // Clearing the request keeps the first step from opening the objective and starting the slide,
    // which must stay at 759 for this rule to apply.
    Shared_Data::Objective_Selected_Param = 0;  // nothing to take
    rk::GameObject* pause = w.find("/UI/Pause");
    w.step();
    pause->setActive(true);  // anything but the pause button
    w.step();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(w.find("/UI/Slide")->localPosition().x, 759.0f);
}

TEST(Briefing, PauseButtonShowsThePanelAndSlides) {
    struct Case {
        float slideX;
        // Counted at 20 units a step: 30 goes to 10 and then to 0, which is two steps.
        int stepsToRest;  // physics steps until the slide flag drops
    } cases[] = {
        {0, 1},     // already at the origin: nothing moves, flag drops at once
        {759, 38},
        {30, 2},    // anywhere else: Pause untouched, slides home
    };
    for (auto& c : cases) {
        Briefings b;
        PlayWorld w = worldWithLevel(b, {1}, 1, false, c.slideX);
        // Takes back the request raised by the load, so that pause_start() is the only thing that
        // can start the slide.
        Shared_Data::Objective_Selected_Param = 0;
        w.step();
        rk::GameObject* pause = w.find("/UI/Pause");
        b.screen->pause_start();
        EXPECT_TRUE(pause->activeSelf());
        EXPECT_EQ(b.screen->sliding(), 1);
        // Runs one step fewer than stepsToRest, with the flag up after each; the step after the
        // loop must drop it. For a count of 1 the loop is skipped.
        for (int i = 1; i < c.stepsToRest; ++i) {
            w.step();
            EXPECT_EQ(b.screen->sliding(), 1) << "slide " << c.slideX << " step " << i;
        }
        w.step();
        EXPECT_EQ(b.screen->sliding(), 0) << "slide " << c.slideX;
        EXPECT_EQ(w.find("/UI/Slide")->localPosition(), rk::Vec3::zero());
        EXPECT_TRUE(pause->activeSelf()) << "slide " << c.slideX;
    }
}

TEST(Briefing, ScoreSwitchAddsFiftyPerActivationAndShowsTheBonusAFrameLater) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {4}, 4, true);
    rk::GameObject* bonus = w.find("/UI/Bonus4");
    EXPECT_EQ(Shared_Data::score, 50);
    EXPECT_FALSE(bonus->activeSelf());  // not in the activation's frame
    w.step();
    EXPECT_TRUE(bonus->activeSelf());

    // A stage switch that hides and shows the briefing publishes again.
    bonus->setActive(false);
    // The bonus was hidden just before, so seeing it again after the next step proves that this
    // second activation showed it. The same activation adds another 50 and raises the objective
    // request again.
    b.briefings[0]->gameObject()->setActive(false);
    b.briefings[0]->gameObject()->setActive(true);
    EXPECT_EQ(Shared_Data::score, 100);
    EXPECT_EQ(Shared_Data::Objective_Selected_Param, 1);
    w.step();
    EXPECT_TRUE(bonus->activeSelf());
}

TEST(Briefing, WithoutScoreSwitchTheBonusIsNeverShown) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {4}, 4, false);
    // Three steps are ample, since with the switch on the bonus appears after one.
    w.step(3);
    EXPECT_EQ(Shared_Data::score, 0);
    // echeck() reads 1 even with the switch off, so it does not tell whether the bonus was shown.
    EXPECT_EQ(b.briefings[0]->echeck(), 1);
    EXPECT_FALSE(w.find("/UI/Bonus4")->activeSelf());
}

// The first load and two switches activate the briefing three times, 3 * 50 = 150. The score is
// kept across scene switches within one engine, while a new PlayWorld starts again from zero.
TEST(Briefing, ScoreGrowsAcrossReloadsOfOneRun) {
    Briefings b;
    PlayWorld w = worldWithLevel(b, {4}, 4, true);
    std::string err;
    w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
    w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
    EXPECT_EQ(Shared_Data::score, 150);
}
