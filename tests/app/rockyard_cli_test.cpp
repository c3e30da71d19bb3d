// The real program: subcommands, flags and the exit codes of `sim`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "app/cli.h"
#include "support/temp_dir.h"

namespace {

struct Result {
    int rc;
    std::string out, err;
};

// Runs rockyard with `args` (already shell-safe) in a scratch directory.
Result rockyard(const rk::test::TempDir& dir, const std::string& args) {
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    const std::string cmd = "cd '" + dir.path() + "' && '" RK_ROCKYARD_BIN "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {rc, rk::test::readFile(out), rk::test::readFile(err)};
}

TEST(RockyardCli, SimExitCodes) {
    rk::test::TempDir dir;
    struct Case {
        const char* script;
        int rc;
        const char* err;
    } cases[] = {
        {"frames 3\npref set k 2\nexpect pref k 2\nexpect timescale 1\n", 0, ""},
        {"frames 1\nexpect timescale 0.5\nexpect pref k 2\n", 1, "ok.sim:2: expected timescale 0.5, found 1"},
        {"frames 1\nfly away\n", 2, "ok.sim:2: unknown command \"fly\""},
        {"load NoSuchScene\n", 2, "ok.sim:1: no scene \"NoSuchScene\""},
    };
    for (const auto& c : cases) {
        rk::test::writeFile(dir.file("ok.sim"), c.script);
        Result r = rockyard(dir, "sim ok.sim");
        EXPECT_EQ(r.rc, c.rc) << c.script << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(RockyardCli, SimRunsAFixtureScriptWithItsScenes) {
    rk::test::TempDir dir;
    Result r = rockyard(dir, "sim '" RK_TEST_FIXTURES "/sim/menu.sim' --scenes '" RK_TEST_FIXTURES "/sim'");
    EXPECT_EQ(r.rc, 0) << r.err;
    // Without the folder the scene file is not allowed.
    r = rockyard(dir, "sim '" RK_TEST_FIXTURES "/sim/menu.sim'");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("menu.sim:3: load-file:"), std::string::npos) << r.err;
}

TEST(RockyardCli, BadFlagsAndCommandsExitTwo) {
    rk::test::TempDir dir;
    rk::test::writeFile(dir.file("ok.sim"), "frames 1\n");
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {"sim", "needs a SCRIPT"},
        {"sim ok.sim ok.sim", "takes one SCRIPT"},
        {"sim ok.sim --fast", "unknown flag --fast"},
        {"sim ok.sim --prefs", "--prefs needs a value"},
        {"sim missing.sim", "missing.sim: cannot read the script"},
        {"play --quit-after-frames soon", "--quit-after-frames needs a whole number"},
        {"play --quit-after-frames -3", "needs a whole number of at least 0"},
        {"play --headless=yes", "--headless takes no value"},
        {"play extra", "unexpected word \"extra\""},
        {"--windowed", "unknown flag --windowed"},
        {"components --all", "takes no arguments"},
        {"check --strict", "unknown flag --strict"},
        {"autoplay", "autoplay: needs --level N"},
        {"autoplay --level", "--level needs a value"},
        {"teleport", "unknown command \"teleport\""},
    };
    for (const auto& c : cases) {
        Result r = rockyard(dir, c.args);
        EXPECT_EQ(r.rc, 2) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(RockyardCli, ComponentsListsEveryTypeSortedOnePerLine) {
    rk::test::TempDir dir;
    Result r = rockyard(dir, "components");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::istringstream in(r.out);
    std::string line, previous;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::string name = line.substr(0, line.find(' '));
        EXPECT_LT(previous, name);
        previous = name;
    }
    EXPECT_GT(lines, 0);
    EXPECT_NE(r.out.find("Objective_Changer "), std::string::npos);
}

TEST(RockyardCli, HelpNamesEverySubcommand) {
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runCli({"help"}, out, err), 0);
    for (const char* name : {"play", "sim SCRIPT", "components", "check", "autoplay"})
        EXPECT_NE(out.str().find(std::string("rockyard ") + name), std::string::npos) << name;
}

TEST(RockyardCli, ARegisteredSubcommandReplacesTheBuiltIn) {
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runCli({"autoplay"}, out, err), 2) << "the autopilot wants --level";
    const rk::app::Subcommand saved = *rk::app::findSubcommand("autoplay");
    rk::app::registerSubcommand({"autoplay", "autoplay --level N", [](const std::vector<std::string>& a, std::ostream& o,
                                                                      std::ostream&) {
                                     o << "levels " << a.size();
                                     return 0;
                                 }});
    EXPECT_EQ(rk::app::runCli({"autoplay", "--level", "1"}, out, err), 0);
    EXPECT_EQ(out.str(), "levels 2");
    rk::app::registerSubcommand(saved);
}

}  // namespace
