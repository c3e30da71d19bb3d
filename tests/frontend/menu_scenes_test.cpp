// The menu screens as scene files: each fixture scene checks clean, and a
// player's way through them by button presses reaches the play scene with
// the level chosen.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
namespace fs = std::filesystem;

namespace {

// RK_TEST_FIXTURES comes from the build, so the tests do not depend on the directory they are
// started in.
fs::path fixtureGame() { return fs::path(RK_TEST_FIXTURES) / "frontend"; }

// Runs the real scene files in a full engine, starting with build index 0, the main menu. Tests
// act through press() and back() and then read the scene, the store and the log.
struct Game {
    rk::Engine engine;
    rk::SceneFiles files{rk::ScenePaths::roots(fixtureGame())};

    Game() {
        // Statics outlive an engine, so they are reset before anything is loaded; otherwise a
        // level chosen in one test could show up in the next.
        rk::Engine::resetStatics();
        engine.log.echo = false;
        rk::UiSystem::install(engine);
        std::string err;
        // The build list has to be known before a scene can be asked for by its index.
        EXPECT_TRUE(files.loadBuildList(engine, rk::ScenePaths::buildList(fixtureGame()).string(), err)) << err;
        EXPECT_TRUE(engine.switchSceneNow(0, err)) << err;
        frame();
    }
    // Imitates closing and reopening the app: the statics start afresh while the engine and its
    // store object stay. The cast holds only as long as the engine uses a MemoryPrefStore.
    void restartApp() {
        static_cast<rk::MemoryPrefStore&>(engine.prefs()).restart(true);
        rk::Engine::resetStatics();
        std::string err;
        EXPECT_TRUE(engine.switchSceneNow(0, err)) << err;
        frame();
    }
    // 1/64 is exact in binary floating point, so 64 frames add up to one second with no rounding
    // error.
    void frame() { engine.runFrame(1.0 / 64); }
    rk::GameObject* at(const std::string& path) const { return engine.scene()->findPath(path); }
    // A finger's click; its action list runs in the next frame, a load it
    // asks for comes in the frame after.
    void press(const std::string& path) {
        // A failed ASSERT leaves only this function. The calling test goes on, so later failures
        // in it may just follow from this one.
        rk::GameObject* o = at(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(rk::UiSystem::of(engine)->press(o)) << path;
        frame();
        frame();
    }
    void back() {
        engine.input.keyDown("Escape");
        frame();
        engine.input.keyUp("Escape");
        frame();
    }
    std::string scene() const { return engine.sceneName(); }
    int pref(const char* k) { return engine.prefs().getInt(k); }
    // Compares whole lines, so a part of a message is not enough.
    bool logged(const std::string& t) const {
        for (auto& e : engine.log.entries())
            if (e == t) return true;
        return false;
    }
};

TEST(MenuScenes, FixtureScenesCheckClean) {
    rk::Engine e;
    e.log.echo = false;
    rk::SceneFiles files(rk::ScenePaths::roots(fixtureGame()));
    for (const char* f : {"build.json", "main_menu.json", "mode_selection.json", "level_grid.json", "level_arrows.json",
                          "level_panel.json", "play.json"}) {
        // The list includes level_arrows and level_panel, which later tests open by file name and
        // not through the build list. Only the first problem of a file is printed, and the empty
        // case is tested so that problems[0] is not read from an empty list.
        auto problems = files.check(e, (fixtureGame() / "scenes" / f).string());
        EXPECT_TRUE(problems.empty()) << f << ": " << (problems.empty() ? "" : problems[0]);
    }
}

TEST(MenuScenes, PickALevelOnTheMenuAndPlayIt) {
    Game r;
    EXPECT_EQ(r.engine.ads.requests().at(0).describe(), "banner 0");
    EXPECT_EQ(r.engine.analytics.events(), std::vector<std::string>{"Screen: MainMenu"});
    r.press("/Canvas/MainPanel/Levels");
    // Fresh store: only the first entry shows open.
    EXPECT_TRUE(r.at("/Canvas/LevelPanel/Level1/Open")->activeSelf());
    // The lock display does not stop a choice on this panel: levels 2 and 3 are picked below
    // although the fresh store opens only the first entry.
    EXPECT_TRUE(r.at("/Canvas/LevelPanel/Level2/Locked")->activeSelf());
    r.press("/Canvas/LevelPanel/Level2");
    r.press("/Canvas/LevelPanel/Level3");
    // The highlight is a child named by the level number, so "Level2/2" goes off when level 3 is
    // picked.
    EXPECT_FALSE(r.at("/Canvas/LevelPanel/Level2/2")->activeSelf());
    EXPECT_TRUE(r.at("/Canvas/LevelPanel/Level3/3")->activeSelf());
    EXPECT_EQ(r.pref(PrefKeys::levelseleted), 3);
    r.press("/Canvas/LevelPanel/Play");
    EXPECT_EQ(r.scene(), "Game Play");
    EXPECT_EQ(r.pref(PrefKeys::levelseleted), 3);
    EXPECT_EQ(Shared_Data::next_level, 3);
    EXPECT_EQ(r.at("/Canvas/Status")->getComponent<rk::UiText>()->text, "started");  // the relay's start list ran
}

// Back on the level panel withdraws the pick, so Start on the main panel stores level 1 and not 4.
TEST(MenuScenes, BackingOutOfTheLevelPanelPlaysLevelOne) {
    Game r;
    r.press("/Canvas/MainPanel/Levels");
    r.press("/Canvas/LevelPanel/Level4");
    r.press("/Canvas/LevelPanel/Back");
    r.press("/Canvas/MainPanel/Start");
    EXPECT_EQ(r.scene(), "Game Play");
    EXPECT_EQ(r.pref(PrefKeys::levelseleted), 1);
}

TEST(MenuScenes, ModeSelectionCareerAndBack) {
    Game r;
    r.press("/Canvas/MainPanel/Modes");
    EXPECT_EQ(r.scene(), "ModeSelection");
    // This button only logs; the scene stays as it is.
    r.press("/Canvas/MoreApps");
    EXPECT_TRUE(r.logged("more Apps button"));
    EXPECT_EQ(r.scene(), "ModeSelection");
    r.press("/Canvas/Career");
    EXPECT_EQ(r.scene(), "LevelSelection");

    // The grid: level 3 is locked on a fresh store, level 1 plays.
    r.press("/Canvas/Grid/L3");
    EXPECT_EQ(r.at("/Canvas/Objectives")->getComponent<rk::UiText>()->text, "Hello This is level three objectives");
    EXPECT_TRUE(r.at("/Canvas/Picture/BigLock")->activeSelf());
    r.press("/Canvas/Play");
    EXPECT_TRUE(r.at("/Canvas/LockedDialog")->activeSelf());
    r.press("/Canvas/LockedDialog/OK");
    EXPECT_FALSE(r.at("/Canvas/LockedDialog")->activeSelf());
    // Each Back goes one screen up: from the grid to the mode selection, then to the main menu.
    r.press("/Canvas/Back");
    EXPECT_EQ(r.scene(), "ModeSelection");
    r.press("/Canvas/Back");
    EXPECT_EQ(r.scene(), "MainMenu");
}

TEST(MenuScenes, FreeDrivePlaysTheLevelTheMenuLeft) {
    Game r;
    r.press("/Canvas/MainPanel/Modes");
    r.press("/Canvas/FreeDrive");
    // Spelled without a space, unlike the "Game Play" that the main menu loads. These are two
    // different scene names, so a check must use the right one.
    EXPECT_EQ(r.scene(), "GamePlay");
    EXPECT_EQ(r.pref(PrefKeys::levelseleted), 1);
}

TEST(MenuScenes, QuitDialogOnTheBackKey) {
    Game r;
    r.back();
    EXPECT_TRUE(r.at("/Canvas/QuitDialog")->activeSelf());
    r.press("/Canvas/QuitDialog/No");
    EXPECT_FALSE(r.at("/Canvas/QuitDialog")->activeSelf());
    // With the level panel open the Back key is ignored. Returning to the main panel makes it open
    // the dialog again.
    r.press("/Canvas/MainPanel/Levels");
    r.back();
    EXPECT_FALSE(r.at("/Canvas/QuitDialog")->activeSelf());
    r.press("/Canvas/LevelPanel/Back");
    r.back();
    r.press("/Canvas/QuitDialog/Yes");
    EXPECT_TRUE(r.engine.hasQuit());
}

TEST(MenuScenes, MenuButtonsReachTheServices) {
    Game r;
    r.press("/Canvas/MainPanel/MoreGames");
    r.press("/Canvas/MainPanel/Privacy");
    EXPECT_EQ(r.engine.urls.opened(),
              (std::vector<std::string>{"https://example.org/rockyard-developer", "https://example.org/rockyard-privacy"}));
    EXPECT_TRUE(r.logged("To Load"));

    // The menu has already made requests while coming up, so only those after this count belong to
    // the button.
    const size_t before = r.engine.ads.requests().size();
    r.press("/Canvas/MainPanel/NoAds");
    std::vector<std::string> ads;
    for (size_t i = before; i < r.engine.ads.requests().size(); ++i) ads.push_back(r.engine.ads.requests()[i].describe());
    EXPECT_EQ(ads, (std::vector<std::string>{"hide", "hide", "interstitial 1"}));
    // One second of frames brings exactly one more "hide". With the three requests made at once,
    // that gives `before` + 4.
    for (int i = 0; i < 64; ++i) r.frame();
    EXPECT_EQ(r.engine.ads.requests().back().describe(), "hide");
    EXPECT_EQ(r.engine.ads.requests().size(), before + 4);
}

// The first start writes FirstTime, and the store keeps it across the restart, so the help stays
// hidden the second time.
TEST(MenuScenes, HelpShowsOnTheFirstStartOnly) {
    Game r;
    EXPECT_TRUE(r.at("/Canvas/MainPanel/Help")->activeSelf());
    EXPECT_EQ(r.pref(PrefKeys::FirstTime), 1);
    r.restartApp();
    EXPECT_FALSE(r.at("/Canvas/MainPanel/Help")->activeSelf());
}

TEST(MenuScenes, ArrowLayoutFromItsFile) {
    Game r;
    std::string err;
    // This layout is opened by its file name through a build function; -1 takes the place of a
    // build index.
    auto build = [&](rk::Engine& e, std::string& error) { return r.files.build(e, "level_arrows", error); };
    ASSERT_TRUE(r.engine.switchSceneNow(build, -1, err)) << err;
    r.frame();
    // Both helpers look their object up on each call, so they show the current state after every
    // press.
    auto lock = [&] { return r.at("/Canvas/Picture/Level_Locked")->getComponent<rk::UiImage>()->enabled(); };
    auto picture = [&] { return r.at("/Canvas/Picture")->getComponent<rk::UiImage>()->sprite.name; };
    EXPECT_FALSE(lock());
    // The fresh store opens level 1 only, so one step forward is enough to reach a locked level.
    r.press("/Canvas/Forward");
    EXPECT_EQ(picture(), "level2");
    EXPECT_TRUE(lock());
    r.press("/Canvas/Play");
    EXPECT_TRUE(r.at("/Canvas/LockedDialog")->activeSelf());
    r.press("/Canvas/LockedDialog/OK");
    r.press("/Canvas/Backward");
    r.press("/Canvas/Play");
    EXPECT_EQ(r.scene(), "GamePlay");
}

TEST(MenuScenes, PanelLayoutFromItsFile) {
    Game r;
    // Must be stored before the switch, because the screen reads the number of open levels while
    // it comes up.
    r.engine.prefs().setInt(PrefKeys::UnLockedLevels, 2);
    std::string err;
    auto build = [&](rk::Engine& e, std::string& error) { return r.files.build(e, "level_panel", error); };
    ASSERT_TRUE(r.engine.switchSceneNow(build, -1, err)) << err;
    r.frame();
    EXPECT_TRUE(r.logged("Unlocked level are :2"));
    EXPECT_FALSE(r.at("/Canvas/Grid/L2/Lock")->activeSelf());
    EXPECT_TRUE(r.at("/Canvas/Grid/L3/Lock")->activeSelf());
    r.press("/Canvas/Grid/L3");
    EXPECT_EQ(rk::uiSelection(), nullptr);  // the button's own press clears it
    r.press("/Canvas/LockedPanel/OK");
    EXPECT_FALSE(r.at("/Canvas/LockedPanel")->activeSelf());
    r.press("/Canvas/Play");
    // Pressing L3 did not change the stored level: it is still the 1 from the set-up, and that is
    // what Play reports.
    EXPECT_TRUE(r.logged("on Play is called && loading level :1"));
    EXPECT_EQ(r.scene(), "GamePlay");
}

}  // namespace
