// Navigation buttons between the menu screens.
#include <gtest/gtest.h>

#include "frontend/ui_manager.h"
#include "support/menu_world.h"
#include "platform/scene/action.h"
#include "state/pref_keys.h"

using menutest::MenuWorld;

namespace {

// A MenuWorld whose scene holds a UI_Manager on "UI" and an inactive "Exit" object wired as its
// exit dialog. The base constructor has already loaded the scene; the extra frame here runs before
// a test acts on it.
struct Nav : MenuWorld {
    Nav()
        : MenuWorld([](rk::Scene& s) {
              auto* ui = s.createObject("UI")->addComponent<UI_Manager>();
              ui->exitDialog = s.createObject("Exit");
              ui->exitDialog->setActive(false);
          }) {
        frame();
    }
    // Looked up by path on each call, since a load replaces the scene and a kept pointer would
    // dangle.
    rk::GameObject* ui() { return engine.scene()->findPath("/UI"); }
};

TEST(Navigation, EachButtonLoadsItsScreenAndWritesNothing) {
    struct Case {
        const char* op;
        const char* scene;
    } cases[] = {
        {"PlayButton_MainMenu", "ModeSelection"},
        {"CareerMode", "LevelSelection"},
        {"FreeDriveMode", "GamePlay"},
        {"ModeSelection_Back", "MainMenu"},
    };
    for (auto& c : cases) {
        // A new world per case, so stored values and scene switches of one button can't leak into
        // the next.
        Nav n;
        n.engine.prefs().setInt(PrefKeys::levelseleted, 7);
        // Through the registered operation, as a button's action list calls it.
        ASSERT_TRUE(rk::invokeOperation(n.ui(), "UI_Manager", c.op, rk::ActionArg{})) << c.op;
        EXPECT_EQ(n.sceneAfterNextFrame(), c.scene) << c.op;
        EXPECT_EQ(n.pref(PrefKeys::levelseleted), 7) << c.op;  // free drive plays what is stored
        // The key set above is the sole entry, so a button that stored anything under another key
        // would make this 2.
        EXPECT_EQ(n.engine.prefs().values().size(), 1u) << c.op;
    }
}

TEST(Navigation, MoreAppsOnlyWritesTheLog) {
    Nav n;
    n.ui()->getComponent<UI_Manager>()->MoreApps();
    EXPECT_TRUE(n.logged("more Apps button"));
    // An empty name means the frame added no entry to sceneSwitches.
    EXPECT_EQ(n.sceneAfterNextFrame(), "");
    EXPECT_TRUE(n.engine.urls.opened().empty());
}

TEST(Navigation, BackKeyOpensNoDialogOnTheseScreens) {
    Nav n;
    n.engine.input.keyDown("Escape");
    n.frame();
    EXPECT_FALSE(n.engine.scene()->findPath("/Exit")->activeSelf());
}

}  // namespace
