// The level-complete panel's unlock, its texts and its hidden object.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/pref_store.h"
#include "support/temp_dir.h"
#include "platform/ui/ui.h"
#include "support/play_world.h"
#include "state/pref_keys.h"
#include "vehicles/onactive.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

// Pointers into the scene, filled in when the builder runs. The scene owns the objects, so they
// are good only while that scene is loaded.
struct Panel {
    onactive* c = nullptr;
    rk::UiText* txt1 = nullptr;
    rk::UiText* txt2 = nullptr;
};

// A level-complete panel, off until shown.
std::function<void(rk::Scene&)> completePanel(Panel& p, bool dis = true) {
    // Holds p by reference, so the Panel has to outlive the world that runs this builder; the
    // tests declare it first for that reason.
    return [&p, dis](rk::Scene& s) {
        // Built inactive so that the activation work waits for show(), after the test has set the
        // level or the texts.
        auto* panel = make(s, "Complete", nullptr, "", false);
        p.c = panel->addComponent<onactive>();
        p.c->dis = dis;
        p.txt1 = make(s, "T1", panel)->addComponent<rk::UiText>();
        p.txt2 = make(s, "T2", panel)->addComponent<rk::UiText>();
        p.c->txt1 = p.txt1;
        p.c->txt2 = p.txt2;
    };
}

// Switches off first so that the second call is a real activation even when the panel is already
// showing.
void show(PlayWorld& w) {
    w.find("/Complete")->setActive(false);
    w.find("/Complete")->setActive(true);
}

}  // namespace

TEST(Onactive, UnlocksExactlyOneLevelWhenTheHighestOpenOneIsCompleted) {
    // The stored number goes up by one when the level played is at least that number and dis is
    // set. Stored 3 with level 5 gives 4, with level 2 it stays 3. A missing key behaves like 1,
    // and 10 going to 11 shows there is no stop at ten.
    struct Case {
        int stored;  // -1: key missing
        int level;   // Level_Selected_Param
        bool dis;
        int after;   // -1: still missing
    } cases[] = {
        {-1, 1, true, 2},
        {3, 5, true, 4},   // one, not up to the level played
        {3, 3, true, 4},
        {3, 2, true, 3},   // replaying an earlier level
        {10, 10, true, 11},
        {-1, 1, false, -1},
    };
    for (auto& c : cases) {
        Panel p;
        PlayWorld w(completePanel(p, c.dis), [&c](rk::Engine& e) {
            if (c.stored >= 0) e.prefs().setInt(PrefKeys::level_completed, c.stored);
        });
        Shared_Data::Level_Selected_Param = c.level;
        w.step();
        // Taken after the step, so flushes made while the world starts are not counted against the
        // panel.
        const int flushes = w.engine.prefs().flushCount();
        show(w);
        // Also holds for the missing key: -1 before and -1 after means no write, and so no flush
        // either.
        const bool wrote = c.after != c.stored;
        if (c.after < 0) EXPECT_FALSE(w.engine.prefs().hasKey(PrefKeys::level_completed));
        else EXPECT_EQ(w.engine.prefs().getInt(PrefKeys::level_completed), c.after)
            << "stored " << c.stored << " level " << c.level;
        EXPECT_EQ(w.engine.prefs().flushCount(), flushes + (wrote ? 1 : 0)) << "a write is flushed at once";
    }
}

TEST(Onactive, ShowingThePanelAgainForTheSameLevelUnlocksNoMore) {
    Panel p;
    PlayWorld w(completePanel(p));
    Shared_Data::Level_Selected_Param = 1;
    w.step();
    // The first showing lifts the missing key to 2. Level 1 is then below the stored number, so
    // the next two change nothing.
    show(w);
    show(w);
    show(w);
    EXPECT_EQ(w.engine.prefs().getInt(PrefKeys::level_completed), 2);
}

TEST(Onactive, FillsItsTextsCrossedAndKeepsItsObjectHidden) {
    Panel p;
    PlayWorld w([&](rk::Scene& s) {
        // The common builder must run first, since it sets p.c, which the following lines use.
        completePanel(p, false)(s);
        p.c->e = 1;
        p.c->objs = make(s, "Hint");
    });
    Shared_Data::textupper = "Bring Next Rock";
    Shared_Data::textlower = "to this Point";
    w.step();
    show(w);
    EXPECT_EQ(p.txt1->text, "Bring Next Rock");
    EXPECT_EQ(p.txt2->text, "to this Point");
    EXPECT_FALSE(w.find("/Hint")->activeSelf());
    // Switched on by hand while the panel is active: the next step has to hide it without a new
    // activation.
    w.find("/Hint")->setActive(true);
    w.step();
    EXPECT_FALSE(w.find("/Hint")->activeSelf()) << "hidden again every frame";
}

// A child process runs the level-complete panel on a store file and is then
// killed outright; what the parent finds in the file is what a player who
// swiped the app away would find at the next start.
TEST(Onactive, UnlockSurvivesAKilledProcess) {
    rk::test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string problem;
        auto store = rk::SqlitePrefStore::open(path, &problem);
        // _exit runs no destructors, so the child leaves the temporary directory to the parent.
        // Code 3 means the store did not open, 4 that the kill did not work; the parent prints the
        // code.
        if (!store || !problem.empty()) _exit(3);
        store->setInt(PrefKeys::level_completed, 4);
        // Level 4 is on disk before the panel runs, so a 5 found later can only come from the
        // panel's own write and flush.
        store->flush();
        Panel p;
        PlayWorld w(completePanel(p), [&](rk::Engine& e) { e.setPrefs(std::move(store)); });
        Shared_Data::Level_Selected_Param = 4;
        w.step();
        show(w);
        // An unflushed write alongside, to show the kill really loses those.
        w.engine.prefs().setInt("unflushed_probe", 1);
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to flush what
        // is left.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::string problem;
    // Opened only after waitpid has returned, when the child no longer holds the file.
    auto store = rk::SqlitePrefStore::open(path, &problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(store->getInt(PrefKeys::level_completed), 5);
    EXPECT_FALSE(store->hasKey("unflushed_probe"));
}
