// The stage machine's edge cases as a sim script on a fixture scene.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim_runner.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

namespace {

// Writes the stage mailbox as a checkpoint would.
struct StageRequestProbe : rk::Component {
    void request(int stage) { Shared_Data_info::Shared_Data::objective_changer = stage; }
};

// Logs its own activation, to observe deactivation followed by activation.
struct ActivityLogger : rk::Component {
    std::string label;
    void onActivated() override { engine().log.write(label + " on"); }
    void onDeactivated() override { engine().log.write(label + " off"); }
};

}  // namespace

RK_COMPONENT_AS(StageRequestProbe, StageRequestProbe, "StageRequestProbe") {
    t.op("request", &StageRequestProbe::request);
}

RK_COMPONENT_AS(ActivityLogger, ActivityLogger, "ActivityLogger") {
    t.field("label", &ActivityLogger::label);
}

namespace {

TEST(ObjectiveChangerSim, EdgeCasesOnAFixtureScene) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {RK_TEST_FIXTURES "/stages"};
    std::ostringstream out, err;
    int rc = rk::app::runSimFile(RK_TEST_FIXTURES "/stages/stages.sim", cfg, out, err);
    EXPECT_EQ(rc, 0) << out.str() << err.str();
}

TEST(ObjectiveChangerSim, AWrongExpectationFailsTheRun) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {RK_TEST_FIXTURES "/stages"};
    std::ostringstream out, err;
    std::string script =
        "load-file stages.json\nsteps 1\ncall /Writer StageRequestProbe.request 2\nsteps 1\n"
        "expect active /Vehicles/v0 false\n";
    EXPECT_EQ(rk::app::runSimText(script, "wrong.sim", cfg, out, err), 1);
    EXPECT_NE((out.str() + err.str()).find("wrong.sim:5: expected"), std::string::npos) << out.str() << err.str();
}

}  // namespace
