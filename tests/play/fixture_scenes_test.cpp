// The fixture scenes as files: what `rockyard check` tells a scene author
// about the references and lists these components need, and that a play
// scene built from a file runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"

namespace fs = std::filesystem;

namespace {

fs::path fixtures() { return fs::path(RK_TEST_FIXTURES) / "play"; }
// Goes two levels up from the fixture directory. A trailing separator in the macro would use up
// one of those steps and give the wrong root.
fs::path repoDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path(); }

// Scene paths are resolved from the repository with the play fixtures as an extra root, which lets
// the build below name a scene without its directory or extension.
rk::SceneFiles files() { return rk::SceneFiles(rk::ScenePaths::roots(repoDir(), {fixtures()})); }

}  // namespace

TEST(PlayFixtureScenes, CheckNamesEveryMissingReferenceAndShortList) {
    rk::Engine e;
    e.log.echo = false;
    const auto lines = files().check(e, (fixtures() / "MissingRefs.json").string());
    const std::string f = "play/MissingRefs.json: ";
    // These texts are matched whole, so rewording a message or renaming a field or object in the
    // scene file means changing the list too. An unset reference and a list that is too short are
    // separate findings: /Views gets both for All_trucks.
    const std::vector<std::string> expected = {
        f + "/Screen: TextUpper: required reference is empty",
        f + "/Screen: TextLower: required reference is empty",
        f + "/Screen: canvas: required reference is empty",
        f + "/Screen: slide: required reference is empty",
        f + "/Dump: obj: required when chks is set",
        f + "/Dump: Enable: has 1 entries, a load is 3 rocks",
        f + "/Bed: disable_obj: required when enable_obj is set",
        f + "/Point: st1: 2 is not an entry of Enable (1 entries)",
        f + "/Views: All_trucks: required reference is empty",
        f + "/Views: All_trucks: has 2 entries, the view buttons use 3",
        f + "/Views: Camera_External: required reference is empty",
        f + "/Loader: Enable: required reference is empty",
        f + "/Dropper: enable_obj: required when chk_bjri is set",
        f + "/Dropper: disable_obj: required when chk_bjri is set",
        f + "/Spot: disable: required when level_chk is set",
        f + "/Briefing: obj: required when score_chk is set",
        f + "/Briefing: TXT1: required reference is empty",
    };
    // Each expected line may stand anywhere in the result, so the order of the checks is free and
    // extra findings do not fail this loop.
    for (auto& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "missing: " << line;
    // A search backwards from position 0 can match only at the start, so this is a prefix test:
    // every finding must name the scene file.
    for (auto& line : lines) EXPECT_EQ(line.rfind(f, 0), 0u) << line;
    // Objective is optional, so leaving it empty must not be reported beside the four required
    // fields of /Screen.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("/Screen: Objective:") != std::string::npos; }),
              0);
}

TEST(PlayFixtureScenes, TheSimLevelIsClean) {
    rk::Engine e;
    e.log.echo = false;
    // Unlike the test above, this compares the whole result, so a single new finding in the level
    // fails it.
    EXPECT_EQ(files().check(e, (fixtures() / "PlayFixture.json").string()), std::vector<std::string>{});
}

TEST(PlayFixtureScenes, SceneWithMissingReferencesRunsAndLogsInstead) {
    rk::Engine::resetStatics();
    rk::Engine e;
    e.log.echo = false;
    e.prefs().setInt("levelseleted", 0);
    std::string err;
    auto sf = files();
    ASSERT_TRUE(e.switchSceneNow([&](rk::Engine& eng, std::string& error) { return sf.build(eng, "MissingRefs", error); },
                                 0, err))
        << err;
    for (int i = 0; i < 300; ++i) e.runFrame(0.02);
    auto logged = [&](const std::string& part) {
        return std::count_if(e.log.entries().begin(), e.log.entries().end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(logged("GamePlayScript on /Screen: slide is not set; skipped"), 1);
    EXPECT_EQ(logged("objectiveselection on /Briefing: TXT1 is not set; skipped"), 1);
    EXPECT_EQ(logged("level_object_loader on /Loader: Enable[1] is not set; skipped"), 1);
}
