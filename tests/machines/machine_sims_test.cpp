// The machines' and cameras' sim scripts, each run on the fixture scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/sim_runner.h"

namespace {

const std::filesystem::path kDir = std::filesystem::path(RK_TEST_FIXTURES) / "machines";

TEST(MachineSims, FixtureScriptsPass) {
    for (const char* script : {"crane", "dig", "orbit", "intro", "helipad"}) {
        SCOPED_TRACE(script);
        rk::app::SimConfig cfg;
        cfg.sceneDirs = {kDir.string()};
        std::ostringstream out, err;
        const int rc = rk::app::runSimFile((kDir / "sim" / (std::string(script) + ".sim")).string(), cfg, out, err);
        EXPECT_EQ(rc, 0) << err.str();
    }
}

}  // namespace
