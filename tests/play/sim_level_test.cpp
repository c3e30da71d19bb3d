// The fixture level played by the real program's sim runner, as CI runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means that no normal exit was seen; it cannot be mistaken for a real exit
// code, which is never negative.
struct SimRun {
    int exitCode = -1;
    std::string output;
};

SimRun runSim(const fs::path& script, const fs::path& scenes) {
    // The dummy driver lets the program run without a sound device, and 2>&1 adds its error
    // messages to the output that a failed check prints.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + RK_ROCKYARD_BIN + "' sim '" + script.string() +
                            "' --scenes '" + scenes.string() + "' 2>&1";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // Called after reading to the end, because a child blocked on a full pipe would never exit.
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(SimLevel, BriefingTwoStagesAndTheLevelCompletePanelUnlockTheNextLevel) {
    const fs::path dir = fs::path(RK_TEST_FIXTURES) / "play";
    const SimRun r = runSim(dir / "two_stages.sim", dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Shows that the runner does report a failed expectation, so the pass above means something.
TEST(SimLevel, AnUnlockExpectedBeforeTheLevelIsPlayedFails) {
    const fs::path dir = fs::path(RK_TEST_FIXTURES) / "play";
    const SimRun r = runSim(dir / "unlock_too_early.sim", dir);
    EXPECT_EQ(r.exitCode, 1) << r.output;
}
