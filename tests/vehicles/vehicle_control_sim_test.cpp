// The test-track sim script runs as `rockyard sim` runs it, every line and
// every expectation holding.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_runner.h"

namespace {

TEST(VehicleSim, TestTruckUpTheHillAndBack) {
    rk::app::SimConfig cfg;
    std::ostringstream out, err;
    int rc = rk::app::runSimFile(RK_TEST_FIXTURES "/sim/test_track_drive.sim", cfg, out, err);
    EXPECT_EQ(rc, 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("/Truck VehicleControl.currentGear = 0"), std::string::npos) << out.str();
}

}  // namespace
