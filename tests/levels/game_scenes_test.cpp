// The game's own scene files: every one checks clean, and the play scene keeps
// the arrangement its components rely on (load order, camera pitch, cargo
// bodies, one loader, briefing and stage machine per level).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "app/sim_runner.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"

namespace fs = std::filesystem;

namespace {

// Two steps up from the fixtures folder: /g/tests/fixtures gives /g. A trailing slash in
// RK_TEST_FIXTURES would use up one step and stop at /g/tests.
fs::path gameDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path(); }

// Ends each problem with a newline, so the result equals "" only for an empty list; even a blank
// problem shows up. A failed comparison prints the whole list.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

TEST(GameScenes, EveryScenePrefabAndTheBuildListCheckClean) {
    rk::Engine e;
    rk::SceneFiles files(rk::ScenePaths::roots(gameDir()));
    EXPECT_EQ(join(files.checkAll()), "");
    // The four scenes are checked again one by one with an engine, which the call above does not
    // take; the scene name labels a failure.
    for (const char* scene : {"MainMenu", "ModeSelection", "LevelSelection", "GamePlay"}) {
        auto problems = files.check(e, (gameDir() / "scenes" / (std::string(scene) + ".json")).string());
        EXPECT_EQ(join(problems), "") << scene;
    }
}

// The play scene built from its file (not loaded: no component has run).
class PlayScene : public ::testing::Test {
protected:
    // Statics are reset before the build so nothing left by an earlier test reaches this scene. A
    // failed ASSERT here makes gtest skip the test body, so the tests use scene_ without a null
    // check.
    void SetUp() override {
        rk::Engine::resetStatics();
        rk::SceneFiles files(rk::ScenePaths::roots(gameDir()));
        std::string err;
        scene_ = files.build(engine_, "GamePlay", err);
        ASSERT_TRUE(scene_) << err;
    }

    // Every component of that type in load order, with its object.
    std::vector<rk::Component*> all(const std::string& type) const {
        std::vector<rk::Component*> out;
        for (auto& o : scene_->objects())
            for (auto& c : o->components())
                if (c->typeName() == type) out.push_back(c.get());
        return out;
    }
    // Reads a field by name through the type information. A name the type lacks gives a default
    // json value instead of a call through a null pointer.
    static rk::json field(const rk::Component* c, const std::string& name) {
        const rk::FieldInfo* f = c->typeInfo()->field(name);
        return f ? f->get(c) : rk::json();
    }

    rk::Engine engine_;
    // Declared after engine_, so it is destroyed first: the scene was built with that engine and
    // goes while the engine still exists.
    std::unique_ptr<rk::Scene> scene_;
};

TEST_F(PlayScene, TheLevelEndComponentStartsBeforeEveryPlacementSpot) {
    auto ends = all("GameOverScript");
    auto spots = all("rendrerenable");
    // Fatal, because ends[0] is read below. The check for spots keeps the loop from passing with
    // nothing to compare.
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_FALSE(spots.empty());
    for (auto* s : spots)
        EXPECT_LT(ends[0]->gameObject()->loadOrder(), s->gameObject()->loadOrder()) << s->gameObject()->path();
}

TEST_F(PlayScene, OrbitCamerasStartWithAPitchTheirClampKeeps) {
    auto cams = all("MouseOrbitImproved");
    ASSERT_FALSE(cams.empty());
    for (auto* c : cams) {
        // The pitch is read from the file's pose, before any camera code has run. An upward tilt
        // of 10 degrees fails whether it reads as -10 (below 0) or as 350 (above 80).
        const float pitch = c->gameObject()->localEulerAngles().x;
        EXPECT_GE(pitch, 0.0f) << c->gameObject()->path();
        EXPECT_LE(pitch, 80.0f) << c->gameObject()->path();
    }
}

TEST_F(PlayScene, CargoTheMagnetCanCarryHasAKinematicBody) {
    // Counts the tagged objects so that a renamed or lost tag fails at the end instead of passing
    // an empty loop.
    int cargo = 0;
    for (auto& o : scene_->objects()) {
        if (!o->compareTag("cargo")) continue;
        ++cargo;
        auto* body = o->getComponent<rk::RigidBody>();
        ASSERT_TRUE(body) << o->path();
        EXPECT_TRUE(body->isKinematic) << o->path();
    }
    EXPECT_GT(cargo, 0);
}

TEST_F(PlayScene, EachLevelHasOneLoaderOneBriefingAndOneStageMachineInsideWhatItsLoaderShows) {
    std::map<int, std::vector<rk::Component*>> loaders, briefings;
    for (auto* c : all("level_object_loader")) loaders[field(c, "level").get<int>()].push_back(c);
    for (auto* c : all("objectiveselection")) briefings[field(c, "level").get<int>()].push_back(c);
    auto stageMachines = all("Objective_Changer");
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_EQ(loaders[n].size(), 1u);
        ASSERT_EQ(briefings[n].size(), 1u);
        EXPECT_FALSE(field(briefings[n][0], "uppertext").get<std::string>().empty());
        EXPECT_FALSE(field(briefings[n][0], "lowertext").get<std::string>().empty());
        const std::string root = "/Levels/L" + std::to_string(n);
        // The level and the level-complete card's recap of it.
        EXPECT_EQ(field(loaders[n][0], "Enable"),
                  rk::json::array({root, "/UI/LevelComplete/Dim/Card/Recap" + std::to_string(n)}));
        rk::GameObject* group = scene_->findPath(root);
        ASSERT_TRUE(group);
        EXPECT_FALSE(group->activeSelf());
        int inside = 0;
        for (auto* s : stageMachines) {
            for (rk::GameObject* p = s->gameObject(); p; p = p->parent())
                if (p == group) ++inside;
        }
        EXPECT_EQ(inside, 1);
    }
    EXPECT_EQ(loaders.size(), 10u);
    EXPECT_EQ(stageMachines.size(), 10u);
}

TEST_F(PlayScene, EveryStageMachineShowsTheUnlockingLevelCompletePanelAtStageMinusOne) {
    for (auto* s : all("Objective_Changer")) {
        rk::json canvas = field(s, "Canvas");
        // Entries 7 and 10 are read below, so at least 11 are needed; fatal to keep those reads in
        // range.
        ASSERT_GT(canvas.size(), 10u) << s->gameObject()->path();
        rk::GameObject* panel = scene_->findPath(canvas[7].get<std::string>());
        ASSERT_TRUE(panel) << canvas[7];
        // Only components on the panel itself count, not those on its children, and one "onactive"
        // with dis set to true is enough.
        bool unlocks = false;
        for (auto& c : panel->components())
            if (c->typeName() == "onactive" && field(c.get(), "dis") == true) unlocks = true;
        EXPECT_TRUE(unlocks) << s->gameObject()->path() << " shows " << panel->path();
        // The start panel (entry 10) is a real panel, not the spare.
        EXPECT_NE(canvas[10], "/Spare") << s->gameObject()->path();
    }
}

// The level scripts: the loader and the briefing of each level take effect,
// and the first stages play with the controls.
class LevelScript : public ::testing::TestWithParam<int> {};

TEST_P(LevelScript, RunsClean) {
    rk::app::SimConfig cfg;
    cfg.gameRoot = gameDir().string();
    std::ostringstream out, err;
    char name[32];
    // Two digits with a leading zero: 3 gives /levels/level_03.sim. The name takes 20 characters
    // and the terminator, which fits the 32 bytes.
    std::snprintf(name, sizeof name, "/levels/level_%02d.sim", GetParam());
    const int rc = rk::app::runSimFile(std::string(RK_TEST_FIXTURES) + name, cfg, out, err);
    EXPECT_EQ(rc, 0) << out.str() << err.str();
}

// The end of Range is exclusive, so this runs levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, LevelScript, ::testing::Range(1, 11));

TEST(GameScenes, MenusReachEachOtherAndThePlayScene) {
    rk::app::SimConfig cfg;
    cfg.gameRoot = gameDir().string();
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runSimFile(RK_TEST_FIXTURES "/levels/menus.sim", cfg, out, err), 0) << out.str() << err.str();
}

TEST(GameScenes, LevelTenAdvancesToLevelOneAndFreeDrivePlaysTheStoredLevel) {
    rk::app::SimConfig cfg;
    cfg.gameRoot = gameDir().string();
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runSimFile(RK_TEST_FIXTURES "/levels/level_end.sim", cfg, out, err), 0) << out.str() << err.str();
}

// The level tiles as the store stands: on the main menu each tile shows its
// open mark or its padlock, never both; on the level-selection screen the
// large picture shows the chosen level's map, under the padlock while that
// level is locked (that screen opens level 1 only, whatever was completed).
TEST(GameScenes, LevelTilesShowOneMarkAndThePreviewTheChosenMap) {
    for (int completed : {0, 1, 4, 10, 11}) {  // 0: key missing
        std::ostringstream sim;
        if (completed) sim << "pref set level_completed " << completed << "\n";
        sim << "load MainMenu\nframes 2\npress /Canvas/MainPanel/Levels\nframes 1\n";
        for (int n = 1; n <= 10; ++n) {
            const bool open = n <= std::max(completed, 1);
            sim << "expect active /Canvas/LevelPanel/Grid/Level" << n << "/Open " << (open ? "true" : "false") << "\n"
                << "expect active /Canvas/LevelPanel/Locks/Lock" << n << " " << (open ? "false" : "true") << "\n";
        }
        sim << "load LevelSelection\nframes 2\n";
        for (int n : {3, 1, 10}) {
            char map[16];
            std::snprintf(map, sizeof map, "level_map_%02d", n);
            const char* locked = n > 1 ? "true" : "false";
            sim << "press /Canvas/Grid/Level" << n << "\nframes 1\n"
                << "expect field /Canvas/Preview UiImage.sprite \"" << map << "\"\n"
                << "expect active /Canvas/Preview/Lock " << locked << "\n"
                << "expect active /Canvas/Grid/Level" << n << "/Lock " << locked << "\n";
        }
        rk::app::SimConfig cfg;
        cfg.gameRoot = gameDir().string();
        std::ostringstream out, err;
        EXPECT_EQ(rk::app::runSimText(sim.str(), "tiles.sim", cfg, out, err), 0)
            << "level_completed " << completed << "\n" << out.str() << err.str();
    }
}

// A finger on a locked entry of the main menu picks nothing; Escape gives
// each screen its back action; the objective card stops the game; no dust
// on asphalt at a steady speed; a beam on the magnet does not push its crane;
// a right turn at level 8's junction passes its checkpoint.
TEST(GameScenes, LockedEntriesTakeNoPressAndBackAnswersOnEveryScreen) {
    for (const char* script : {"locked_entry.sim", "back_key.sim", "briefing_pause.sim", "asphalt_dust.sim",
                               "crane_held_beam.sim", "junction_turn.sim"}) {
        rk::app::SimConfig cfg;
        cfg.gameRoot = gameDir().string();
        std::ostringstream out, err;
        EXPECT_EQ(rk::app::runSimFile(std::string(RK_TEST_FIXTURES "/levels/") + script, cfg, out, err), 0)
            << script << "\n" << out.str() << err.str();
    }
}

}  // namespace
