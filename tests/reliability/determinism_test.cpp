// The same sim script on the same scene gives the same dump, byte for byte:
// in two processes of the real program, and twice in one process (which
// also catches state that one run leaves behind for the next). One fixture
// drives UI controls through touches; the other drops bodies onto a tilted
// ground, a ramp and each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_runner.h"
#include "support/temp_dir.h"
#include "reliability/run_rockyard.h"
#include "support/first_difference.h"

namespace {

const std::string kFixtures =
    std::filesystem::weakly_canonical(std::filesystem::path(RK_TEST_FIXTURES) / "../reliability/fixtures").string();

struct Fixture {
    const char* script;
    // Found in the output when the script did what it is meant to, so that
    // equal bytes prove something.
    std::vector<std::string> marks;
};

const Fixture kFixturesList[] = {
    {"yard_controls.sim", {"\"scene\": \"YardControls\"", "\"text\": \"started\"", "\"levelseleted\": 4"}},
    {"falling_bodies.sim", {"\"scene\": \"FallingBodies\"", "\"physicsSteps\": 40,", "\"physicsSteps\": 275,"}},
};

// Each script dumps twice; the scene must have changed in between, or the
// comparison would only show that nothing happens twice.
void expectScriptHappened(const Fixture& f, const std::string& out) {
    for (const std::string& m : f.marks) EXPECT_NE(out.find(m), std::string::npos) << "missing " << m;
    const size_t split = out.find("\n}\n");
    ASSERT_NE(split, std::string::npos) << out.substr(0, 400);
    std::string first = out.substr(0, split), second = out.substr(split + 3);
    // The header (frame, steps, time) differs anyway; compare from the objects.
    first = first.substr(first.find("\"objects\""));
    second = second.substr(second.find("\"objects\""));
    EXPECT_NE(first.substr(0, first.find("\"log\"")), second.substr(0, second.find("\"log\"")))
        << "the objects did not change between the two dumps";
}

TEST(Determinism, TwoProcessesGiveIdenticalDumps) {
    rk::test::TempDir dir;
    for (const Fixture& f : kFixturesList) {
        SCOPED_TRACE(f.script);
        const std::vector<std::string> args = {"sim", kFixtures + "/" + f.script, "--scenes", kFixtures};
        const rktest::RunResult first = rktest::runRockyard(args, dir.path());
        const rktest::RunResult second = rktest::runRockyard(args, dir.path());
        ASSERT_EQ(first.fault(), "") << first.err;
        ASSERT_EQ(second.fault(), "") << second.err;
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(second.exitCode, 0) << second.err;
        expectScriptHappened(f, first.out);
        EXPECT_TRUE(first.out == second.out) << rktest::firstDifference(first.out, second.out);
    }
}

TEST(Determinism, TwoRunsInOneProcessGiveIdenticalDumps) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {kFixtures};
    for (const Fixture& f : kFixturesList) {
        SCOPED_TRACE(f.script);
        std::string dumps[2];
        for (std::string& d : dumps) {
            // No reset here: starting from fresh class-wide state is the
            // runner's job, as it is the program's.
            std::ostringstream out, err;
            ASSERT_EQ(rk::app::runSimFile(kFixtures + "/" + f.script, cfg, out, err), 0) << err.str();
            d = out.str();
        }
        expectScriptHappened(f, dumps[0]);
        EXPECT_TRUE(dumps[0] == dumps[1]) << rktest::firstDifference(dumps[0], dumps[1]);
    }
}

}  // namespace
