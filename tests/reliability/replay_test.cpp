// A headless run driven through an input tape, played again by the real
// program from the tape alone, ends in the same state byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/dump.h"
#include "app/replay.h"
#include "app/run_end.h"
#include "app/scene_catalog.h"
#include "support/temp_dir.h"
#include "reliability/run_rockyard.h"
#include "state/pref_keys.h"

namespace {

// Drives the engine only through the tape object t, so each preference, scene load, frame and
// input lands in the text that the program later replays. Two results leave the inner block: the
// tape and the dump of the state it led to. Both command lines below must rebuild that dump from
// the tape.
TEST(Replay, TapedRunReplaysToTheSameDump) {
    rk::test::TempDir dir;
    std::string tape, recorded;
    {
        // Class-wide state outlives an engine, and the replay starts in a new process, so the
        // recording has to start from a clean state too.
        rk::Engine::resetStatics();
        rk::Engine engine;
        engine.log.echo = false;
        rk::app::SceneCatalog catalog(rk::app::defaultGameRoot(), {});
        std::string problem;
        ASSERT_TRUE(catalog.loadBuildList(engine, problem)) << problem;
        engine.installRegisteredSystems();
        rk::app::InputTape t(engine);
        // Set through the tape rather than on the engine, and before the load, so that the replay
        // also opens the scene with level 1 chosen.
        t.setPrefInt(PrefKeys::levelseleted, 1);
        ASSERT_TRUE(t.load("GamePlay", problem)) << problem;
        // Frames of several lengths, as a real window gives them.
        const double deltas[] = {0.016, 0.021, 0.0333, 0.05};
        // Counts on across calls: frames(3) takes 0.016, 0.021 and 0.0333, and the next frames(2)
        // starts at 0.05.
        int k = 0;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) t.frame(deltas[k++ % 4]);
        };
        frames(3);
        rk::GameObject* truck = engine.scene()->findPath("/Levels/L1/Machines/Truck");
        ASSERT_NE(truck, nullptr);
        const rk::Vec3 start = truck->position();
        EXPECT_TRUE(t.uiPress("/UI/Briefing/Card/OK"));
        frames(2);
        // Gas gets no matching uiUp, so it is still held when the dump is taken.
        EXPECT_TRUE(t.uiDown("/Levels/L1/Panels/TruckPanel/Gas"));
        frames(60);
        EXPECT_TRUE(t.uiDown("/Levels/L1/Panels/TruckPanel/Right"));
        t.touchBegin(3, {640, 360});
        frames(5);
        // The last move, i = 9, reaches about (763.3, 332.1); the touch then ends one step
        // further, at (777, 329). The fractional steps give the tape coordinates that have no
        // exact binary form.
        for (int i = 0; i < 10; ++i) {
            t.touchMove(3, {640.0f + float(i) * 13.7f, 360.0f - float(i) * 3.1f});
            frames(1);
        }
        t.touchEnd(3, {777, 329});
        t.joystick("V2", 0.73f);
        t.keyDown("M");
        frames(30);
        t.keyUp("M");
        EXPECT_TRUE(t.uiUp("/Levels/L1/Panels/TruckPanel/Right"));
        frames(40);
        const rk::Vec3 end = truck->position();
        // The truck must have gone somewhere, or equal dumps prove little.
        EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 5.0f);
        // Tape and dump are taken together, with no frame between them and before the run is
        // ended, so both describe the same last frame.
        tape = t.text();
        recorded = rk::app::dumpText(engine);
        rk::app::endRunAsQuit(engine);
    }
    const std::string tapeFile = dir.file("run.tape"), dumpFile = dir.file("replayed.json");
    rk::test::writeFile(tapeFile, tape);
    // The first element names its type because a nested brace list alone would give the loop no
    // element type to deduce.
    for (std::vector<std::string> args : {std::vector<std::string>{"replay", tapeFile, "--dump-on-exit", dumpFile},
                                          {"play", "--replay", tapeFile, "--headless", "--dump-on-exit", dumpFile,
                                           // a fresh store, not the player's own (which play opens by default)
                                           "--prefs", dir.file("fresh.db")}}) {
        // Both passes use the same dump file; without this, a second run that wrote nothing would
        // be compared with the dump of the first and pass.
        std::remove(dumpFile.c_str());
        auto r = rktest::runRockyard(args, dir.path());
        ASSERT_EQ(r.fault(), "") << r.err;
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        const std::string replayed = rk::test::readFile(dumpFile);
        EXPECT_TRUE(replayed == recorded) << args[0] << ": the replay ended elsewhere; recorded " << recorded.size()
                                          << " bytes, replayed " << replayed.size();
    }
}

TEST(Replay, RefusesABadTape) {
    rk::test::TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"not a tape\n", "not an input tape"},
        {"rockyard-input 1\nframe -1\n", "2: frame needs a delta"},
        {"rockyard-input 1\nwarp 3\n", "2: unknown entry \"warp\""},
        {"rockyard-input 1\nload Nowhere\nframe 0.02\n", "2: no scene \"Nowhere\""},
        {"rockyard-input 1\ntouch begin x 1 2\n", "2: touch needs an ID from 0 up"},
    };
    for (auto& c : cases) {
        rk::test::writeFile(dir.file("bad.tape"), c.text);
        auto r = rktest::runRockyard({"replay", dir.file("bad.tape")}, dir.path());
        EXPECT_EQ(r.fault(), "") << c.text;
        EXPECT_EQ(r.exitCode, 2) << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
