// Run-time state readings: which types report what, and that the dump,
// `print` and `expect field` read them while `set` refuses them.
#include <gtest/gtest.h>

#include <sstream>

#include "app/dump.h"
#include "app/sim_runner.h"
#include "platform/scene/registry.h"

namespace {

TEST(StateReadings, TypesReportTheirCountersAndFlags) {
    struct Row {
        const char* type;
        std::vector<std::string> names;
    } rows[] = {
        {"GamePlayScript", {"e"}},
        {"MainMenuScript", {"e_check"}},
        {"droprockcount", {"count"}},
        {"rendrerenable", {"e", "e_check"}},
        {"shift_controller", {"e"}},
        {"animatearrow", {"e"}},
        {"GameOverScript", {"es1", "pause_check"}},
        {"enable_particle_system", {"e", "f", "g"}},
        {"explosionhelicop", {"e"}},
        {"Bajri_Dropper", {"bajricount"}},
        {"cargodisabler", {"ep3"}},
        {"rockdump", {"Rocks"}},
        {"timedecreaser", {"time"}},
        {"addrocks", {"e"}},
        {"Disabler", {"e"}},
        {"challange_canvas", {"e"}},
        {"feedback", {"e"}},
        {"first_time_help", {"ess"}},
        {"AppPaused", {"IsShown", "isPaused"}},
        {"Animator", {"values"}},
    };
    for (const auto& r : rows) {
        const rk::TypeInfo* t = rk::Registry::instance().find(r.type);
        ASSERT_TRUE(t) << r.type;
        EXPECT_EQ(t->stateNames(), r.names) << r.type;
        for (auto& n : r.names) EXPECT_FALSE(t->field(n)) << r.type << "." << n << " is a field and state at once";
    }
}

TEST(StateReadings, ScriptsAndTheDumpReadThemAndSetRefusesThem) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {RK_TEST_FIXTURES "/sim"};
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runSimFile(RK_TEST_FIXTURES "/sim/state.sim", cfg, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "/Cycle shift_controller.e = 5\n");

    std::vector<std::string> problems;
    rk::app::parseSimScript("set /Cycle shift_controller.e 1\n", "t.sim", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("shift_controller.e is run-time state, which is read-only"), std::string::npos) << problems[0];
}

TEST(StateReadings, TheDumpShowsStateAndBodyVelocities) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {RK_TEST_FIXTURES "/sim"};
    std::ostringstream err;
    std::vector<std::string> problems;
    auto load = rk::app::parseSimScript("load-file state.json\nframes 1\ndump\n", "t.sim", problems);
    std::ostringstream dumpOut;
    rk::app::SimRunner dumper(cfg, dumpOut, err);
    ASSERT_EQ(dumper.run(load), 0) << err.str();
    const auto d = nlohmann::ordered_json::parse(dumpOut.str());
    bool sawCycle = false, sawBody = false;
    for (auto& o : d["objects"]) {
        if (o["name"] == "Cycle") {
            sawCycle = true;
            EXPECT_EQ(o["components"][0]["state"], nlohmann::ordered_json({{"e", 5}}));
            EXPECT_FALSE(o.contains("velocity")) << "no body, no velocity";
        }
        if (o["name"] == "Falling") {
            sawBody = true;
            ASSERT_TRUE(o.contains("velocity"));
            EXPECT_LT(o["velocity"][1].get<double>(), 0.0);
            EXPECT_TRUE(o.contains("angularVelocity"));
            EXPECT_FALSE(o["components"][0].contains("state")) << "a type without state has no state key";
        }
    }
    EXPECT_TRUE(sawCycle && sawBody) << dumpOut.str();
}

}  // namespace
