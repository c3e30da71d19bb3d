// The build list, `rockyard check` and `rockyard components`.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "support/scene_test_types.h"
#include "support/temp_game.h"

namespace fs = std::filesystem;

namespace {

// Exercises the scene files as a whole: loading the build list into an engine, checking single
// files or the entire game folder, and listing the registered components. Some tests read the
// fixture game or the repository's own scenes, while others write a small temporary game and
// inspect the messages it produces. Loading fills the engine's list, whose entries build a scene
// when called. Checking returns its findings as a list of lines, and an empty list means there was
// nothing to report.
fs::path repoDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path(); }

TEST(BuildList, TwoNamesOnOneFileLoadTheSameSceneUnderTheirOwnNames) {
    rk::Engine e;
    rk::SceneFiles files(rk::ScenePaths::roots(scenetest::fixtureGame()));
    std::string err;
    ASSERT_TRUE(files.loadBuildList(e, rk::ScenePaths::buildList(scenetest::fixtureGame()).string(), err)) << err;
    ASSERT_EQ(e.buildList.size(), 3u);
    // The lookup is by listed name, and the space matters: "Game Play" is entry 1, while
    // "GamePlay" is entry 0.
    EXPECT_EQ(e.buildIndexOf("Game Play"), 1);
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    EXPECT_EQ(e.sceneName(), "GamePlay");
    // The same deep path is looked up after both switches, which shows that both entries build the
    // same content. Only the reported name and index differ.
    EXPECT_TRUE(e.scene()->findPath("/Truck2/Body/Wheel[1]"));
    ASSERT_TRUE(e.switchSceneNow(1, err)) << err;
    EXPECT_EQ(e.sceneName(), "Game Play");
    EXPECT_EQ(e.sceneIndex(), 1);
    // Found in a newly built scene, since the second switch replaced the one checked above.
    EXPECT_TRUE(e.scene()->findPath("/Truck2/Body/Wheel[1]"));
}

TEST(BuildList, TheGameListsItsFiveScenesAndEachBuilds) {
    rk::Engine e;
    rk::SceneFiles files(rk::ScenePaths::roots(repoDir()));
    std::string err;
    ASSERT_TRUE(files.loadBuildList(e, rk::ScenePaths::buildList(repoDir()).string(), err)) << err;
    std::vector<std::string> names;
    for (auto& b : e.buildList) names.push_back(b.name);
    // Order is part of the contract, because the position in this list is the index used to switch
    // scenes. The two similar last names are separate entries.
    EXPECT_EQ(names, (std::vector<std::string>{"MainMenu", "ModeSelection", "LevelSelection", "GamePlay", "Game Play"}));
    for (size_t i = 0; i < e.buildList.size(); ++i) {
        // Calls the entry's builder directly, so each scene is built without becoming the running
        // one. A failure names the scene and its message, and the loop goes on to the next.
        auto s = e.buildList[i].build(e, err);
        EXPECT_TRUE(s) << e.buildList[i].name << ": " << err;
    }
}

TEST(BuildList, BadListsAreRefusedAndTheOldListKept) {
    struct Case {
        // The expected text is the complete message, including the place inside the list, such as
        // scenes[1].name for the second entry's name.
        std::string text, expected;
    } cases[] = {
        {R"({"scenes": [{"name": "A", "file": "A.json"}, {"name": "A", "file": "A.json"}]})",
         "scenes/build.json: scenes[1].name: \"A\" is listed twice"},
        {R"({"scenes": [{"name": "A", "file": "Gone.json"}]})", "scenes/build.json: scenes[0].file: no scene file \"Gone.json\""},
        {R"({"scenes": [{"name": "A", "file": "../../x.json"}]})",
         "scenes/build.json: scenes[0].file: \"../../x.json\" is outside the allowed folders"},
        {R"({"scenes": [{"name": "", "file": "A.json"}]})",
         "scenes/build.json: scenes[0].name: expected a non-empty text, found \"\""},
        {R"({"scenes": [{"name": "A", "file": "A.json", "index": 0}]})", "scenes/build.json: scenes[0]: unknown key \"index\""},
        {R"({"scenes": []})", "scenes/build.json: scenes: the list is empty (the game starts at entry 0)"},
        {R"({"list": []})", "scenes/build.json: unknown key \"list\""},
    };
    for (auto& c : cases) {
        // Each case gets its own folder. A.json is valid and present in all of them, so the
        // refusal comes from the list itself.
        scenetest::TempGame g;
        g.write("scenes/A.json", R"({"objects": []})");
        g.write("scenes/build.json", c.text);
        rk::Engine e;
        // A marker entry with no builder. It is never built here, only looked for after the
        // refused load.
        e.buildList = {{"Old", nullptr}};
        rk::SceneFiles files(g.roots());
        std::string err;
        EXPECT_FALSE(files.loadBuildList(e, (g.scenes() / "build.json").string(), err)) << c.text;
        EXPECT_EQ(err, c.expected);
        // Asserted before entry 0 is read. Together the two lines show that a refused load neither
        // clears the old list nor adds part of the new one.
        ASSERT_EQ(e.buildList.size(), 1u);
        EXPECT_EQ(e.buildList[0].name, "Old");
        // Checking the list file by its bare name gives the same message as loading it, here as
        // the only line.
        EXPECT_EQ(files.check("build.json"), std::vector<std::string>{c.expected});
    }
}

TEST(Check, ReportsEmptyRequiredReferencesAndShortLists) {
    rk::SceneFiles files(rk::ScenePaths::roots(scenetest::fixtureGame()));
    // All problems of a file are collected, in object order and then field order, instead of
    // stopping at the first. /Crane gives two lines before /Spare gives its own.
    EXPECT_EQ(files.check("Unfinished"), (std::vector<std::string>{
                                             "scenes/Unfinished.json: /Crane: target: required reference is empty",
                                             "scenes/Unfinished.json: /Crane: points: has 1 entries, needs 3",
                                             "scenes/Unfinished.json: /Spare: target: required reference is empty",
                                         }));
    EXPECT_TRUE(files.check("Yard").empty());
    // A prefab alone: its absolute references wait for the scenes using it.
    EXPECT_TRUE(files.check("truck.json").empty());
    // A full path is accepted as well as a bare file name.
    EXPECT_TRUE(files.check((scenetest::fixtureGame() / "prefabs/truck.json").string()).empty());
    // Checking everything yields just the lines of the one unfinished scene, so the rest of the
    // fixture game adds none.
    EXPECT_EQ(files.checkAll(), (std::vector<std::string>{
                                    "scenes/Unfinished.json: /Crane: target: required reference is empty",
                                    "scenes/Unfinished.json: /Crane: points: has 1 entries, needs 3",
                                    "scenes/Unfinished.json: /Spare: target: required reference is empty",
                                }));
}

TEST(Check, PrefabsAreCheckedOnTheirOwnForWhatTheyHoldThemselves) {
    scenetest::TempGame g;
    // "/Somewhere/Else" starts at the top of a scene, so it cannot be judged from the prefab alone
    // and is not reported. The "./Nope" in the next file starts at the prefab's own root and can
    // be.
    g.write("prefabs/ok.json", R"({"name": "Ok", "components": [{"type": "SceneTestTarget", "fields": {"target": "/Somewhere/Else"}}]})");
    g.write("prefabs/bad.json", R"({"name": "Bad", "components": [{"type": "SceneTestTarget", "fields": {"target": "./Nope"}}]})");
    // The reference is written relative to the prefabs folder, not to the file's own subfolder.
    // The cycle message shortens it to the file name.
    g.write("prefabs/sub/loop.json", R"({"name": "Loop", "children": [{"prefab": "sub/loop.json"}]})");
    g.write("scenes/build.json", R"({"scenes": [{"name": "Empty", "file": "Empty.json"}]})");
    g.write("scenes/Empty.json", R"({"objects": []})");
    rk::SceneFiles files(g.roots());
    EXPECT_TRUE(files.check("ok.json").empty());
    // ok.json contributes nothing, and bad.json comes before the file in the subfolder.
    const std::vector<std::string> expected{
        "prefabs/bad.json: /Bad: target: no object at path \"./Nope\"",
        "prefabs/sub/loop.json: /Loop/loop: prefab: prefab cycle: loop.json -> loop.json",
    };
    EXPECT_EQ(files.check("bad.json"), std::vector<std::string>{expected[0]});
    EXPECT_EQ(files.checkAll(), expected);
}

TEST(Check, StageMachineListsShorterThanItsTableAreReported) {
    // The stage machine's type is present only if it is linked into the test program. Without it
    // the scene below would fail for an unknown type instead of short lists.
    if (!rk::Registry::instance().find("Objective_Changer")) GTEST_SKIP() << "stage machine not linked";
    scenetest::TempGame g;
    g.write("scenes/Stages.json", R"({"objects": [
      {"name": "Cam"},
      {"name": "Stages", "components": [{"type": "Objective_Changer", "fields": {"Cams": ["/Cam"]}}]}]})");
    rk::SceneFiles files(g.roots());
    auto lines = files.check("Stages");
    // Four lines are needed before the loop indexes them. "Cams" holds one entry and is still too
    // short; the other three lists are not given at all.
    ASSERT_EQ(lines.size(), 4u);
    // The order of the reported lists is checked too. Searching backwards from position 0 only
    // matches a line that starts with the given prefix, so the wording after the list's name stays
    // free.
    const char* lists[] = {"Cams", "Vehicles", "Canvas", "Objective"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].rfind(std::string("scenes/Stages.json: /Stages: ") + lists[i] + ": ", 0), 0u) << lines[i];
}

TEST(Components, ListingHasEveryTypeSortedWithItsFieldsInOrder) {
    const std::string listing = rk::componentsListing();
    // The newlines at both ends make this a match of one whole line. An extra field at the end or
    // a prefix on the type name would fail it.
    EXPECT_NE(listing.find("\nSceneTestAll i:int f:float b:bool s:string v2:vec2 v3:vec3 color:color sprite:sprite "
                           "clip:clip obj:object objs:objects comp:component comps:components action:action "
                           "floats:floats ints:ints strings:strings sprites:sprites clips:clips mode:enum gear:enum\n"),
              std::string::npos)
        << listing;
    std::vector<std::string> types;
    size_t start = 0;
    // Cuts the listing into lines and keeps the text before the first space. A type without fields
    // has no space, and then the whole line is its name.
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        // Also requires a newline after the last line, and guards the length calculation below
        // against a missing one.
        ASSERT_NE(end, std::string::npos);
        std::string line = listing.substr(start, end - start);
        types.push_back(line.substr(0, line.find(' ')));
        start = end + 1;
    }
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    // The count ties the listing to the registry, so a type left out of the text is noticed even
    // when the rest is sorted.
    EXPECT_EQ(types.size(), rk::Registry::instance().all().size());
}

}  // namespace
