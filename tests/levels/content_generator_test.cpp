// The committed content is what tools/gen_scenes.py writes: its --check
// passes on the repository and finds every kind of hand edit on a copy.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct CheckRun {
    int rc = -1;
    std::string output;  // stdout and stderr together
};

// python3 tools/gen_scenes.py --check in the tree at `root`, without a shell.
CheckRun runCheck(const std::string& root, const rk::test::TempDir& scratch) {
    const std::string outFile = scratch.file("check.out");
    const std::string script = root + "/tools/gen_scenes.py";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(127);
        dup2(fd, 1);
        dup2(fd, 2);
        execlp("python3", "python3", script.c_str(), "--check", static_cast<char*>(nullptr));
        _exit(127);
    }
    CheckRun r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.rc = WEXITSTATUS(status);
    r.output = rk::test::readFile(outFile);
    return r;
}

void copyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive);
}

TEST(ContentGenerator, CommittedContentMatchesTheGenerator) {
    rk::test::TempDir scratch;
    const CheckRun r = runCheck(RK_SOURCE_DIR, scratch);
    EXPECT_EQ(r.rc, 0) << r.output;
}

TEST(ContentGenerator, CheckFindsEveryHandEditOnACopy) {
    rk::test::TempDir scratch;
    const fs::path src = RK_SOURCE_DIR, copy = fs::path(scratch.path()) / "repo";
    for (const char* dir : {"tools", "scenes", "prefabs", "tests/fixtures/levels", "assets/sprites"}) copyTree(src / dir, copy / dir);
    ASSERT_EQ(runCheck(copy.string(), scratch).rc, 0) << "the untouched copy should pass";

    auto edit = [&](const std::string& rel, const std::string& from, const std::string& to) {
        std::string text = rk::test::readFile((copy / rel).string());
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << rel << " has no \"" << from << "\"";
        text.replace(at, from.size(), to);
        rk::test::writeFile((copy / rel).string(), text);
    };
    // One edit of each kind a hand might make, and the line --check must print.
    edit("scenes/GamePlay.json", "\"GamePlay\"", "\"GamePlay2\"");
    edit("prefabs/levels/level_04.json", "\"L4\"", "\"L4x\"");
    edit("scenes/terrain/site.heights", " ", "  ");
    edit("tests/fixtures/levels/level_02.sim", "\n", "\n\n");
    fs::remove(copy / "prefabs/machines/road_roller.json");
    rk::test::writeFile((copy / "scenes/Extra.json").string(), "{}\n");
    rk::test::writeFile((copy / "prefabs/levels/level_11.json").string(), "{}\n");

    const CheckRun r = runCheck(copy.string(), scratch);
    EXPECT_EQ(r.rc, 1) << r.output;
    for (const char* line : {"scenes/GamePlay.json: differs", "prefabs/levels/level_04.json: differs",
                             "scenes/terrain/site.heights: differs", "tests/fixtures/levels/level_02.sim: differs",
                             "prefabs/machines/road_roller.json: missing", "scenes/Extra.json: stray",
                             "prefabs/levels/level_11.json: stray"})
        EXPECT_NE(r.output.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << r.output;
    EXPECT_EQ(r.output.find("level_03.json"), std::string::npos) << "an untouched file was listed:\n" << r.output;
}

}  // namespace
