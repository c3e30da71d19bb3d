// The menu and service fixture scripts through the sim runner.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_runner.h"

namespace {

TEST(MenuSim, FixtureScriptsPass) {
    for (const char* script : {"menu.sim", "services.sim"}) {
        rk::app::SimConfig cfg;
        cfg.sceneDirs = {RK_TEST_FIXTURES "/frontend/scenes"};
        std::ostringstream out, err;
        const int rc = rk::app::runSimFile(std::string(RK_TEST_FIXTURES "/frontend/") + script, cfg, out, err);
        EXPECT_EQ(rc, 0) << script << "\n" << out.str() << err.str();
    }
}

}  // namespace
