// A writer process is really SIGKILLed in the middle of its writes, over and
// over, against one store file. After every kill the file must open without
// complaint and hold exactly the state of one flush, no older than the last
// flush the writer reported.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace rk {
namespace {

constexpr int kSlots = 37;
constexpr int kRounds = 20;

// Iteration n of the writer leaves a state that depends on n alone, so the
// reader can tell exactly which flush it sees and whether any is half there.
void writeIteration(PrefStore& s, int n) {
    s.setInt("counter", n);
    s.setInt("slot" + std::to_string(n % kSlots), n);
    s.setFloat("half", static_cast<float>(n) * 0.5f);
    if (n % 7 == 0) {
        s.deleteKey("odd");
    } else {
        s.setInt("odd", n);
    }
}

void expectStateOf(const PrefStore& s, int n) {
    EXPECT_EQ(s.getFloat("half"), static_cast<float>(n) * 0.5f);
    if (n == 0) return;
    EXPECT_EQ(s.hasKey("odd"), n % 7 != 0);
    if (n % 7 != 0) {
        EXPECT_EQ(s.getInt("odd"), n);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        int last = n - ((n - slot) % kSlots + kSlots) % kSlots;  // latest i <= n with i % kSlots == slot
        std::string key = "slot" + std::to_string(slot);
        if (last >= 1) {
            EXPECT_EQ(s.getInt(key, -1), last) << key;
        } else {
            EXPECT_FALSE(s.hasKey(key)) << key;
        }
    }
}

[[noreturn]] void writerChild(const std::string& path, int reportFd) {
    std::string problem;
    auto store = SqlitePrefStore::open(path, &problem);
    if (!problem.empty() || !store->persistent()) _exit(3);
    for (int n = store->getInt("counter") + 1;; ++n) {
        writeIteration(*store, n);
        store->flush();
        if (!store->flushError().empty()) _exit(4);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(5);
    }
}

// Blocks until the child reports something or `timeout` passes.
bool waitReadable(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

TEST(SqlitePrefStoreKill, EveryFlushReportedBeforeAKillSurvivesWhole) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> delayUs(0, 8000);

    int lastReported = 0;
    int roundsKilledMidCommit = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writerChild(path, fds[1]);
        }
        close(fds[1]);

        // Let it get into its loop, then kill it at a random moment.
        bool started = waitReadable(fds[0], std::chrono::seconds(20));
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(gen)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "the writer never reported a flush";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with code " << WEXITSTATUS(status);

        int n = 0, got = 0;
        char* buf = reinterpret_cast<char*>(&n);
        ssize_t r;
        while ((r = read(fds[0], buf + got, sizeof n - got)) > 0) {
            got += static_cast<int>(r);
            if (got == sizeof n) {
                EXPECT_GT(n, lastReported);
                lastReported = n;
                got = 0;
            }
        }
        close(fds[0]);
        // A journal left behind means the kill landed inside a transaction.
        roundsKilledMidCommit += std::filesystem::exists(path + "-journal");

        std::string problem = "unset";
        auto store = SqlitePrefStore::open(path, &problem);
        ASSERT_EQ(problem, "");
        ASSERT_TRUE(store->persistent());
        int counter = store->getInt("counter");
        // The flush after the last report may have committed before the kill.
        EXPECT_TRUE(counter == lastReported || counter == lastReported + 1)
            << "counter " << counter << ", last reported " << lastReported;
        expectStateOf(*store, counter);
        lastReported = counter;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_GT(roundsKilledMidCommit, 0) << "no kill hit a commit, so nothing was tested";
}

}  // namespace
}  // namespace rk
