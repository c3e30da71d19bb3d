// The same sim script on the same scene gives the same dump, byte for byte:
// in two processes of the real program, and twice in one process (which
// also catches state that one run leaves behind for the next).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/sim_runner.h"
#include "platform/core/engine.h"
#include "platform/prefs/temp_dir.h"
#include "reliability/run_rockyard.h"

namespace {

const std::string kFixtures =
    std::filesystem::weakly_canonical(std::filesystem::path(RK_TEST_FIXTURES) / "../reliability/fixtures").string();

// The first line where two texts differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = bool(std::getline(ia, la)), gb = bool(std::getline(ib, lb));
        if (!ga && !gb) return "no difference";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ":\n  first:  " + (ga ? la : "<end>") + "\n  second: " + (gb ? lb : "<end>");
    }
}

// The dump must hold what the script did, or equal bytes would prove little.
void expectScriptHappened(const std::string& dump) {
    EXPECT_NE(dump.find("\"scene\": \"YardControls\""), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("started"), std::string::npos) << "the button press did not show";
    EXPECT_NE(dump.find("levelseleted"), std::string::npos);
}

TEST(Determinism, TwoProcessesGiveIdenticalDumps) {
    rk::test::TempDir dir;
    const std::vector<std::string> args = {"sim", kFixtures + "/yard_controls.sim", "--scenes", kFixtures};
    const rktest::RunResult first = rktest::runRockyard(args, dir.path());
    const rktest::RunResult second = rktest::runRockyard(args, dir.path());
    ASSERT_EQ(first.fault(), "");
    ASSERT_EQ(second.fault(), "");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    expectScriptHappened(first.out);
    EXPECT_TRUE(first.out == second.out) << firstDifference(first.out, second.out);
}

TEST(Determinism, TwoRunsInOneProcessGiveIdenticalDumps) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {kFixtures};
    std::string dumps[2];
    for (std::string& d : dumps) {
        // No reset here: starting from fresh class-wide state is the
        // runner's job, as it is the program's.
        std::ostringstream out, err;
        ASSERT_EQ(rk::app::runSimFile(kFixtures + "/yard_controls.sim", cfg, out, err), 0) << err.str();
        d = out.str();
    }
    expectScriptHappened(dumps[0]);
    EXPECT_TRUE(dumps[0] == dumps[1]) << firstDifference(dumps[0], dumps[1]);
}

}  // namespace
