// Per-level set-up of the play scene, and the level-selection analytics.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "play/level_enabled.h"
#include "play/level_object_loader.h"
#include "play/objectiveselection.h"
#include "support/play_world.h"
#include "state/pref_keys.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

// Objects are given by name, because they do not exist until the builder runs. It turns the names
// into pointers.
struct LoaderSetup {
    int level;
    std::vector<std::string> enable, disable;
    bool onEnable = false;
};

// Objects A..E (A, B, C start on; D, E start off) and one loader per set-up.
std::function<void(rk::Scene&)> loaders(std::vector<LoaderSetup> setups) {
    // The set-ups are captured by value, since the builder is stored in the world and may run
    // after the caller's list is gone.
    return [setups](rk::Scene& s) {
        // These objects must be made before the loaders, which look them up by path while the
        // scene is being built.
        for (const char* n : {"A", "B", "C"}) make(s, n);
        for (const char* n : {"D", "E"}) make(s, n, nullptr, "", false);
        int i = 0;
        for (auto& setup : setups) {
            auto* l = make(s, "Loader" + std::to_string(i++))->addComponent<level_object_loader>();
            l->level = setup.level;
            l->on_enable = setup.onEnable;
            for (auto& n : setup.enable) l->Enable.push_back(s.findPath("/" + n));
            for (auto& n : setup.disable) l->Disable.push_back(s.findPath("/" + n));
        }
    };
}

// A negative level writes nothing, which leaves the key missing instead of storing a strange
// value.
std::function<void(rk::Engine&)> storeLevel(int level) {
    return [level](rk::Engine& e) {
        if (level >= 0) e.prefs().setInt(PrefKeys::levelseleted, level);
    };
}

// Gives the active objects as letters in fixed A to E order, so one string compares all five
// states. The untouched scene reads "ABC".
std::string activeLetters(PlayWorld& w) {
    std::string out;
    for (const char* n : {"A", "B", "C", "D", "E"})
        if (w.find(std::string("/") + n)->activeSelf()) out += n;
    return out;
}

}  // namespace

// Trace for the missing key: it counts as level 1, whose loader switches D on and A off, so "ABC"
// becomes "BCD". An object in both lists ends on, so Enable is applied after Disable. With two
// loaders of one level, the first switches D on and the second off again, which leaves "ABC".
TEST(LevelObjectLoader, TheStoredLevelsLoaderSwitchesItsObjects) {
    struct Case {
        const char* what;
        int stored;  // -1: key missing
        std::vector<LoaderSetup> setups;
        std::string active;
        int levelParam;  // Level_Selected_Param afterwards (starts at 7)
    } cases[] = {
        {"missing key plays level 1", -1, {{1, {"D"}, {"A"}}, {2, {"E"}, {"B"}}}, "BCD", 1},
        {"stored level 2", 2, {{1, {"D"}, {"A"}}, {2, {"E"}, {"B"}}}, "ACE", 2},
        {"no loader for the level", 5, {{1, {"D"}, {"A"}}, {2, {"E"}, {"B"}}}, "ABC", 7},
        {"both lists: ends on", 1, {{1, {"A", "D"}, {"A", "D"}}}, "ABCD", 1},
        {"two loaders of one level, load order", 1, {{1, {"D"}, {}}, {1, {}, {"D"}}}, "ABC", 1},
    };
    for (auto& c : cases) {
        Shared_Data::Level_Selected_Param = 7;
        PlayWorld w(loaders(c.setups), [&c](rk::Engine& e) {
            // 7 is not a level of any loader in the table, so finding it afterwards means that no
            // loader published its level.
            Shared_Data::Level_Selected_Param = 7;
            storeLevel(c.stored)(e);
        });
        w.step();
        EXPECT_EQ(activeLetters(w), c.active) << c.what;
        EXPECT_EQ(Shared_Data::Level_Selected_Param, c.levelParam) << c.what;
        for (int i = 0; i < int(c.setups.size()); ++i) {
            // Mirrors the loader's rule that a missing key means level 1. A loader of another
            // level must have switched its own object off.
            const bool mine = c.setups[i].level == (c.stored < 0 ? 1 : c.stored);
            EXPECT_EQ(w.find("/Loader" + std::to_string(i))->activeSelf(), mine) << c.what << " loader " << i;
        }
    }
}

TEST(LevelObjectLoader, ReapplyingLoaderActsOnActivationBeforeItsLevelTest) {
    // Another level's loader with on_enable: its lists are applied once on the
    // first activation, then it switches itself off in its start.
    PlayWorld w(loaders({{4, {"D"}, {"A"}, true}}), storeLevel(1));
    w.step();
    // The stored level is 1 and the loader's is 4, yet D is on and A off: the activation applied
    // the lists before the start compared the levels.
    EXPECT_EQ(activeLetters(w), "BCD");
    EXPECT_FALSE(w.find("/Loader0")->activeSelf());

    // Switched on again: the lists again, without the level test.
    w.find("/A")->setActive(true);
    w.find("/D")->setActive(false);
    // Activation acts at once, so the result is checked without a step in between.
    w.find("/Loader0")->setActive(true);
    EXPECT_EQ(activeLetters(w), "BCD");
    // After two applications the value is still not 4: applying the lists on activation does not
    // publish the loader's own level.
    EXPECT_EQ(Shared_Data::Level_Selected_Param, 1);
}

TEST(LevelObjectLoader, UnsetListEntriesAreSkippedWithOneLogLineEach) {
    PlayWorld w(
        [](rk::Scene& s) {
            make(s, "A");
            auto* l = make(s, "Loader")->addComponent<level_object_loader>();
            l->level = 1;
            l->Disable = {nullptr, s.findPath("/A"), nullptr};
        },
        storeLevel(1));
    w.step();
    EXPECT_FALSE(w.find("/A")->activeSelf());
    EXPECT_EQ(w.logCount("level_object_loader on /Loader: Disable[0] is not set; skipped"), 1);
    EXPECT_EQ(w.logCount("level_object_loader on /Loader: Disable[2] is not set; skipped"), 1);
    EXPECT_EQ(w.logsContaining("level_object_loader on /Loader: "), 2);
}

// The first activation gives both events. Switching the object off and on adds only the first
// again, so "Screen: LevelSelection" belongs to the start, which runs once.
TEST(LevelEnabled, ReportsTheLevelSelectionScreen) {
    PlayWorld w([](rk::Scene& s) { make(s, "Screen")->addComponent<level_enabled>(); });
    w.step();
    w.find("/Screen")->setActive(false);
    w.find("/Screen")->setActive(true);
    EXPECT_EQ(w.engine.analytics.events(),
              (std::vector<std::string>{"Level Selection Screen Enables", "Screen: LevelSelection",
                                        "Level Selection Screen Enables"}));
}

TEST(LevelObjectLoader, StoreWithoutTheKeySetsUpLevelOneButPublishesNoBriefing) {
    // Loaders read the missing key as 1, briefings as 0.
    PlayWorld w([](rk::Scene& s) {
        // loaders() returns a builder, which is called right here to add its objects to the same
        // scene as the briefing.
        loaders({{1, {"D"}, {}}})(s);
        auto* b = make(s, "Briefing1")->addComponent<objectiveselection>();
        b->level = 1;
        b->uppertext = "Drive the truck";
        b->TXT1 = make(s, "T1", b->gameObject())->addComponent<rk::UiText>();
        b->TXT2 = make(s, "T2", b->gameObject())->addComponent<rk::UiText>();
    });
    w.step();
    // Reading the missing level must not write a default back, or the briefing's result would
    // depend on which component read first.
    EXPECT_FALSE(w.engine.prefs().hasKey(PrefKeys::levelseleted));
    EXPECT_TRUE(w.find("/D")->activeSelf());
    EXPECT_EQ(Shared_Data::Level_Selected_Param, 1);
    // The briefing is for level 1 but reads the missing key as 0, so it switches itself off and
    // leaves textupper empty, while the loader for level 1 does its work.
    EXPECT_FALSE(w.find("/Briefing1")->activeSelf());
    EXPECT_EQ(Shared_Data::textupper, "");
}
