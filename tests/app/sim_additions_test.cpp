// The second set of script commands and expectations, on the code-built
// probe scenes: each case holds when the behaviour is right and its twin
// fails with the message a script writer would need.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_probe.h"
#include "app/sim_runner.h"

namespace {

struct Case {
    const char* script;  // runs after "load Probe"
    int rc;
    const char* err;  // a part of stderr ("" for none)
};

void runTable(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        rk::app::SimConfig cfg;
        cfg.buildList = simtest::probeBuildList();
        std::ostringstream out, err;
        const int rc = rk::app::runSimText(std::string("load Probe\n") + c.script, "t.sim", cfg, out, err);
        EXPECT_EQ(rc, c.rc) << c.script << "\nstderr: " << err.str();
        if (c.rc == 0) EXPECT_EQ(err.str(), "") << c.script;
        else EXPECT_NE(err.str().find(c.err), std::string::npos) << c.script << "\nstderr: " << err.str();
    }
}

TEST(SimAdditions, PlacementAndHierarchy) {
    runTable({
        // move and turn write the world placement; children follow.
        {"move /Root 5 0 0\nexpect position /Root/Child 6 2 3\n", 0, ""},
        {"move /Root 5 0 0\nexpect position /Root/Child 1 2 3\n", 1, "expected position /Root/Child (1, 2, 3), found (6, 2, 3)"},
        {"turn /Turned 0 0 0\nexpect euler /Turned 0 0 0\n", 0, ""},
        {"turn /Turned 0 45 0\nexpect euler /Turned 0 90 0\n", 1, "expected euler /Turned"},
        // reparent keeps the world placement.
        {"reparent /Root/Child /Turned\nexpect parent /Turned/Child /Turned\nexpect position /Turned/Child 1 2 3\n", 0, ""},
        {"reparent /Root/Child /\nexpect parent /Child /\nexpect position /Child 1 2 3\n", 0, ""},
        {"expect parent /Root/Child /Root\nexpect parent /Root /\n", 0, ""},
        {"expect parent /Root/Child /\n", 1, "expected parent /Root/Child /, found /Root"},
        {"reparent /Root /Root/Child\n", 2, "/Root/Child lies inside /Root, so it cannot become its parent"},
        {"reparent /Root /Nowhere\n", 2, "no object at /Nowhere (the new parent)"},
        // A PATH that went stale by a re-parenting says where the object went.
        {"reparent /Root/Child /Turned\nexpect own /Root/Child true\n", 2,
         "t.sim:3: no object at /Root/Child; an object named Child now lives at /Turned/Child"},
        {"expect own /Root/Chlid true\n", 2, "no object at /Root/Chlid (did you mean /Root/Child?)"},
        {"expect own /Rot/Child true\n", 2, "no object at /Rot/Child (did you mean /Root/Child?); an object named Child now lives at /Root/Child"},
        // inside: a box, and finite.
        {"expect inside /Root/Child 0 0 0 2 3 4\n", 0, ""},
        {"expect inside /Root/Child 0 0 0 1 1 1\n", 1, "expected position of /Root/Child inside (0, 0, 0) – (1, 1, 1), found (1, 2, 3)"},
    });
}

TEST(SimAdditions, ComponentsSharedRecordAndEngineSettings) {
    runTable({
        {"enable /Root SimProbe false\nexpect enabled /Root SimProbe false\nexpect enabled /Root/Child SimProbe true\n", 0, ""},
        {"expect enabled /Root SimProbe false\n", 1, "expected enabled /Root SimProbe false, found true"},
        {"enable /Turned SimProbe false\n", 2, "/Turned has no SimProbe component"},
        {"expect tag /Root \"\"\n", 0, ""},
        {"expect tag /Root Player\n", 1, "expected tag /Root \"Player\", found \"\""},
        {"shared set score 42\nexpect shared score 42\nshared set textupper \"Bring rocks\"\nexpect shared textupper \"Bring rocks\"\n", 0, ""},
        {"shared set health 1\nexpect shared health 3\n", 1, "expected shared health 3, found 1"},
        // timescale 0 stops steps; a wait then fails instead of hanging.
        {"timescale 0\nexpect timescale 0\nsteps 1\n", 1, "the time scale is 0"},
        {"timescale 0.5\nexpect timescale 0.5\nsteps 2\n", 0, ""},
        // The store's flushes: a pause notice is one.
        {"expect flushes 0\npause yes\nexpect flushes 1\n", 0, ""},
        {"expect flushes 1\n", 1, "expected 1 store flushes, found 0"},
        {"expect pref levelseletd 1\n", 1, "found no value (did you mean levelseleted?)"},
        {"expect pref levelseleted 1\n", 1, "expected pref levelseleted 1, found no value\n"},
        {"expect velocity /Root 0 0 0\n", 2, "/Root has no RigidBody, so it has no velocity"},
        {"expect audio /Root play\n", 2, "/Root has no AudioSource"},
    });
}

TEST(SimAdditions, StateReadingsAndComparisons) {
    runTable({
        {"call /Root SimProbe.say hi\nexpect field /Root SimProbe.said 1\nexpect field /Root/Twin[1] SimProbe.twice 4\n", 0, ""},
        {"expect field /Root SimProbe.said 1\n", 1, "expected /Root SimProbe.said 1, found 0"},
        // speed reads 1: each comparison on both sides of it.
        {"expect field /Root SimProbe.speed < 1.5\nexpect field /Root SimProbe.speed <= 1\n"
         "expect field /Root SimProbe.speed > 0.5\nexpect field /Root SimProbe.speed >= 1\n"
         "expect field /Root SimProbe.speed != 1.5\nexpect field /Root SimProbe.said >= 0\n",
         0, ""},
        {"expect field /Root SimProbe.speed < 1\n", 1, "expected /Root SimProbe.speed < 1, found 1.0"},
        {"expect field /Root SimProbe.speed <= 0.9\n", 1, "expected /Root SimProbe.speed <= 0.9, found 1.0"},
        {"expect field /Root SimProbe.speed > 1\n", 1, "expected /Root SimProbe.speed > 1, found 1.0"},
        {"expect field /Root SimProbe.speed >= 1.1\n", 1, "expected /Root SimProbe.speed >= 1.1, found 1.0"},
        {"expect field /Root SimProbe.speed != 1\n", 1, "expected /Root SimProbe.speed != 1, found 1.0"},
        {"expect field /Root SimProbe.speed != 1.05 ~0.1\n", 1, "expected /Root SimProbe.speed != 1.05"},
        {"expect field /Root SimProbe.label < 3\n", 1, "(not a number)"},
    });
}

TEST(SimAdditions, PrintReadsStateEntries) {
    rk::app::SimConfig cfg;
    cfg.buildList = simtest::probeBuildList();
    std::ostringstream out, err;
    const int rc = rk::app::runSimText("load Probe\ncall /Root SimProbe.say a\ncall /Root SimProbe.say b\nprint /Root SimProbe.said\n",
                                       "t.sim", cfg, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    EXPECT_EQ(out.str(), "/Root SimProbe.said = 2\n");
}

const std::string kFixtures = RK_TEST_FIXTURES "/sim";

TEST(SimAdditionsFixture, YardScriptPasses) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {kFixtures};
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runSimFile(kFixtures + "/additions.sim", cfg, out, err), 0) << err.str();
}

TEST(SimAdditionsFixture, BodiesAndSoundsAreReallyObserved) {
    struct Row {
        const char* script;
        const char* err;
    } rows[] = {
        {"move /Crate 0 20 0\nsteps 10\nexpect velocity /Crate 0 0 0\n", "t.sim:5: expected velocity /Crate (0, 0, 0), found (0, -1.9"},
        {"expect audio /Speaker play\n", "expected audio /Speaker play, found no plays at all"},
        {"call /Speaker AudioSource.play\nexpect audio /Speaker stop\n", "found only \"play\" after the last match"},
        {"call /Speaker AudioSource.play\nexpect audio /Speaker play\nexpect audio /Speaker play\n",
         "t.sim:5: expected audio /Speaker play, found nothing after the last match"},
        {"call /Speaker AudioSource.stop\ncall /Speaker AudioSource.play\nexpect audio /Speaker play\nexpect audio /Speaker stop\n",
         "t.sim:6: expected audio /Speaker stop"},
    };
    for (const auto& r : rows) {
        rk::app::SimConfig cfg;
        cfg.sceneDirs = {kFixtures};
        std::ostringstream out, err;
        const int rc = rk::app::runSimText(std::string("load-file additions.json\nframes 1\n") + r.script, "t.sim", cfg, out, err);
        EXPECT_EQ(rc, 1) << r.script;
        EXPECT_NE(err.str().find(r.err), std::string::npos) << r.script << "\nstderr: " << err.str();
    }
}

}  // namespace
