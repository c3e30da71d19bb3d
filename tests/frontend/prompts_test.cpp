// First-time help once per device, the rating prompt on every third activation.
#include <gtest/gtest.h>

#include "frontend/feedback.h"
#include "frontend/first_time_help.h"
#include "support/menu_world.h"
#include "support/recorder.h"
#include "state/pref_keys.h"

using menutest::MenuWorld;

namespace {

// Help panels "Help" (and "Help2", when asked), each with a frame recorder.
std::function<void(rk::Scene&)> helpScene(int panels) {
    return [panels](rk::Scene& s) {
        for (int i = 0; i < panels; ++i) {
            auto* o = s.createObject(i == 0 ? "Help" : "Help2");
            o->addComponent<first_time_help>();
            rktest::addRecorder(o, o->name());
        }
    };
}

bool shown(MenuWorld& w, const char* name) { return w.engine.scene()->findPath(std::string("/") + name)->activeSelf(); }

TEST(FirstTimeHelp, ShowsOnceOnAFreshDevice) {
    MenuWorld w(helpScene(1));
    w.frame();
    EXPECT_TRUE(shown(w, "Help"));
    EXPECT_EQ(w.pref(PrefKeys::fcheck), 1);

    w.load();  // another visit in the same run
    w.frame();
    EXPECT_FALSE(shown(w, "Help"));

    w.restartApp(/*keepUnflushed=*/true);
    w.frame();
    EXPECT_FALSE(shown(w, "Help"));
}

TEST(FirstTimeHelp, TheRunRemembersItEvenWhenTheStoreForgets) {
    MenuWorld w(helpScene(1));
    w.frame();
    w.engine.prefs().deleteKey(PrefKeys::fcheck);
    w.load();
    w.frame();
    EXPECT_FALSE(shown(w, "Help"));  // by the class-wide flag alone

    w.restartApp(/*keepUnflushed=*/false);  // the write was never flushed
    w.frame();
    EXPECT_TRUE(shown(w, "Help"));
}

TEST(FirstTimeHelp, OnlyTheFirstPanelOfTheSceneIsLetThrough) {
    MenuWorld w(helpScene(2));
    rktest::journal().clear();
    w.frame();
    EXPECT_TRUE(shown(w, "Help"));
    EXPECT_FALSE(shown(w, "Help2"));
    for (auto& entry : rktest::journal()) EXPECT_NE(entry, "Help2.frame");  // hidden before its first frame
}

// The prompt's carrier "Results", shown and hidden as a level-end panel is.
struct Rating : MenuWorld {
    Rating()
        : MenuWorld([](rk::Scene& s) {
              auto* r = s.createObject("Results");
              r->setActive(false);
              r->addComponent<feedback>()->feedback_ = s.createObject("Prompt");
              s.findPath("/Prompt")->setActive(false);
          }) {
        frame();
    }
    rk::GameObject* at(const char* p) { return engine.scene()->findPath(p); }
    // Shows the panel; returns whether the prompt opened, and closes it.
    bool activate() {
        at("/Results")->setActive(true);
        at("/Results")->setActive(false);
        const bool opened = at("/Prompt")->activeSelf();
        at("/Prompt")->setActive(false);  // the player closes it
        return opened;
    }
};

TEST(Feedback, PromptOpensOnEveryThirdActivation) {
    Rating w;
    std::vector<bool> opened;
    for (int i = 0; i < 9; ++i) opened.push_back(w.activate());
    EXPECT_EQ(opened, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
}

TEST(Feedback, TheCountOutlivesTheSceneButNotTheApp) {
    Rating w;
    w.activate();
    w.activate();
    w.load();
    EXPECT_TRUE(w.activate());  // third in this run, in a new scene

    w.activate();
    w.restartApp();
    EXPECT_FALSE(w.activate());
    EXPECT_FALSE(w.activate());
    EXPECT_TRUE(w.activate());
}

}  // namespace
