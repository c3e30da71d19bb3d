// The three level-selection layouts and the lock display of level entries.
#include <gtest/gtest.h>

#include "frontend/locked_level_script.h"
#include "frontend/ui_level_manager_templete1.h"
#include "frontend/ui_level_manager_templete2.h"
#include "frontend/ui_level_manager_templete3.h"
#include "support/menu_world.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
using menutest::MenuWorld;

namespace {

// A grid "Grid" of `n` buttons "L1".."Ln", each with an active lock mark
// "Lock" as child 0; returns the buttons in level order.
std::vector<rk::GameObject*> grid(rk::Scene& s, int n) {
    // Object names matter here: lockMarks and the path lookups below find a mark as
    // "/Grid/L3/Lock". Level numbers start at 1 but the returned vector at 0, so level 3 is entry
    // 2.
    auto* g = s.createObject("Grid");
    std::vector<rk::GameObject*> buttons;
    for (int i = 1; i <= n; ++i) {
        auto* b = s.createObject("L" + std::to_string(i), g);
        b->addComponent<rk::UiImage>();
        s.createObject("Lock", b);
        buttons.push_back(b);
    }
    return buttons;
}

// Reads the marks in level order, entry 0 for level 1; true means the mark is still on, so the
// level shows as locked. `n` must not exceed the number of buttons built, because the result of
// findPath is used without a null test.
std::vector<bool> lockMarks(MenuWorld& w, int n) {
    std::vector<bool> out;
    for (int i = 1; i <= n; ++i) out.push_back(w.engine.scene()->findPath("/Grid/L" + std::to_string(i) + "/Lock")->activeSelf());
    return out;
}

// Runs `before` on the fresh store, then loads the screen and its first frame.
struct Screen : MenuWorld {
    // The base class gets only the build function. When `before` is given it runs next, and load()
    // brings the scene up again so that the screen's set-up reads the prepared values. The frame
    // comes last in both cases, so a test starts with a screen whose first frame is over.
    Screen(std::function<void(rk::Scene&)> build, std::function<void(rk::PrefStore&)> before = {})
        : MenuWorld(std::move(build)) {
        if (before) {
            before(engine.prefs());
            load();
        }
        frame();
    }
    rk::GameObject* at(const std::string& p) { return engine.scene()->findPath(p); }
    // Dereferences both the object and its component unchecked, so a test may ask only for paths
    // and components that its build function made.
    template <class T> T& comp(const std::string& p) { return *at(p)->getComponent<T>(); }
};

// ---- Grid with a locked panel -------------------------------------------------

std::function<void(rk::Scene&)> templete1(int buttons) {
    // The count is captured by value because the lambda runs after this function has returned.
    return [buttons](rk::Scene& s) {
        auto* t = s.createObject("Levels")->addComponent<UI_LevelManager_Templete1>();
        t->levelNumbers = grid(s, buttons);
        // Left active, unlike the dialogs of the other two layouts, so that the OnOK test sees it
        // change from shown to hidden.
        t->lockedPanel = s.createObject("LockedPanel");
    };
}

TEST(LevelManagerTemplete1, SetUpClearsTheLockMarksOfUnlockedLevels) {
    // In `marks`, true stands for a level that is still locked. A stored 3 clears the marks of
    // levels 1 to 3 and leaves level 4. A missing key and a stored 0 both count as one open level,
    // while -4 is taken as it is and clears nothing, not even level 1.
    struct Case {
        const char* name;
        int storedUnlocked;  // -1: key missing
        std::vector<bool> marks;
        const char* logLine;
    } cases[] = {
        {"empty store", -1, {false, true, true, true}, "Unlocked level are :1"},
        {"stored 0", 0, {false, true, true, true}, "Unlocked level are :1"},
        {"three open", 3, {false, false, false, true}, "Unlocked level are :3"},
        {"negative count", -4, {true, true, true, true}, "Unlocked level are :-4"},
    };
    for (auto& c : cases) {
        Screen w(templete1(4), [&](rk::PrefStore& p) {
            // Starts LevelNo at 6 so that the 1 expected below can only come from the set-up, not
            // from a value that was there already.
            p.setInt(PrefKeys::LevelNo, 6);
            // -1 is the table's sign for "write nothing", which is why the negative case uses -4
            // instead.
            if (c.storedUnlocked != -1) p.setInt(PrefKeys::UnLockedLevels, c.storedUnlocked);
        });
        EXPECT_EQ(lockMarks(w, 4), c.marks) << c.name;
        EXPECT_EQ(w.pref(PrefKeys::LevelNo), 1) << c.name;
        EXPECT_TRUE(w.logged(c.logLine)) << c.name;
    }
}

TEST(LevelManagerTemplete1, AfterLeavingALevelForTheMenuTheScreenIsLeftAlone) {
    Screen w(templete1(4), [](rk::PrefStore& p) {
        // This is a static, not a stored preference, and it has to be set ahead of the second load
        // for the set-up to find it. Two levels are stored as open, so an ordinary set-up would
        // clear marks 1 and 2 and put LevelNo to 1; the untouched marks, the 6 and the missing log
        // line show that the whole step was passed over.
        Shared_Data::addblock = 1;
        p.setInt(PrefKeys::LevelNo, 6);
        p.setInt(PrefKeys::UnLockedLevels, 2);
    });
    EXPECT_EQ(lockMarks(w, 4), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(w.pref(PrefKeys::LevelNo), 6);
    EXPECT_EQ(w.logCount("Unlocked level are"), 0);
}

TEST(LevelManagerTemplete1, MoreOpenLevelsThanButtonsClearsWhatThereIsAndSaysSo) {
    Screen w(templete1(3), [](rk::PrefStore& p) { p.setInt(PrefKeys::UnLockedLevels, 5); });
    EXPECT_EQ(lockMarks(w, 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(w.logCount("levelNumbers[3] is not set; skipped"), 1);
}

TEST(LevelManagerTemplete1, PlayAndBackBothLoadThePlayScene) {
    // The generic lambdas fit `press` because its signature fixes their parameter type; the table
    // can thus run OnPlay and OnBack through the same checks.
    struct Case {
        const char* name;
        std::function<void(UI_LevelManager_Templete1&)> press;
        int levelNo;  // -1: key removed
        const char* logLine;
    } cases[] = {
        {"play", [](auto& t) { t.OnPlay(); }, 7, "on Play is called && loading level :7"},
        {"play, no level stored", [](auto& t) { t.OnPlay(); }, -1, "on Play is called && loading level :0"},
        {"back", [](auto& t) { t.OnBack(); }, 7, "on Back is called"},
    };
    for (auto& c : cases) {
        Screen w(templete1(4));
        w.at("/LockedPanel")->setActive(false);
        // LevelNo is changed only after the screen has come up, since the set-up writes 1 into it.
        // Removing the key makes OnPlay log level 0, and the play scene is loaded even then.
        if (c.levelNo == -1)
            w.engine.prefs().deleteKey(PrefKeys::LevelNo);
        else
            w.engine.prefs().setInt(PrefKeys::LevelNo, c.levelNo);  // a locked level all the same
        c.press(w.comp<UI_LevelManager_Templete1>("/Levels"));
        EXPECT_TRUE(w.logged(c.logLine)) << c.name;
        EXPECT_EQ(w.sceneAfterNextFrame(), "GamePlay") << c.name;
    }
}

TEST(LevelManagerTemplete1, OkHidesTheLockedPanel) {
    Screen w(templete1(4));
    w.comp<UI_LevelManager_Templete1>("/Levels").OnOK();
    EXPECT_FALSE(w.at("/LockedPanel")->activeSelf());
}

// ---- One picture with arrows --------------------------------------------------

std::function<void(rk::Scene&)> templete2(int pictures) {
    // The picture starts as "cover", a name that no entry of NormalImages has, so a test can tell
    // whether the screen has set a picture at all. NormalImages counts from 0: level 3 uses entry
    // 2, "level3".
    return [pictures](rk::Scene& s) {
        auto* t = s.createObject("Levels")->addComponent<UI_LevelManager_Templete2>();
        t->Level_Image_Display = s.createObject("Display");
        t->Level_Image_Display->addComponent<rk::UiImage>()->sprite = {"cover"};
        // Found by its name at run time, not through a field, so it must keep this name and stay
        // active.
        s.createObject("Level_Locked", t->Level_Image_Display)->addComponent<rk::UiImage>();
        for (int i = 1; i <= pictures; ++i) t->NormalImages.push_back({"level" + std::to_string(i)});
        t->lockedDialog = s.createObject("LockedDialog");
        t->lockedDialog->setActive(false);
    };
}

// Adds short names for what the arrow layout shows. An `unlocked` of 0 leaves the key out of the
// store, which gives the first-start case; any other number is stored before the screen loads.
struct Arrows : Screen {
    explicit Arrows(int unlocked, int pictures = 10)
        : Screen(templete2(pictures), [unlocked](rk::PrefStore& p) {
              if (unlocked) p.setInt(PrefKeys::UnLockedLevels, unlocked);
          }) {}
    UI_LevelManager_Templete2& t() { return comp<UI_LevelManager_Templete2>("/Levels"); }
    std::string picture() { return at("/Display")->getComponent<rk::UiImage>()->sprite.name; }
    // The lock is shown and hidden through the image's enabled flag. The object itself stays
    // active, so activeSelf would say nothing here.
    bool lockShown() { return at("/Display/Level_Locked")->getComponent<rk::UiImage>()->enabled(); }
};

// With an empty store the set-up writes 1 to both keys. It sets the lock display but no picture;
// that changes only once an arrow has moved the level.
TEST(LevelManagerTemplete2, FirstStartShowsLevelOneOpen) {
    Arrows w(0);
    EXPECT_EQ(w.pref(PrefKeys::LevelNo), 1);
    EXPECT_EQ(w.pref(PrefKeys::UnLockedLevels), 1);
    EXPECT_FALSE(w.lockShown());
    EXPECT_EQ(w.picture(), "cover");  // left as the scene has it
}

TEST(LevelManagerTemplete2, ArrowsStepBetweenOneAndTen) {
    // Two levels are open, so the lock appears from level 3 on. Nine steps forward lead from 1 to
    // 10, and more presses stay there; the way back stops at 1 likewise. A press that cannot move
    // leaves the picture alone, hence "cover" for backward at 1 but "level1" after a round trip.
    struct Case {
        const char* name;
        std::string presses;  // f forward, b backward
        int levelNo;
        std::string picture;
        bool lock;  // with two levels open
    } cases[] = {
        {"backward at 1", "b", 1, "cover", false},
        {"forward once", "f", 2, "level2", false},
        {"forward twice", "ff", 3, "level3", true},
        {"forward past 10", "ffffffffffff", 10, "level10", true},
        {"to 10 and back to 1", "fffffffffbbbbbbbbbbb", 1, "level1", false},
        {"forward, backward", "ffb", 2, "level2", false},
    };
    for (auto& c : cases) {
        Arrows w(2);
        for (char p : c.presses) p == 'f' ? w.t().OnForward() : w.t().OnBackward();
        EXPECT_EQ(w.pref(PrefKeys::LevelNo), c.levelNo) << c.name;
        EXPECT_EQ(w.picture(), c.picture) << c.name;
        EXPECT_EQ(w.lockShown(), c.lock) << c.name;
    }
}

// Only level 1 is open, so one step forward lands on a locked level. OnSelect then opens the
// dialog and asks for no scene, which sceneAfterNextFrame reports as an empty name. OnOK only
// closes the dialog; the level stays at 2 until OnBackward.
TEST(LevelManagerTemplete2, SelectPlaysAnOpenLevelAndRefusesALockedOne) {
    Arrows w(1);
    w.t().OnForward();
    EXPECT_TRUE(w.lockShown());
    w.t().OnSelect();
    EXPECT_TRUE(w.at("/LockedDialog")->activeSelf());
    EXPECT_EQ(w.sceneAfterNextFrame(), "");
    w.t().OnOK();
    EXPECT_FALSE(w.at("/LockedDialog")->activeSelf());

    w.t().OnBackward();
    w.t().OnSelect();
    EXPECT_FALSE(w.at("/LockedDialog")->activeSelf());
    EXPECT_EQ(w.sceneAfterNextFrame(), "GamePlay");
}

// The screen asks for a build index while the test compares a name, so this depends on
// ModeSelection standing at index 1 of the test world's build list.
TEST(LevelManagerTemplete2, BackLoadsBuildIndexOne) {
    Arrows w(1);
    w.t().OnBack();
    EXPECT_EQ(w.sceneAfterNextFrame(), "ModeSelection");
}

TEST(LevelManagerTemplete2, TooFewPicturesKeepsTheLevelAndItsLockInStep) {
    Arrows w(1, 3);
    for (int i = 0; i < 5; ++i) w.t().OnForward();
    EXPECT_EQ(w.pref(PrefKeys::LevelNo), 6);
    EXPECT_EQ(w.picture(), "level3");
    EXPECT_TRUE(w.lockShown());
    EXPECT_EQ(w.logCount("NormalImages["), 3);  // one line per missing picture
    EXPECT_EQ(w.logCount("NormalImages[5] is not set; skipped"), 1);
    w.t().OnForward();
    EXPECT_EQ(w.logCount("NormalImages["), 4);
    w.t().OnSelect();
    EXPECT_TRUE(w.at("/LockedDialog")->activeSelf());
}

TEST(LevelManagerTemplete2, WithoutTheLockMarkNothingIsPlayed) {
    Arrows w(1);
    // Level 1 is open, yet without a mark to read OnSelect loads nothing and logs the name it
    // looked for: an unknown lock state counts as not playable.
    w.at("/Display/Level_Locked")->setActive(false);  // lookup by name finds active objects only
    w.t().OnSelect();
    EXPECT_EQ(w.sceneAfterNextFrame(), "");
    EXPECT_EQ(w.logCount("\"Level_Locked\""), 1);
}

// ---- Grid with objectives text ------------------------------------------------

// `pictures` level pictures "map1".."mapN" for the large picture "Display".
std::function<void(rk::Scene&)> templete3(int buttons, int listed, int pictures = 0) {
    return [buttons, listed, pictures](rk::Scene& s) {
        auto* t = s.createObject("Levels")->addComponent<UI_LevelManager_Templete3>();
        auto all = grid(s, buttons);
        t->levelNumbers.assign(all.begin(), all.begin() + listed);
        t->Level_Image_Display = s.createObject("Display");
        t->Level_Image_Display->addComponent<rk::UiImage>()->sprite = {"cover"};
        for (int i = 1; i <= pictures; ++i) t->NormalImages.push_back({"map" + std::to_string(i)});
        s.createObject("BigLock", t->Level_Image_Display)->setActive(false);
        t->Level_Obj_Text = s.createObject("Objectives");
        t->Level_Obj_Text->addComponent<rk::UiText>();
        t->lockedDialog = s.createObject("LockedDialog");
        t->lockedDialog->setActive(false);
    };
}

struct Grid3 : Screen {
    explicit Grid3(int unlocked, int buttons = 10, int listed = 10, int pictures = 0)
        : Screen(templete3(buttons, listed, pictures), [unlocked](rk::PrefStore& p) {
              if (unlocked) p.setInt(PrefKeys::UnLockedLevels, unlocked);
          }) {}
    UI_LevelManager_Templete3& t() { return comp<UI_LevelManager_Templete3>("/Levels"); }
    void click(int level) { t().selectLevel(at("/Grid/L" + std::to_string(level))); }
    std::string objectives() { return at("/Objectives")->getComponent<rk::UiText>()->text; }
    bool bigLock() { return at("/Display/BigLock")->activeSelf(); }
    bool lock(int level) { return at("/Grid/L" + std::to_string(level) + "/Lock")->activeSelf(); }
    std::string picture() { return at("/Display")->getComponent<rk::UiImage>()->sprite.name; }
};

TEST(LevelManagerTemplete3, FirstStartClearsOnlyLevelOne) {
    Grid3 w(0, 4, 4);
    EXPECT_EQ(w.pref(PrefKeys::LevelNo), 1);
    EXPECT_EQ(w.pref(PrefKeys::UnLockedLevels), 1);
    EXPECT_EQ(lockMarks(w, 4), (std::vector<bool>{false, true, true, true}));
}

TEST(LevelManagerTemplete3, ClickingAButtonChoosesItsLevel) {
    // Takes the first, a middle and the last level that has a text. A click stores the level and
    // shows its text even when it is locked; the lock is copied to the big picture and matters
    // only at OnSelect, which either opens the dialog or loads the play scene.
    struct Case {
        int level;
        const char* text;
        bool locked;  // with one level open
    } cases[] = {
        {1, "Hello This is level one objectives", false},
        {3, "Hello This is level three objectives", true},
        {10, "Hello This is level ten objectives", true},
    };
    for (auto& c : cases) {
        Grid3 w(1);
        w.click(c.level);
        EXPECT_EQ(w.pref(PrefKeys::LevelNo), c.level);
        EXPECT_EQ(w.objectives(), c.text);
        EXPECT_EQ(w.lock(c.level), c.locked) << c.level;
        EXPECT_EQ(w.bigLock(), c.locked) << c.level;
        w.t().OnSelect();
        EXPECT_EQ(w.at("/LockedDialog")->activeSelf(), c.locked) << c.level;
        EXPECT_EQ(w.sceneAfterNextFrame(), c.locked ? "" : "GamePlay") << c.level;
    }
}

TEST(LevelManagerTemplete3, TheLargePictureShowsTheChosenLevelLockedOrNot) {
    struct Case {
        const char* name;
        int pictures;
        std::vector<int> clicks;
        std::string shown;
        int missingLines;  // lines naming NormalImages
    } cases[] = {
        {"open level", 10, {1}, "map1", 0},
        {"locked level, under its lock", 10, {1, 7}, "map7", 0},
        {"no pictures: left as the scene has it", 0, {7}, "cover", 0},
        {"short list: the last one shown stays", 3, {2, 5}, "map2", 1},
    };
    for (auto& c : cases) {
        Grid3 w(1, 10, 10, c.pictures);
        for (int level : c.clicks) w.click(level);
        EXPECT_EQ(w.picture(), c.shown) << c.name;
        EXPECT_EQ(w.bigLock(), c.clicks.back() > 1) << c.name;
        EXPECT_EQ(w.logCount("NormalImages["), c.missingLines) << c.name;
    }
}

// The locked level goes first on purpose: it turns the big lock on, and the click on level 1 must
// then turn it off explicitly.
TEST(LevelManagerTemplete3, AnOpenLevelClearsTheBigLockAgain) {
    Grid3 w(1);
    w.click(3);
    w.click(1);
    EXPECT_FALSE(w.bigLock());
    EXPECT_EQ(w.objectives(), "Hello This is level one objectives");
}

TEST(LevelManagerTemplete3, TheLockTestReadsTheMarksOwnFlag) {
    Grid3 w(1);
    w.click(2);
    // activeSelf ignores the parents, so the mark of level 2 still reads as on. A test that took
    // the parents into account would find it off and play a locked level.
    w.at("/Grid")->setActive(false);  // grid hidden behind something: level 2 is still locked
    w.t().OnSelect();
    EXPECT_TRUE(w.at("/LockedDialog")->activeSelf());
}

TEST(LevelManagerTemplete3, BackLoadsBuildIndexOne) {
    Grid3 w(1);
    w.t().OnBack();
    EXPECT_EQ(w.sceneAfterNextFrame(), "ModeSelection");
}

// Level 2 is chosen first to give LevelNo and the text known values. The clicks on 11 and 12 must
// leave both as they are, and each click logs its own line.
TEST(LevelManagerTemplete3, ButtonsBeyondTheTenthAreIgnored) {
    Grid3 w(1, 12, 12);
    w.click(2);
    w.click(11);
    w.click(12);
    EXPECT_EQ(w.pref(PrefKeys::LevelNo), 2);
    EXPECT_EQ(w.objectives(), "Hello This is level two objectives");
    EXPECT_TRUE(w.lock(11));
    EXPECT_EQ(w.logCount("only 10 levels have objectives"), 2);
}

TEST(LevelManagerTemplete3, AShortButtonListRefusesInsteadOfReadingPastIt) {
    // Three of ten buttons listed, two levels open; level 5 clicked.
    Grid3 w(2, 10, 3);
    w.click(5);
    w.t().OnSelect();
    EXPECT_FALSE(w.at("/LockedDialog")->activeSelf());
    EXPECT_EQ(w.sceneAfterNextFrame(), "");
    EXPECT_EQ(w.logCount("levelNumbers[4] is not set; skipped"), 1);

    Grid3 more(5, 10, 3);  // more levels open than listed buttons
    EXPECT_EQ(lockMarks(more, 4), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(more.logCount("levelNumbers[3] is not set; skipped"), 1);
}

// ---- Level entries ------------------------------------------------------------

TEST(LockedLevelScript, EntryOpensOnceLevelCompletedReachesIt) {
    // An entry opens when the stored number is at least `e`: for 3, a stored 2 is too low and 3 is
    // enough. A missing key acts like 1, which opens entry 1 but not entry 2.
    struct Case {
        int e;
        int completed;  // 0: key missing
        bool open;
    } cases[] = {
        {3, 1, false}, {3, 2, false}, {3, 3, true}, {3, 11, true},
        {1, 0, true},  {2, 0, false}, {0, 0, true},
    };
    for (auto& c : cases) {
        Screen w(
            [&](rk::Scene& s) {
                // Both objects start active, so the entry has to switch one of them off in either
                // state; the two checks below expect opposite flags.
                auto* l = s.createObject("Entry")->addComponent<locked_level_script>();
                l->e = c.e;
                l->obj1 = s.createObject("Open");
                l->obj2 = s.createObject("Locked");
            },
            [&](rk::PrefStore& p) {
                if (c.completed) p.setInt(PrefKeys::level_completed, c.completed);
            });
        EXPECT_EQ(w.at("/Open")->activeSelf(), c.open) << "e " << c.e << ", completed " << c.completed;
        EXPECT_EQ(w.at("/Locked")->activeSelf(), !c.open) << "e " << c.e << ", completed " << c.completed;
    }
}

TEST(LockedLevelScript, ReReadsTheStoreOnEveryActivation) {
    Screen w([](rk::Scene& s) {
        auto* l = s.createObject("Entry")->addComponent<locked_level_script>();
        l->e = 2;
        l->obj1 = s.createObject("Open");
        l->obj2 = s.createObject("Locked");
    });
    EXPECT_TRUE(w.at("/Locked")->activeSelf());
    // Writing the store does not reach the entry by itself. Hiding it changes nothing either; only
    // the next activation reads the 2, which meets `e` and swaps the two objects.
    w.engine.prefs().setInt(PrefKeys::level_completed, 2);
    w.at("/Entry")->setActive(false);
    EXPECT_TRUE(w.at("/Locked")->activeSelf());  // nothing changes while hidden
    w.at("/Entry")->setActive(true);
    EXPECT_TRUE(w.at("/Open")->activeSelf());
    EXPECT_FALSE(w.at("/Locked")->activeSelf());
}

}  // namespace

namespace {

// A button is selected first, so the null at the end shows that pressed() dropped it.
TEST(LevelManagerTemplete1, PressedDropsTheUiSelection) {
    Screen w(templete1(4));
    w.ui().setSelected(w.at("/Grid/L2"));
    w.comp<UI_LevelManager_Templete1>("/Levels").pressed();
    EXPECT_EQ(rk::uiSelection(), nullptr);
}

}  // namespace
