// The one start-up path of every command: what a started engine holds, and
// how a start is refused (message and exit code) or goes on with a note.
#include <gtest/gtest.h>

#include <sstream>

#include "app/engine_start.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"
#include "platform/ui/ui_system.h"
#include "services/app_paused.h"

namespace {

using rk::app::EngineStartOptions;
using rk::app::startEngine;

// A game folder: scenes/build.json with the given text and one scene.
class GameFolder {
public:
    explicit GameFolder(const std::string& buildJson) {
        std::filesystem::create_directories(dir_.file("scenes"));
        std::filesystem::create_directories(dir_.file("prefabs"));
        if (!buildJson.empty()) rk::test::writeFile(dir_.file("scenes/build.json"), buildJson);
        rk::test::writeFile(dir_.file("scenes/a.json"), R"({"objects": [{"name": "A"}]})");
    }
    std::string root() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    rk::test::TempDir dir_;
};

const char* kOneScene = R"({"scenes": [{"name": "A", "file": "a.json"}]})";

TEST(EngineStart, AStartedEngineIsAFreshAppWithTheRunsSettingsStoreAndScenes) {
    GameFolder game(kOneScene);
    AppPaused::IsShown = true;  // left over from an earlier run in this process
    EngineStartOptions o;
    o.command = "test";
    o.gameRoot = game.root();
    o.prefsPath = game.file("store.db");
    o.desktopPointer = true;
    o.recordLimit = 7;
    std::ostringstream notes;
    auto s = startEngine(o, notes);
    ASSERT_TRUE(s.ok()) << notes.str();
    EXPECT_EQ(notes.str(), "");
    rk::Engine& e = *s.engine;
    EXPECT_FALSE(AppPaused::IsShown) << "class-wide state is reset";
    EXPECT_EQ(e.platform, rk::Platform::Other);
    EXPECT_TRUE(e.input.desktopPointer);
    EXPECT_EQ(e.records.limit, 7u);
    EXPECT_FALSE(e.urls.launchBrowser);
    ASSERT_EQ(e.buildList.size(), 1u);
    EXPECT_EQ(e.buildList[0].name, "A");
    EXPECT_NE(rk::UiSystem::of(e), nullptr) << "the registered systems are installed";
    e.prefs().setInt("k", 5);
    e.prefs().flush();
    std::string problem;
    EXPECT_EQ(rk::SqlitePrefStore::open(o.prefsPath, &problem)->getInt("k", 0), 5) << "the store is the file";
    std::string err;
    EXPECT_TRUE(e.switchSceneNow(0, err)) << err;
}

TEST(EngineStart, RefusedStartsSayWhyOnceAndExitTwo) {
    GameFolder noList("");
    GameFolder emptyList(R"({"scenes": []})");
    GameFolder good(kOneScene);
    struct Case {
        const char* what;
        std::string root;
        std::string prefs;
        bool writable;
        std::string wantStart;  // the message begins with this
    };
    const std::string unwritable = good.file("no/such/folder/store.db");
    const Case cases[] = {
        {"no build.json", noList.root(), "", false, "rockyard soak: no build list: "},
        {"an empty list", emptyList.root(), "", false, "rockyard soak: no build list: "},
        {"a store that keeps nothing", good.root(), unwritable, true,
         unwritable + ": "},  // the store's own problem first, then the refusal
    };
    for (const Case& c : cases) {
        EngineStartOptions o;
        o.command = "soak";
        o.gameRoot = c.root;
        o.prefsPath = c.prefs;
        o.requireWritableStore = c.writable;
        std::ostringstream notes;
        auto s = startEngine(o, notes);
        EXPECT_EQ(s.exitCode, 2) << c.what;
        EXPECT_NE(s.engine, nullptr) << c.what;
        EXPECT_EQ(notes.str().rfind(c.wantStart, 0), 0u) << c.what << ": " << notes.str();
        if (c.writable)
            EXPECT_NE(notes.str().find("rockyard soak: the store at " + unwritable + " cannot be written\n"),
                      std::string::npos)
                << notes.str();
    }
}

TEST(EngineStart, WithoutANeedForTheBuildListItsProblemIsKeptForLater) {
    GameFolder noList("");
    EngineStartOptions o;
    o.gameRoot = noList.root();
    o.requireBuildList = false;
    std::ostringstream notes;
    auto s = startEngine(o, notes);
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(notes.str(), "") << "nothing said until a line needs the list";
    EXPECT_FALSE(s.buildListProblem.empty());
    EXPECT_TRUE(s.engine->buildList.empty());
    EXPECT_NE(rk::UiSystem::of(*s.engine), nullptr);
}

TEST(EngineStart, AGivenBuildListIsUsedInsteadOfTheGamesAndAStoreProblemIsOnlyANote) {
    GameFolder noList("");
    rk::test::writeFile(noList.file("bad.db"), "not a store at all, just text that is long enough to read");
    EngineStartOptions o;
    o.gameRoot = noList.root();
    o.prefsPath = noList.file("bad.db");
    o.buildList = {{"Code", [](rk::Engine& e, std::string&) { return std::make_unique<rk::Scene>(e, "Code"); }}};
    std::ostringstream notes;
    auto s = startEngine(o, notes);
    ASSERT_TRUE(s.ok()) << notes.str();
    EXPECT_EQ(notes.str().rfind(o.prefsPath + ": ", 0), 0u) << notes.str();
    ASSERT_EQ(s.engine->buildList.size(), 1u);
    EXPECT_EQ(s.engine->buildList[0].name, "Code");
}

}  // namespace
