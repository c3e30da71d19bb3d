// The main menu: its set-up, the level panel's choice, starting play, the
// Back key and the quit dialog.
#include <gtest/gtest.h>

#include "frontend/main_menu_script.h"
#include "support/menu_world.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
using menutest::MenuWorld;

namespace {

// Main panel shown; level panel, loading panel and quit dialog hidden; level
// entries "1".."10" (the highlights) hidden under the level panel.
void buildMenu(rk::Scene& s) {
    // The level panel is hidden only after its entries are in place, and each entry is hidden by
    // its own flag as well. Showing the panel therefore brings up no highlight until one is
    // picked.
    auto* menu = s.createObject("Menu")->addComponent<MainMenuScript>();
    menu->mainmenu_select = s.createObject("MainPanel");
    menu->level_select = s.createObject("LevelPanel");
    // The name is the data: LevelSelect takes the level from the name of the object it is given.
    // "Gate" below is there for the case of a name that is no number.
    for (int i = 1; i <= 10; ++i) s.createObject(std::to_string(i), menu->level_select)->setActive(false);
    s.createObject("Gate", menu->level_select)->setActive(false);
    menu->level_select->setActive(false);
    menu->loading = s.createObject("Loading");
    menu->loading->setActive(false);
    menu->obj1 = s.createObject("QuitDialog");
    menu->obj1->setActive(false);
}

// Runs one frame right away, so every test finds the menu with its set-up done. Keep that in mind
// when a test needs to act before the set-up: it has to call load() again.
struct Menu : MenuWorld {
    Menu() : MenuWorld(buildMenu) { frame(); }
    MainMenuScript& script() { return *engine.scene()->findPath("/Menu")->getComponent<MainMenuScript>(); }
    rk::GameObject* at(const std::string& path) { return engine.scene()->findPath(path); }
    rk::GameObject* entry(int n) { return at("/LevelPanel/" + std::to_string(n)); }
};

TEST(MainMenu, SetUpShowsBannerReportsScreenAndResetsTheLevel) {
    Menu m;
    EXPECT_EQ(m.adLog(), std::vector<std::string>{"banner 0"});
    EXPECT_EQ(m.engine.analytics.events(), std::vector<std::string>{"Screen: MainMenu"});
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 1);
    EXPECT_EQ(m.pref(PrefKeys::level_completed), 1);  // written on the first start
    // Shows that the 1 is really in the store and not just what a read returns for a missing key.
    EXPECT_TRUE(m.engine.prefs().hasKey(PrefKeys::level_completed));
    EXPECT_EQ(Shared_Data::Level_Selected_Param, 1);
}

TEST(MainMenu, LaterStartsKeepLevelCompletedButResetTheLevelToPlay) {
    Menu m;
    // The values 6 and 8 differ from the 1 written by the set-up, so after the second load they
    // show which keys are kept and which are reset.
    m.engine.prefs().setInt(PrefKeys::level_completed, 6);
    m.engine.prefs().setInt(PrefKeys::levelseleted, 8);
    Shared_Data::Level_Selected_Param = 8;
    m.load();
    m.frame();
    EXPECT_EQ(m.pref(PrefKeys::level_completed), 6);
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 1);
    EXPECT_EQ(Shared_Data::Level_Selected_Param, 1);
}

TEST(MainMenu, ActivationResetsTheLevelSelectedParam) {
    Menu m;
    Shared_Data::Level_Selected_Param = 5;
    // No load and no frame takes place here, so the reset must come from the activation itself.
    m.at("/Menu")->setActive(false);
    m.at("/Menu")->setActive(true);
    EXPECT_EQ(Shared_Data::Level_Selected_Param, 1);
}

// Sequences of level-panel presses, then play: what the play scene gets.
TEST(MainMenu, LevelChoiceThenPlay) {
    // The two results part ways when the player backs out: after entry 4 and menu(), levelseleted
    // is 1 again but next_level still holds 4. A pick made later overwrites both, as with entry 9.
    struct Case {
        const char* name;
        std::vector<std::string> presses;  // "menu", "panel" or an entry name
        int levelseleted;
        int next_level;
    } cases[] = {
        {"straight from the main panel", {}, 1, 1},
        {"entry 4", {"panel", "4"}, 4, 4},
        {"entry 4, then back with menu", {"panel", "4", "menu"}, 1, 4},
        {"entry 4, menu, panel, entry 9", {"panel", "4", "menu", "panel", "9"}, 9, 9},
        {"entry 10", {"panel", "10"}, 10, 10},
        {"entry 4, then an entry without a number", {"panel", "4", "Gate"}, 4, 4},
    };
    for (auto& c : cases) {
        Menu m;
        // Taken after the menu has come up, so that flushes made by the set-up do not count.
        const int flushes = m.engine.prefs().flushCount();
        int picks = 0;
        for (auto& p : c.presses) {
            if (p == "menu") {
                m.script().menu();
            } else if (p == "panel") {
                m.script().level_select_();
            } else {
                m.script().LevelSelect(m.at("/LevelPanel/" + p));
                // Adds 1 for a numbered entry and 0 for "Gate", which stores nothing. Since the
                // totals must match exactly, menu(), level_select_() and game_start() may not
                // flush either.
                picks += p != "Gate";
            }
        }
        // game_start leaves the level panel hidden and the loading panel shown, whichever panel
        // the player came from. The scene itself changes only in the following frame.
        m.script().game_start();
        EXPECT_EQ(m.pref(PrefKeys::levelseleted), c.levelseleted) << c.name;
        EXPECT_EQ(Shared_Data::next_level, c.next_level) << c.name;
        EXPECT_EQ(m.engine.prefs().flushCount() - flushes, picks) << c.name;  // each pick goes to disk at once
        EXPECT_FALSE(m.at("/LevelPanel")->activeSelf()) << c.name;
        EXPECT_TRUE(m.at("/Loading")->activeSelf()) << c.name;
        EXPECT_EQ(m.sceneAfterNextFrame(), "Game Play") << c.name;
    }
}

// Picking 7 has to switch off the highlight of 4, so the script must remember or search for the
// earlier one.
TEST(MainMenu, ChoosingMovesTheHighlight) {
    Menu m;
    m.script().level_select_();
    m.script().LevelSelect(m.entry(4));
    EXPECT_TRUE(m.entry(4)->activeSelf());
    m.script().LevelSelect(m.entry(7));
    EXPECT_FALSE(m.entry(4)->activeSelf());
    EXPECT_TRUE(m.entry(7)->activeSelf());
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 7);
}

// The highlight moves to "Gate" although the level stays at 4, so highlight and stored level can
// differ from here on. The second press repeats the case to show that the message is logged once
// only.
TEST(MainMenu, AnEntryWithoutANumberKeepsTheLevelAndSaysWhy) {
    Menu m;
    m.script().level_select_();
    m.script().LevelSelect(m.entry(4));
    m.script().LevelSelect(m.at("/LevelPanel/Gate"));
    m.script().LevelSelect(m.at("/LevelPanel/Gate"));
    EXPECT_TRUE(m.at("/LevelPanel/Gate")->activeSelf());  // highlighted all the same
    EXPECT_FALSE(m.entry(4)->activeSelf());
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 4);
    EXPECT_EQ(m.logCount("not named by a level number"), 1);
}

TEST(MainMenu, PanelsSwitch) {
    Menu m;
    m.script().level_select_();
    EXPECT_TRUE(m.at("/LevelPanel")->activeSelf());
    EXPECT_FALSE(m.at("/MainPanel")->activeSelf());
    m.script().menu();
    EXPECT_FALSE(m.at("/LevelPanel")->activeSelf());
    EXPECT_TRUE(m.at("/MainPanel")->activeSelf());
}

TEST(MainMenu, BackKeyAsksBeforeQuittingOnlyOnTheMainPanel) {
    Menu m;
    // Press and release get a frame each, so that the next call counts as a new key press and not
    // as a key still held.
    auto pressBack = [&] {
        m.engine.input.keyDown("Escape");
        m.frame();
        m.engine.input.keyUp("Escape");
        m.frame();
    };
    // Starts with the level panel open, where Back must do nothing, and only then returns to the
    // main panel, where the same key opens the dialog.
    m.script().level_select_();
    pressBack();
    EXPECT_FALSE(m.at("/QuitDialog")->activeSelf());

    m.script().menu();
    pressBack();
    EXPECT_TRUE(m.at("/QuitDialog")->activeSelf());
    m.script().no_it();
    EXPECT_FALSE(m.at("/QuitDialog")->activeSelf());
    EXPECT_FALSE(m.engine.quitRequested());

    // "Yes" asks for the quit; the frame after it carries that out, so hasQuit is checked only
    // then.
    pressBack();
    m.script().yes_it();
    m.frame();
    EXPECT_TRUE(m.engine.hasQuit());
}

TEST(MainMenu, LevelChoiceSurvivesAVisitOfAnotherScreen) {
    // e_check is class-wide: a pick, a trip to another screen and a new menu
    // visit that picks again still counts as chosen.
    Menu m;
    m.script().level_select_();
    m.script().LevelSelect(m.entry(3));
    m.engine.loadScene("ModeSelection");
    m.frame();
    m.load();
    m.frame();
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 1);  // every visit starts from 1
    // 6 differs from the earlier pick of 3 and from the reset value 1, so the final check can tell
    // whether game_start left the stored level alone.
    m.engine.prefs().setInt(PrefKeys::levelseleted, 6);  // as the level-end screen would
    m.script().game_start();
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 6);  // no reset: a level counts as chosen
}

TEST(MainMenu, StorePageOpensThroughTheUrlService) {
    Menu m;
    m.script().appstore();
    ASSERT_EQ(m.engine.urls.opened().size(), 1u);
    // With a start position of 0, rfind can match at the front only, which makes this a test for
    // the prefix.
    EXPECT_EQ(m.engine.urls.opened()[0].rfind("https://", 0), 0u);

    // Another scheme in the same field: the request must not reach the service, so the list keeps
    // its single entry.
    m.script().developerPageURL = "file:///etc/passwd";
    m.script().appstore();
    EXPECT_EQ(m.engine.urls.opened().size(), 1u);  // refused
}

TEST(MainMenu, MissingPanelsAreReportedOnceAndSkipped) {
    // No field of the script is set. Repeated calls meet the same gaps, yet each field is named
    // once in the log, and the play scene is loaded all the same.
    MenuWorld m([](rk::Scene& s) { s.createObject("Menu")->addComponent<MainMenuScript>(); });
    m.frame();
    auto* script = m.engine.scene()->findPath("/Menu")->getComponent<MainMenuScript>();
    script->menu();
    script->menu();
    script->game_start();
    EXPECT_EQ(m.logCount("mainmenu_select is not set"), 1);
    EXPECT_EQ(m.logCount("level_select is not set"), 1);
    EXPECT_EQ(m.logCount("loading is not set"), 1);
    EXPECT_EQ(m.sceneAfterNextFrame(), "Game Play");
}

}  // namespace

namespace {

TEST(MainMenu, ComingUpDropsTheUiSelection) {
    Menu m;
    auto* somewhere = m.at("/MainPanel");
    m.ui().setSelected(somewhere);
    m.at("/Menu")->setActive(false);
    m.at("/Menu")->setActive(true);
    EXPECT_EQ(rk::uiSelection(), nullptr);  // on activation

    // Loading activates the menu, which already clears the selection. It is therefore set again
    // before the first frame, so that only the set-up can be what clears it this time.
    m.load();
    m.ui().setSelected(m.at("/MainPanel"));
    m.frame();
    EXPECT_EQ(rk::uiSelection(), nullptr);  // and again in its set-up
}

// The level panel as buttons on a canvas: an entry's click passes the entry
// itself, as the scenes bind it.
void buildMenuWithButtons(rk::Scene& s) {
    buildMenu(s);
    auto* canvas = s.createObject("Canvas");
    canvas->addComponent<rk::Canvas>();
    canvas->addComponent<rk::UiRect>();
    auto button = [&](const std::string& name, rk::GameObject* parent, rk::Vec2 pos, const std::string& op,
                      bool passSelf) {
        auto* o = s.createObject(name, parent);
        auto* r = o->addComponent<rk::UiRect>();
        r->setAnchoredPosition(pos);
        r->setSizeDelta({80, 80});
        o->addComponent<rk::UiImage>();
        rk::ActionCall call;
        call.target = s.findPath("/Menu");
        call.operation = op;
        if (passSelf) {
            call.arg.kind = rk::ActionArg::Kind::Object;
            call.arg.object = o;
        }
        o->addComponent<rk::Button>()->onClick.calls.push_back(call);
        return o;
    };
    button("4", canvas, {-200, 0}, "LevelSelect", true);
    button("Play", canvas, {200, 0}, "game_start", false);
}

TEST(MainMenu, PickingAndPlayingThroughTheButtons) {
    MenuWorld m(buildMenuWithButtons);
    m.frame();
    auto* four = m.engine.scene()->findPath("/Canvas/4");
    // press() only takes the click; the bound call runs in the frame that follows. Unlike the
    // menu's activation, LevelSelect leaves the pressed button selected.
    ASSERT_TRUE(m.ui().press(four));
    m.frame();
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 4);
    EXPECT_EQ(Shared_Data::next_level, 4);
    EXPECT_EQ(rk::uiSelection(), four);
    ASSERT_TRUE(m.ui().press(m.engine.scene()->findPath("/Canvas/Play")));
    m.frame();
    EXPECT_EQ(m.pref(PrefKeys::levelseleted), 4);
    EXPECT_EQ(m.sceneAfterNextFrame(), "Game Play");
}

}  // namespace
