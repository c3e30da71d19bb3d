// Killing the game mid-play never costs what was flushed. A child process
// (forked from a parent that has the play scene loaded already, so each
// round starts at once) plays at random with the level-end buttons, writes
// a numbered set of values, flushes and reports the number through a pipe;
// the parent SIGKILLs it at a random moment, reopens the store and checks
// that it opens cleanly and holds the last reported set whole (or the next
// one, when the child was killed between its flush and its report).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "app/scene_catalog.h"
#include "app/soak.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"
#include "state/pref_keys.h"

namespace {

// Each round costs its random wait (2-300 ms) plus a reopen; 200 stay well
// inside a minute under the sanitizers.
constexpr int kKills = 200;
constexpr int kSetSize = 4;

std::string key(int j) { return "crash.k" + std::to_string(j); }

[[noreturn]] void childPlays(rk::Engine& engine, const std::string& path, int round, int writeFd) {
    std::string problem;
    auto store = rk::SqlitePrefStore::open(path, &problem);
    if (!problem.empty() || !store->persistent()) _exit(3);
    engine.setPrefs(std::move(store));
    rk::app::RandomPlayer player(engine, 1000 + uint64_t(round));
    player.levelEndChance = 0.2f;
    player.buttonChance = 0.02f;
    const int playIndex = [&] {
        for (size_t i = 0; i < engine.buildList.size(); ++i)
            if (engine.buildList[i].name == "GamePlay") return int(i);
        return 0;
    }();
    for (int seq = 1, frame = 0; frame < 5000; ++frame) {
        player.feed();
        engine.runFrame(engine.stepLength);
        if (engine.sceneIndex() != playIndex && engine.buildList[size_t(std::max(0, engine.sceneIndex()))].name != "Game Play" && frame % 50 == 0) engine.loadScene(playIndex);
        if (frame % 2) continue;
        auto& prefs = engine.prefs();
        prefs.setInt("crash.round", round);
        prefs.setInt("crash.seq", seq);
        for (int j = 0; j < kSetSize; ++j) prefs.setInt(key(j), seq * kSetSize + j);
        prefs.flush();
        if (!prefs.flushError().empty()) _exit(4);
        if (write(writeFd, &seq, sizeof seq) != sizeof seq) _exit(5);
        ++seq;
    }
    _exit(0);
}

TEST(CrashSafety, KilledMidPlayTheStoreKeepsEveryFlushedValue) {
    rk::Engine::resetStatics();
    rk::test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    rk::Engine engine;
    engine.log.echo = false;
    rk::app::SceneCatalog catalog(rk::app::defaultGameRoot(), {});
    std::string problem;
    ASSERT_TRUE(catalog.loadBuildList(engine, problem)) << problem;
    engine.installRegisteredSystems();
    engine.prefs().setInt(PrefKeys::levelseleted, 1);
    int playIndex = -1;
    for (size_t i = 0; i < engine.buildList.size(); ++i)
        if (engine.buildList[i].name == "GamePlay") playIndex = int(i);
    ASSERT_GE(playIndex, 0);
    ASSERT_TRUE(engine.switchSceneNow(playIndex, problem)) << problem;
    for (int i = 0; i < 5; ++i) engine.runFrame(engine.stepLength);

    std::mt19937 rng(42);
    int storedRound = -1, storedSeq = 0;  // what the store held after the last round
    int roundsWithFlushes = 0, totalFlushes = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            childPlays(engine, path, round, fds[1]);
        }
        close(fds[1]);
        const int waitMs = std::uniform_int_distribution<int>(2, 300)(rng);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child ended on its own, status " << status;
        int reported = 0, v = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
        close(fds[0]);
        totalFlushes += reported;
        roundsWithFlushes += reported > 0;

        std::string why;
        auto store = rk::SqlitePrefStore::open(path, &why);
        ASSERT_EQ(why, "") << "round " << round << " after " << waitMs << " ms";
        ASSERT_TRUE(store->persistent()) << "round " << round;
        const int gotRound = store->getInt("crash.round", -1), gotSeq = store->getInt("crash.seq", 0);
        if (reported > 0) {
            ASSERT_EQ(gotRound, round) << "after " << waitMs << " ms";
            ASSERT_TRUE(gotSeq == reported || gotSeq == reported + 1)
                << "round " << round << ": reported " << reported << ", stored " << gotSeq;
        } else {
            ASSERT_TRUE((gotRound == storedRound && gotSeq == storedSeq) || (gotRound == round && gotSeq == 1))
                << "round " << round << ": nothing reported, stored round " << gotRound << " seq " << gotSeq;
        }
        if (gotRound >= 0) {
            for (int j = 0; j < kSetSize; ++j)
                ASSERT_EQ(store->getInt(key(j), -1), gotSeq * kSetSize + j) << "round " << round << ": a torn set";
        }
        storedRound = gotRound;
        storedSeq = gotSeq;
    }
    // The kills must land mid-play, not only before the first flush.
    EXPECT_GT(roundsWithFlushes, kKills / 2);
    std::printf("crash safety: %d kills, %d with flushes before the kill, %d flushes in all\n", kKills, roundsWithFlushes,
                totalFlushes);
}

}  // namespace
