// Several processes on one store file: one owns it, the others read it and
// never write; creating a new store at once from several processes is safe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace rk {
namespace {

using ::testing::HasSubstr;

// A child process that opens the store, writes level_completed = 7, flushes,
// says so through a pipe and keeps the store open until the pipe closes.
class OwnerProcess {
public:
    explicit OwnerProcess(const std::string& path) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            std::string problem;
            auto s = SqlitePrefStore::open(path, &problem);
            s->setInt("level_completed", 7);
            s->flush();
            const char ok = s->persistent() && s->flushError().empty() ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            char c;
            while (read(release[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char ok = 0;
        owned_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
    }
    ~OwnerProcess() { stop(); }
    bool owned() const { return owned_; }
    void stop() {
        if (release_ >= 0) close(release_);
        release_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool owned_ = false;
};

TEST(StoreSharing, ASecondProcessReadsTheOwnersValuesAndNeverWrites) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    OwnerProcess owner(path);
    ASSERT_TRUE(owner.owned());

    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_THAT(problem, HasSubstr("another running game holds the preference store \"" + path + "\""));
    EXPECT_TRUE(s->heldElsewhere());
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->getInt("level_completed"), 7);

    std::vector<std::string> told;
    s->problemSink = [&](const std::string& m) { told.push_back(m); };
    s->flush();  // nothing changed: nothing to say
    EXPECT_EQ(s->flushError(), "");
    s->setInt("level_completed", 1);  // a stale copy, as the main menu writes it
    s->flush();
    s->flush();
    ASSERT_EQ(told.size(), 2u) << "every flush with unsaved changes says so";
    EXPECT_THAT(told[0], HasSubstr("another running game holds the preference store"));
    s.reset();  // its quit writes nothing either
    owner.stop();

    auto after = SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(after->persistent()) << "the lock goes with its owner";
    EXPECT_EQ(after->getInt("level_completed"), 7);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_THAT(e.path().filename().string(), ::testing::Not(HasSubstr("corrupt")));
}

TEST(StoreSharing, AnOwnerThatOpensItsStoreAgainSharesItsLock) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::string problem;
    auto first = SqlitePrefStore::open(path, &problem);
    auto second = SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(first->persistent());
    EXPECT_TRUE(second->persistent());
    first.reset();
    second->setInt("a", 1);
    second->flush();
    EXPECT_EQ(second->flushError(), "");
}

TEST(StoreSharing, ANewStoreOnAFolderThatCannotHoldItLeavesNoEmptyFile) {
    test::TempDir dir;
    const std::string sub = dir.file("ro");
    std::filesystem::create_directory(sub);
    // A file the store makes and then cannot fill: stand in for a full disk
    // by a directory where the journal cannot be made.
    const std::string path = sub + "/prefs.db";
    std::filesystem::create_directory(path + "-journal");
    std::string problem;
    auto s = SqlitePrefStore::open(path, &problem);
    EXPECT_THAT(problem, HasSubstr("cannot be created"));
    EXPECT_FALSE(s->persistent());
    EXPECT_FALSE(std::filesystem::exists(path)) << "no zero-byte store is left behind";
}

// Three processes open one store that does not exist yet, at the same
// moment; each saves its own key. Repeated, since a race shows only now and
// then. Without the lock every process writes at once through SQLite's own
// locking; with it, a process that finds the store held waits its turn.
void createAtOnce(StoreSharing sharing) {
    constexpr int kProcesses = 3;
    constexpr int kRounds = 100;
    test::TempDir dir;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = dir.file("prefs" + std::to_string(round) + ".db");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                char c;
                if (read(go[0], &c, 1) != 0) _exit(9);  // everyone starts when the pipe closes
                for (int attempt = 0; attempt < 5000; ++attempt) {
                    std::string problem;
                    auto s = SqlitePrefStore::open(path, &problem, sharing);
                    if (s->heldElsewhere()) {
                        s.reset();
                        usleep(1000);
                        continue;
                    }
                    if (!problem.empty() || !s->persistent()) _exit(3);
                    s->setInt("process" + std::to_string(i), round);
                    s->flush();
                    _exit(s->flushError().empty() ? 0 : 4);
                }
                _exit(5);
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": a process ended with " << status;
        }
        std::string problem;
        auto s = SqlitePrefStore::open(path, &problem, sharing);
        ASSERT_EQ(problem, "") << "round " << round;
        for (int i = 0; i < kProcesses; ++i)
            ASSERT_EQ(s->getInt("process" + std::to_string(i), -1), round) << "round " << round << " process " << i;
        s.reset();
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            ASSERT_THAT(e.path().filename().string(), ::testing::Not(HasSubstr("corrupt"))) << "round " << round;
    }
}

TEST(StoreSharing, ThreeProcessesCreatingOneNewStoreKeepEverySave) { createAtOnce(StoreSharing::LockFile); }

TEST(StoreSharing, CreatingOneNewStoreAtOnceIsSafeWithoutTheLockToo) { createAtOnce(StoreSharing::Unlocked); }

}  // namespace
}  // namespace rk
