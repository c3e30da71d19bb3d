// Levels that must not be put in a state where they can never be finished:
// each script under tests/fixtures/softlock/ sets up on the shipped play
// scene what a player can do by hand (a beam or the truck put where a
// machine can bring it) and checks that the level's counting still agrees
// with what is left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/scene_catalog.h"
#include "app/sim_runner.h"

namespace {

class Softlock : public ::testing::TestWithParam<const char*> {};

TEST_P(Softlock, TheLevelCanStillBeFinished) {
    rk::app::SimConfig cfg;
    cfg.gameRoot = rk::app::defaultGameRoot();
    std::ostringstream out, err;
    const std::string script = std::string(RK_TEST_FIXTURES "/softlock/") + GetParam() + ".sim";
    EXPECT_EQ(rk::app::runSimFile(script, cfg, out, err), 0) << script << "\n" << out.str() << err.str();
}

// Levels 3 and 10 share the crane yard: a beam on the crate's pad must not
// count as the crate, and every beam taken off the magnet must be counted
// (none let go off-centre or on a used spot may vanish). Level 5: driving
// into the pour pit must not pour the gravel; only the tipped bed does.
// Level 9: the first truck driven round the mountain gate must not reach the
// mountain stage (its truck would still be hidden).
INSTANTIATE_TEST_SUITE_P(Levels, Softlock,
                         ::testing::Values("beam_on_crate_pad_level03", "beams_counted_level03",
                                           "beam_on_crate_pad_level10", "beams_counted_level10",
                                           "pour_pit_level05", "mountain_gate_level09"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
