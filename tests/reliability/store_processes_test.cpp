// Real game processes on one store file: a game sitting at the main menu
// beside another that finishes levels, and saves that fail on a full disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"
#include "reliability/run_rockyard.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// True once some process holds a flock on the file (read from /proc/locks,
// which looks without taking the lock itself).
bool fileIsLocked(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    while (std::getline(locks, line))
        if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

template <typename Cond>
bool waitFor(Cond cond, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int storedInt(const std::string& path, const std::string& key) {
    std::string problem;
    auto s = rk::SqlitePrefStore::open(path, &problem);
    EXPECT_EQ(problem, "");
    return s->getInt(key, -1);
}

std::vector<std::string> autoplay(int level, const std::string& prefs) {
    return {"autoplay", "--level", std::to_string(level), "--prefs", prefs};
}

std::vector<std::string> menuGame(const std::string& prefs) {
    return {"play", "--headless", "--quit-after-frames", "300", "--prefs", prefs};
}

// The menu game reads the store, is held still while the other game
// finishes levels 1-3, then goes on to its quit, which would write back the
// level it read.
TEST(StoreProcesses, AGameAtTheMenuBesideOneFinishingLevelsKeepsEveryLevel) {
    rk::test::TempDir dir;
    const std::string prefs = dir.file("prefs.db");

    rktest::RunningRockyard first(autoplay(1, prefs), dir.path());
    ASSERT_TRUE(waitFor([&] { return fileIsLocked(prefs) || !first.running(); }));
    rktest::RunningRockyard menu(menuGame(prefs), dir.path());
    ASSERT_TRUE(waitFor([&] { return menu.errSoFar().find("another running game holds") != std::string::npos || !menu.running(); }))
        << menu.errSoFar();
    ASSERT_TRUE(menu.running()) << "the menu game must still be running while levels are finished";
    kill(menu.pid(), SIGSTOP);

    rktest::RunResult r = first.wait();
    ASSERT_EQ(r.fault(), "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (int level : {2, 3}) {
        r = rktest::runRockyard(autoplay(level, prefs), dir.path());
        ASSERT_EQ(r.fault(), "");
        EXPECT_EQ(r.exitCode, 0) << "level " << level << ": " << r.err;
    }
    EXPECT_EQ(storedInt(prefs, "level_completed"), 4);

    kill(menu.pid(), SIGCONT);
    r = menu.wait();
    ASSERT_EQ(r.fault(), "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("another running game holds the preference store \"" + prefs + "\""));
    EXPECT_EQ(storedInt(prefs, "level_completed"), 4) << "the menu game's quit wrote its old copy back";
}

// The other way round: the game at the menu came first and owns the store;
// the level finished beside it is not saved, and the run says so.
TEST(StoreProcesses, ALevelFinishedBesideTheOwnerSaysItWasNotSavedAndExits3) {
    rk::test::TempDir dir;
    const std::string prefs = dir.file("prefs.db");
    ASSERT_EQ(rktest::runRockyard(autoplay(1, prefs), dir.path()).exitCode, 0);

    rktest::RunningRockyard menu(menuGame(prefs), dir.path());
    ASSERT_TRUE(waitFor([&] { return fileIsLocked(prefs) || !menu.running(); }));
    ASSERT_TRUE(menu.running());
    kill(menu.pid(), SIGSTOP);
    const rktest::RunResult r = rktest::runRockyard(autoplay(2, prefs), dir.path());
    kill(menu.pid(), SIGCONT);
    ASSERT_EQ(r.fault(), "");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_THAT(r.err, HasSubstr("progress could not be saved: another running game holds the preference store"));
    EXPECT_EQ(menu.wait().exitCode, 0);
    EXPECT_EQ(storedInt(prefs, "level_completed"), 2);
}

// A small tmpfs, filled up. Skipped where this process may not mount.
class FullDisk {
public:
    FullDisk() {
        dir_ = tmp_.file("disk");
        fs::create_directory(dir_);
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~FullDisk() {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    void fill() {
        std::ofstream f(file("filler"), std::ios::binary);
        const std::string block(4096, 'x');
        while (f.write(block.data(), block.size())) {
        }
    }
    void makeRoom() { fs::remove(file("filler")); }
    const std::string& work() const { return tmp_.path(); }

private:
    rk::test::TempDir tmp_;
    std::string dir_;
    bool mounted_ = false;
};

TEST(StoreProcesses, ASaveOnAFullDiskIsReportedWithExit3AndTheOldStoreStillOpens) {
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string prefs = disk.file("prefs.db");
    ASSERT_EQ(rktest::runRockyard(autoplay(1, prefs), disk.work()).exitCode, 0);
    const std::string before = rk::test::readFile(prefs);
    rk::test::writeFile(disk.work() + "/save.sim", "pref set level_completed 9\n");

    disk.fill();
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"autoplay", autoplay(2, prefs)},
                          Case{"sim", {"sim", "save.sim", "--prefs", prefs}},
                          Case{"a new store", autoplay(1, disk.file("new.db"))}}) {
        SCOPED_TRACE(c.what);
        const rktest::RunResult r = rktest::runRockyard(c.args, disk.work());
        ASSERT_EQ(r.fault(), "");
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        EXPECT_THAT(r.err, HasSubstr("progress could not be saved"));
    }
    EXPECT_FALSE(fs::exists(disk.file("new.db"))) << "a store that could not be made leaves no empty file";
    disk.makeRoom();
    EXPECT_EQ(rk::test::readFile(prefs), before);
    EXPECT_EQ(storedInt(prefs, "level_completed"), 2);
}

}  // namespace
