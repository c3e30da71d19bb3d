// Scene files come only from the allowed folders, however a name is spelled.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "support/scene_test_types.h"
#include "support/temp_game.h"

namespace fs = std::filesystem;

namespace {

// One bare object is enough to build, so a refusal in the table comes from the name and not from
// the content.
const char* kTiny = R"({"objects": [{"name": "A"}]})";

TEST(ScenePaths, NamesThatLeadOutsideTheFoldersAreRefused) {
    scenetest::TempGame g;
    g.write("scenes/Real.json", kTiny);
    g.write("outside.json", kTiny);                // next to scenes/, not in it
    // dir() ends in "game", so this lands beside it, inside the unique parent folder that
    // ~TempGame removes as well.
    g.write("../far/outside.json", kTiny);         // a sibling of the game folder
    fs::create_symlink(g.dir() / "outside.json", g.scenes() / "link.json");
    fs::create_directories(g.dir() / "../far");
    fs::create_directory_symlink(g.dir() / "../far", g.scenes() / "farlink");
    fs::create_symlink(g.scenes() / "Real.json", g.scenes() / "alias.json");
    const std::string outside = (g.dir() / "outside.json").string();
    // "Real" must still find Real.json by trying the extension, while "Real/" asks for the folder
    // itself and gets "is not a file".
    fs::create_directories(g.scenes() / "Real");  // a folder does not hide Real.json

    // A filled `expected` is compared with the whole message, so wording counts. A name that leads
    // outside is reported as outside even when nothing exists there, as with
    // "../nothing-there.json". The folder scenes/sub does not exist either, yet "sub/../Real.json"
    // has to resolve.
    struct Case {
        std::string name;
        std::string expected;  // empty: builds
    } cases[] = {
        {"Real", ""},
        {"Real.json", ""},
        {"alias.json", ""},  // a link that stays inside
        {(g.scenes() / "Real.json").string(), ""},
        {(g.scenes() / "sub/../Real.json").string(), ""},
        {"../outside.json", "\"../outside.json\" is outside the allowed folders"},
        {"../outside", "\"../outside\" is outside the allowed folders"},
        {"../../far/outside.json", "\"../../far/outside.json\" is outside the allowed folders"},
        {"../nothing-there.json", "\"../nothing-there.json\" is outside the allowed folders"},
        {"link.json", "\"link.json\" is outside the allowed folders"},
        {"farlink/outside.json", "\"farlink/outside.json\" is outside the allowed folders"},
        {outside, "\"" + outside + "\" is outside the allowed folders"},
        {"/etc/passwd", "\"/etc/passwd\" is outside the allowed folders"},
        {"Missing", "no scene file \"Missing\""},
        {"Real/", "\"Real/\" is not a file"},
        {"", "no scene file named \"\""},
    };
    // Shared by the whole table, so a refused name must not spoil the builds after it.
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    for (auto& c : cases) {
        std::string err;
        auto s = files.build(e, c.name, err);
        if (c.expected.empty()) {
            EXPECT_TRUE(s) << c.name << ": " << err;
        } else {
            EXPECT_FALSE(s) << c.name;
            EXPECT_EQ(err, c.expected) << c.name;
        }
    }
}

TEST(ScenePaths, PrefabsThroughLinksOrDotsStayInside) {
    scenetest::TempGame g;
    g.write("outside.json", R"({"name": "Out"})");
    // The link sits in an allowed folder but its target does not, and the target decides.
    fs::create_symlink(g.dir() / "outside.json", g.prefabs() / "sneaky.json");
    g.write("scenes/S.json", R"({"objects": [{"prefab": "sneaky.json", "name": "X"}]})");
    g.write("scenes/T.json", R"({"objects": [{"prefab": "../outside.json", "name": "X"}]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    // Reused for both builds: the second comparison holds only if build() replaces the text
    // instead of adding to it. The message leads from the scene file to the object path, then to
    // the field.
    std::string err;
    EXPECT_FALSE(files.build(e, "S", err));
    EXPECT_EQ(err, "scenes/S.json: /X: prefab: \"sneaky.json\" is outside the allowed folders");
    EXPECT_FALSE(files.build(e, "T", err));
    EXPECT_EQ(err, "scenes/T.json: /X: prefab: \"../outside.json\" is outside the allowed folders");
}

TEST(ScenePaths, ExtraFolderHoldsScenesAndPrefabs) {
    scenetest::TempGame g;
    // The two prefabs lie in different places, one in extra/prefabs and one directly in extra, and
    // both must be found from the one extra root.
    g.write("extra/Trial.json", R"({"objects": [{"prefab": "crate.json"}, {"prefab": "barrel.json"}]})");
    g.write("extra/prefabs/crate.json", R"({"name": "Crate"})");
    g.write("extra/barrel.json", R"({"name": "Barrel"})");
    rk::Engine e;
    rk::SceneFiles files(g.roots({g.dir() / "extra"}));
    std::string err;
    auto s = files.build(e, "Trial", err);
    ASSERT_TRUE(s) << err;
    EXPECT_TRUE(s->findPath("/Crate"));
    EXPECT_TRUE(s->findPath("/Barrel"));
    // Messages name files by their folder.
    g.write("extra/Broken.json", "{");
    // `files` was made before this file was written, so the lookup has to happen at build time.
    EXPECT_FALSE(files.build(e, "Broken", err));
    // 19 is the length of "extra/Broken.json: ". The parser's own wording after it is left open.
    EXPECT_EQ(err.substr(0, 19), "extra/Broken.json: ");
}

TEST(ScenePaths, GameDirIsFoundFromThePreferredFolder) {
    EXPECT_EQ(rk::ScenePaths::findGameDir(scenetest::fixtureGame()), scenetest::fixtureGame());
    // Neither folder is set up here: the result is plain path joining, with scenes first, then
    // prefabs, then the extras as given.
    auto roots = rk::ScenePaths::roots("/g", {"/x"});
    EXPECT_EQ(roots, (std::vector<fs::path>{"/g/scenes", "/g/prefabs", "/x"}));
}

}  // namespace
