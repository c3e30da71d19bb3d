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
    // The shell's > empties both capture files before a run, so one scratch directory can serve
    // several runs in a row.
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    // `args` goes in unquoted so that it can hold several words, while the paths are quoted here.
    // The cd makes a relative name such as ok.sim resolve in the scratch directory.
    const std::string cmd = "cd '" + dir.path() + "' && '" RK_ROCKYARD_BIN "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(cmd.c_str());
    // std::system hands back a wait status, not the exit code: on Linux exit code 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2. A shell that did not exit normally gives -1,
    // which no case expects.
    int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {rc, rk::test::readFile(out), rk::test::readFile(err)};
}

// Pins three outcomes: 0 when all lines pass, 1 when an expectation fails, 2 when a line cannot be
// run.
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
    // A refused scene counts as a line that could not run, hence 2 and not the 1 of a failed
    // expectation.
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("menu.sim:3: load-file:"), std::string::npos) << r.err;
}

TEST(RockyardCli, BadFlagsAndCommandsExitTwo) {
    rk::test::TempDir dir;
    // The flag cases need a script that exists, or they could fail on the missing file instead.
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
        // Strictly less on whole strings also fails a name listed twice. The first name passes
        // because previous starts empty.
        EXPECT_LT(previous, name);
        previous = name;
    }
    // Without this an empty listing would pass, since the loop body would not run.
    EXPECT_GT(lines, 0);
    EXPECT_NE(r.out.find("Objective_Changer "), std::string::npos);
}

TEST(RockyardCli, OperationsListsEveryTypeWithItsArgumentKinds) {
    rk::test::TempDir dir;
    Result ops = rockyard(dir, "operations");
    Result comps = rockyard(dir, "components");
    ASSERT_EQ(ops.rc, 0) << ops.err;
    // The same types in the same order as `components`, one line each.
    auto names = [](const std::string& listing) {
        std::vector<std::string> out;
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);) out.push_back(line.substr(0, line.find(' ')));
        return out;
    };
    EXPECT_EQ(names(ops.out), names(comps.out));
    EXPECT_NE(ops.out.find("\nAudioSource play playDelayed(int) setPitch(float) setVolume(float) stop\n"), std::string::npos)
        << ops.out;
    EXPECT_NE(ops.out.find("\nAnimator\n"), std::string::npos) << "a type without operations is its name alone";
    // Operations sorted within each line.
    std::istringstream in(ops.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string type, op, previous;
        words >> type;
        while (words >> op) {
            EXPECT_LT(previous, op) << line;
            previous = op;
        }
    }
    EXPECT_EQ(rockyard(dir, "operations extra").rc, 2);
}

TEST(RockyardCli, CheckScenesAllowsAFixtureOutsideTheGameFolders) {
    rk::test::TempDir dir;
    const std::string fixture = "'" RK_TEST_FIXTURES "/sim/additions.json'";
    Result r = rockyard(dir, "check " + fixture);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("outside the allowed folders"), std::string::npos) << r.out << r.err;
    r = rockyard(dir, "check --scenes '" RK_TEST_FIXTURES "/sim' " + fixture);
    EXPECT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    r = rockyard(dir, "check --scenes '" RK_TEST_FIXTURES "/sim' '" RK_TEST_FIXTURES "/sim/bad_scene.json'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("unknown component type \"NoSuchComponent\""), std::string::npos) << r.out;
    r = rockyard(dir, "check --scenes '" + dir.file("none") + "'");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
}

TEST(RockyardCli, StdoutAndStderrKeepTheirOrderInOneFile) {
    rk::test::TempDir dir;
    rk::test::writeFile(dir.file("order.sim"),
                        "load-file additions.json\nprint /Shelf\nexpect tag /Shelf nothing\nprint /Crate RigidBody.mass\n"
                        "expect tag /Crate nothing\nprint /Speaker AudioSource.clip\n");
    const std::string both = dir.file("both");
    const std::string cmd = "cd '" + dir.path() + "' && '" RK_ROCKYARD_BIN "' sim order.sim --scenes '" RK_TEST_FIXTURES
                            "/sim' >'" + both + "' 2>&1";
    std::system(cmd.c_str());
    std::istringstream in(rk::test::readFile(both));
    std::vector<std::string> starts;
    for (std::string line; std::getline(in, line);) starts.push_back(line.substr(0, 9));
    EXPECT_EQ(starts, (std::vector<std::string>{"/Shelf: p", "order.sim", "/Crate Ri", "order.sim", "/Speaker "}))
        << rk::test::readFile(both);
}

TEST(RockyardCli, HelpNamesEverySubcommand) {
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runCli({"help"}, out, err), 0);
    for (const char* name : {"play", "sim SCRIPT", "components", "operations", "check [--scenes DIR]", "autoplay"})
        EXPECT_NE(out.str().find(std::string("rockyard ") + name), std::string::npos) << name;
}

TEST(RockyardCli, ARegisteredSubcommandReplacesTheBuiltIn) {
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runCli({"autoplay"}, out, err), 2) << "the autopilot wants --level";
    // A copy is needed because registering the same name replaces the built-in entry; the copy is
    // what gets restored at the end.
    const rk::app::Subcommand saved = *rk::app::findSubcommand("autoplay");
    rk::app::registerSubcommand({"autoplay", "autoplay --level N", [](const std::vector<std::string>& a, std::ostream& o,
                                                                      std::ostream&) {
                                     // The handler gets the words after the subcommand name, so
                                     // --level and 1 give a size of 2.
                                     o << "levels " << a.size();
                                     return 0;
                                 }});
    EXPECT_EQ(rk::app::runCli({"autoplay", "--level", "1"}, out, err), 0);
    EXPECT_EQ(out.str(), "levels 2");
    // The registration outlives this test, so the built-in has to go back. The checks above are
    // EXPECTs, which do not return early, so a failed one still reaches this line.
    rk::app::registerSubcommand(saved);
}

}  // namespace
