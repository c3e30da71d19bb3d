// docs/making-levels.md's worked example: the page's file blocks are the
// fixture files byte for byte, `rockyard check --scenes` finds nothing in
// the level, and the sim plays its stages (and fails when a gate asks for
// the wrong stage).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/commands.h"
#include "app/sim_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(RK_TEST_FIXTURES) / "making_levels";
const fs::path kPage = fs::path(RK_TEST_FIXTURES) / "../../docs/making-levels.md";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Fenced blocks, each under the fixture file its preceding paragraph names
// ("…, tests/fixtures/making_levels/NAME:").
std::map<std::string, std::string> fileBlocks() {
    std::istringstream in(readAll(kPage));
    std::map<std::string, std::string> blocks;
    std::string named, block;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (inBlock) {
            if (line.rfind("```", 0) == 0) {
                if (!named.empty()) blocks[named] = block;
                inBlock = false;
                named.clear();
            } else {
                block += line + "\n";
            }
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            inBlock = true;
            block.clear();
            continue;
        }
        const std::string marker = "tests/fixtures/making_levels/";
        if (auto at = line.rfind(marker); at != std::string::npos && !line.empty() && line.back() == ':')
            named = line.substr(at + marker.size(), line.size() - at - marker.size() - 1);
    }
    return blocks;
}

int runSim(const fs::path& dir, std::string& err) {
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {dir.string()};
    std::ostringstream out, errs;
    const int rc = rk::app::runSimFile((dir / "yard_run.sim").string(), cfg, out, errs);
    err = errs.str();
    return rc;
}

TEST(MakingLevelsPage, WorkedExampleIsTheFixtureAndPlays) {
    const auto blocks = fileBlocks();
    ASSERT_EQ(blocks.size(), 2u) << "the page names two fixture files in front of their blocks";
    for (auto& [name, text] : blocks) EXPECT_EQ(text, readAll(kExample / name)) << name << " differs from the page";

    std::ostringstream out, err;
    EXPECT_EQ(rk::app::checkCommand({"--scenes", kExample.string(), (kExample / "YardRun.json").string()}, out, err), 0)
        << out.str() << err.str();
    EXPECT_EQ(out.str(), "");

    std::string simErr;
    EXPECT_EQ(runSim(kExample, simErr), 0) << simErr;
}

TEST(MakingLevelsPage, AGateAskingForTheWrongStageFailsTheSim) {
    rk::test::TempDir dir;
    std::string scene = readAll(kExample / "YardRun.json");
    const std::string gate = "\"point\": 3";
    ASSERT_NE(scene.find(gate), std::string::npos);
    scene.replace(scene.find(gate), gate.size(), "\"point\": 4");
    rk::test::writeFile(dir.file("YardRun.json"), scene);
    rk::test::writeFile(dir.file("yard_run.sim"), readAll(kExample / "yard_run.sim"));
    std::string err;
    EXPECT_EQ(runSim(dir.path(), err), 1);
    EXPECT_NE(err.find("expected active /Objectives/O2 true, found false"), std::string::npos) << err;
}

}  // namespace
