// The autopilot: its route driving on the test track, how it tells the
// stage from what the stage machine shows, the subcommand's output and exit
// codes, and every career level of the game's scenes played from the main
// menu to the level-complete panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "app/autoplay.h"
#include "app/autoplay_drive.h"
#include "app/autoplay_pilot.h"
#include "app/autoplay_stages.h"
#include "app/cli.h"
#include "app/scene_catalog.h"
#include "support/temp_dir.h"
#include "play/objective_changer.h"
#include "state/shared_data.h"
#include "support/vehicle_track_fixture.h"

namespace ap = rk::app::autoplay;
using Shared_Data_info::Shared_Data;

namespace {

// ---- Route driving ------------------------------------------------------------------

// Runs a plan on the test track frame by frame until it ends or the game
// time runs out; returns whether it ended.
bool runPlan(rktest::TestTrack& t, ap::Pilot& p, ap::Task& task, double limit) {
    task.start();
    while (!task.done() && t.engine.timeSinceSceneLoad() < limit) {
        t.engine.runFrame(t.engine.stepLength);
        p.clock().resumeWaiting();
    }
    task.rethrowIfFailed();
    return task.done();
}

TEST(AutoplayDrive, FollowsARouteWithCornersAndATurnBackToAStop) {
    rktest::TestTrack t;
    ASSERT_NE(t.truck, nullptr);
    std::ostringstream log;
    ap::Pilot p(t.engine, log);
    // East round the hill's corner, south, west, then back east: the last
    // leg lies behind the truck, so it has to turn in several moves.
    std::vector<ap::Ground> route{{0, 15}, {15, 35}, {60, 35}, {60, -30}, {5, -30}, {75, -30}};
    ap::DriveOptions o;
    o.stop = true;
    ap::Task task = ap::driveRoute(p, route, o);
    ASSERT_TRUE(runPlan(t, p, task, 150)) << "route not finished; truck at " << t.body()->position().x << ", "
                                          << t.body()->position().z;
    const rk::Vec3 end = t.body()->position();
    EXPECT_NEAR(end.x, 75, 3);
    EXPECT_NEAR(end.z, -30, 3);
    EXPECT_LT(t.rigidBody()->velocity().length(), 0.5f);
    EXPECT_LT(std::fabs(ap::angleDiff(ap::headingOf(t.body()), 90)), 20) << "faces east at the end";
}

// ---- Stage watching -----------------------------------------------------------------

// A stage machine with full lists of distinct objects, all starting shown.
struct StageScene {
    rk::Engine engine;
    StageScene() {
        rk::Engine::resetStatics();
        engine.buildList = {{"Stages", [](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Stages");
                                 auto* changer = s->createObject("Machine")->addComponent<Objective_Changer>();
                                 auto make = [&](const char* prefix, int n, std::vector<rk::GameObject*>& list) {
                                     for (int i = 0; i < n; ++i)
                                         list.push_back(s->createObject(prefix + std::to_string(i)));
                                 };
                                 make("c", 2, changer->Cams);
                                 make("v", 9, changer->Vehicles);
                                 make("p", 11, changer->Canvas);
                                 make("o", 11, changer->Objective);
                                 return s;
                             }}};
        std::string err;
        EXPECT_TRUE(engine.switchSceneNow(0, err)) << err;
        engine.runFrame(engine.stepLength);
    }
};

TEST(AutoplayStages, NamesEachStageOnceAsItsRowIsShown) {
    StageScene w;
    ap::StageWatcher watcher;
    EXPECT_EQ(watcher.poll(w.engine), std::nullopt) << "everything shown matches no row";
    // Each request is written as a trigger writes it (seen waiting), taken
    // by the stage machine in the next frame. 7 and 8 show the same row,
    // so only the request tells them apart; a stage written again is not
    // reached again.
    struct Step {
        int request;
        std::optional<int> reached;
    } steps[] = {{2, 2}, {3, 3}, {3, std::nullopt}, {7, 7}, {8, 8}, {9, 9}, {11, 11}, {5, 5}, {-1, -1}};
    for (const Step& s : steps) {
        Shared_Data::objective_changer = s.request;
        EXPECT_EQ(watcher.poll(w.engine), std::nullopt) << "request " << s.request << " not taken yet";
        w.engine.runFrame(w.engine.stepLength);
        EXPECT_EQ(watcher.poll(w.engine), s.reached) << "request " << s.request;
        EXPECT_EQ(watcher.levelCompleteShown(), s.request == -1) << "request " << s.request;
    }
}

TEST(AutoplayStages, ARequestNamingNoStageIsNotAStage) {
    StageScene w;
    ap::StageWatcher watcher;
    watcher.poll(w.engine);
    Shared_Data::objective_changer = 4;
    watcher.poll(w.engine);
    w.engine.runFrame(w.engine.stepLength);
    EXPECT_EQ(watcher.poll(w.engine), 4);
    // 12 hides everything: no row is shown, the last stage stays.
    Shared_Data::objective_changer = 12;
    watcher.poll(w.engine);
    w.engine.runFrame(w.engine.stepLength);
    EXPECT_EQ(watcher.poll(w.engine), std::nullopt);
    EXPECT_EQ(watcher.stage(), 4);
    EXPECT_FALSE(watcher.levelCompleteShown());
}

// ---- The subcommand -----------------------------------------------------------------

int cli(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int rc = rk::app::runCli(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

TEST(AutoplayCommand, StageLinesAndExitCodes) {
    std::string out, err;
    ASSERT_EQ(cli({"autoplay", "--level", "1"}, out, err), 0) << err;
    const std::regex line(R"(stage (-1|[2-9]|1[01]) at [0-9]+\.[0-9]{2} s)");
    std::istringstream lines(out);
    std::vector<std::string> seen;
    for (std::string l; std::getline(lines, l);) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        seen.push_back(l.substr(0, l.find(" at ")));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"stage 2", "stage 3", "stage -1"}));

    struct Case {
        std::vector<std::string> args;
        int rc;
        const char* err;
    } cases[] = {
        {{"autoplay", "--level", "1", "--max-game-seconds", "5"}, 1, "did not show within 5.00 s"},
        {{"autoplay"}, 2, "needs --level N"},
        {{"autoplay", "--level", "0"}, 2, "--level"},
        {{"autoplay", "--level", "x"}, 2, "--level"},
        {{"autoplay", "--level", "2", "--speed", "9"}, 2, "unknown flag --speed"},
        {{"autoplay", "--level", "11"}, 1, "no plan for level 11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli(c.args, out, err), c.rc) << c.args.back();
        EXPECT_NE(err.find(c.err), std::string::npos) << c.args.back() << ": " << err;
    }
}

// The plans read their targets from the scene: a content change that moves
// a target away from its path ends the run with the path, not a drive to a
// remembered place.
TEST(AutoplayCommand, ATargetMissingFromTheSceneEndsTheRunNamingItsPath) {
    namespace fs = std::filesystem;
    rk::test::TempDir dir;
    const fs::path game = fs::path(dir.path()) / "game";
    fs::create_directories(game);
    for (const char* d : {"scenes", "prefabs"})
        fs::copy(fs::path(rk::app::defaultGameRoot()) / d, game / d, fs::copy_options::recursive);
    const std::string prefab = (game / "prefabs/levels/level_01.json").string();
    std::string text = rk::test::readFile(prefab);
    // The first checkpoint renamed, with the references to it (its leg's
    // pointer and the compass).
    const std::string path = "\"/Levels/L1/Objectives/O0/Checkpoint\"";
    ASSERT_NE(text.find(path), std::string::npos);
    for (size_t at; (at = text.find(path)) != std::string::npos;)
        text.replace(at, path.size(), "\"/Levels/L1/Objectives/O0/Gate1\"");
    const std::string name = "\"name\": \"Checkpoint\"";
    ASSERT_NE(text.find(name), std::string::npos);
    text.replace(text.find(name), name.size(), "\"name\": \"Gate1\"");
    rk::test::writeFile(prefab, text);

    rk::app::AutoplayConfig cfg;
    cfg.level = 1;
    cfg.gameRoot = game.string();
    cfg.maxGameSeconds = 60;
    std::ostringstream out, err;
    rk::app::AutoplayResult r;
    EXPECT_NE(rk::app::runAutoplay(cfg, out, err, &r), 0);
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.problem.find("/Levels/L1/Objectives/O0/Checkpoint"), std::string::npos) << r.problem << err.str();
}

// ---- Every career level ---------------------------------------------------------------

// The career levels the game's play scene holds (/Levels/L<n>).
std::vector<int> levelsInScenes() {
    rk::Engine e;
    e.log.echo = false;
    rk::app::SceneCatalog catalog(rk::app::defaultGameRoot(), {});
    std::string problem;
    if (!catalog.loadBuildList(e, problem)) {
        ADD_FAILURE() << problem;
        return {};
    }
    e.installRegisteredSystems();
    const int play = e.buildIndexOf("Game Play");
    if (play < 0 || !e.switchSceneNow(play, problem)) {
        ADD_FAILURE() << "the play scene did not load: " << problem;
        return {};
    }
    std::vector<int> levels;
    for (int n = 1; n <= 10; ++n)
        if (e.scene()->findPath("/Levels/L" + std::to_string(n))) levels.push_back(n);
    return levels;
}

// CI plays them in order on one store that starts empty: each completed
// level opens the next one.
TEST(AutoplayLevels, EveryLevelReachesTheLevelCompletePanelInOrderOnOneStore) {
    const auto levels = levelsInScenes();
    ASSERT_FALSE(levels.empty());
    rk::test::TempDir dir;
    int opened = 1;
    for (int level : levels) {
        rk::app::AutoplayConfig cfg;
        cfg.level = level;
        cfg.prefsPath = dir.file("store.db");
        cfg.maxGameSeconds = 900;
        std::ostringstream out, err;
        rk::app::AutoplayResult r;
        const int rc = rk::app::runAutoplay(cfg, out, err, &r);
        EXPECT_EQ(rc, 0) << "level " << level << ": " << err.str();
        EXPECT_TRUE(r.completed) << "level " << level;
        ASSERT_FALSE(r.stages.empty()) << "level " << level;
        EXPECT_EQ(r.stages.back().stage, ap::kLevelComplete) << "level " << level;
        for (size_t i = 1; i < r.stages.size(); ++i)
            EXPECT_GE(r.stages[i].gameSeconds, r.stages[i - 1].gameSeconds) << "level " << level;
        if (r.completed) {
            EXPECT_EQ(r.levelCompleted, opened + 1) << "level " << level;
        }
        opened = r.levelCompleted;
        std::cerr << "level " << level << ": " << (r.completed ? "complete" : "NOT complete") << " after "
                  << r.gameSeconds << " s of game time, " << r.wallSeconds << " s wall\n";
    }
}

}  // namespace
