// The drill: dust while a rock is inside, the break after 100 steps of
// contact in total, and the follow-up hand-over.
#include <gtest/gtest.h>

#include "cargo/enable_particle_system.h"
#include "support/recorder.h"

using rktest::World;

namespace {

// Pointers into the scene that drillWorld builds. The arrays have no initial values, so nothing
// here may be read before the builder has run. whole[i] and broken[i] are the two looks of one
// rock.
struct Drill {
    enable_particle_system* drill = nullptr;
    rk::GameObject* dust = nullptr;
    rk::GameObject *whole[3], *broken[3];
    rk::GameObject *rock = nullptr, *stone = nullptr;  // tagged "rock" / other
};

// The hand-over flag is static and outlives a scene, so the statics are reset first, or a break in
// one test would leak into the next. The builder holds a reference to d, so d must stay alive and
// in place whenever it runs.
World drillWorld(Drill& d) {
    rk::Engine::resetStatics();
    return World([&d](rk::Scene& s) {
        auto* o = s.createObject("Drill");
        d.dust = s.createObject("Dust", o);
        // Dust starts hidden, so seeing it active later proves that a contact switched it on.
        d.dust->setActive(false);
        d.drill = o->addComponent<enable_particle_system>();
        for (int i = 0; i < 3; ++i) {
            d.whole[i] = s.createObject("Whole" + std::to_string(i));
            d.broken[i] = s.createObject("Broken" + std::to_string(i));
            d.broken[i]->setActive(false);
        }
        d.drill->dis_Rock = d.whole[0];
        d.drill->dis_Rock1 = d.whole[1];
        d.drill->dis_Rock2 = d.whole[2];
        d.drill->Enable_Rock = d.broken[0];
        d.drill->Enable_Rock1 = d.broken[1];
        d.drill->Enable_Rock2 = d.broken[2];
        d.rock = s.createObject("Rock");
        d.rock->setTag("rock");
        d.stone = s.createObject("Stone");
        d.stone->setTag("Bajri");
    });
}

// Hands the trigger moment straight to the component, so no colliders or overlaps are needed; the
// last argument is true for entering and false for leaving.
void enter(World& w, Drill& d, rk::GameObject* body) {
    rk::ContactOther c;
    c.gameObject = body;
    w.engine.deliverTrigger(d.drill, c, true);
}
void leave(World& w, Drill& d, rk::GameObject* body) {
    rk::ContactOther c;
    c.gameObject = body;
    w.engine.deliverTrigger(d.drill, c, false);
}

// Not the opposite of whole(): with only some of the rocks switched both return false, so a
// partial break fails either check.
bool broken(const Drill& d) {
    for (int i = 0; i < 3; ++i)
        if (d.whole[i]->activeSelf() || !d.broken[i]->activeSelf()) return false;
    return true;
}
bool whole(const Drill& d) {
    for (int i = 0; i < 3; ++i)
        if (!d.whole[i]->activeSelf() || d.broken[i]->activeSelf()) return false;
    return true;
}

// Contact steps are a running total that leaving does not reset: 99 steps, a pause, then 1 more
// make the 100 that break the rocks.
TEST(EnableParticleSystem, ContactAddsUpAcrossContactsAndBreaksOnce) {
    Drill d;
    World w = drillWorld(d);
    w.engine.runFrame(0.02);
    enter(w, d, d.rock);
    EXPECT_TRUE(d.dust->activeSelf());
    // One step short of the break, so the rocks must still be whole after the drill leaves.
    w.engine.runPhysicsSteps(99);
    leave(w, d, d.rock);
    EXPECT_FALSE(d.dust->activeSelf());
    EXPECT_EQ(d.drill->contactSteps(), 99);
    w.engine.runPhysicsSteps(20);  // out of the drill: no count
    EXPECT_TRUE(whole(d));
    EXPECT_EQ(d.drill->contactSteps(), 99);

    enter(w, d, d.rock);
    w.engine.runPhysicsSteps(1);
    EXPECT_TRUE(broken(d));
    // After the break the state reads -1 and the hand-over flag is 1, the value a follow-up
    // instance waits for.
    EXPECT_EQ(d.drill->contactState(), -1);
    EXPECT_EQ(enable_particle_system::handOver(), 1);

    // Drilled again: dust and counting, but no second break.
    leave(w, d, d.rock);
    // Puts the rocks and, below, the flag back by hand, so that a second break would show up in
    // either of them.
    for (int i = 0; i < 3; ++i) {
        d.whole[i]->setActive(true);
        d.broken[i]->setActive(false);
    }
    enable_particle_system::setHandOver(0);
    enter(w, d, d.rock);
    EXPECT_TRUE(d.dust->activeSelf());
    w.engine.runPhysicsSteps(150);
    // 100 steps up to the break plus 150 now: the count runs on past the limit, so breaking once
    // cannot depend on the total alone.
    EXPECT_EQ(d.drill->contactSteps(), 250);
    EXPECT_TRUE(whole(d));
    EXPECT_EQ(enable_particle_system::handOver(), 0);
}

// Entering checks the tag but leaving does not, so a stone that leaves ends the contact of a rock
// that is still inside.
TEST(EnableParticleSystem, OtherTagsNeitherStartDustNorCountButAnyLeaveStopsBoth) {
    Drill d;
    World w = drillWorld(d);
    w.engine.runFrame(0.02);
    enter(w, d, d.stone);
    EXPECT_FALSE(d.dust->activeSelf());
    w.engine.runPhysicsSteps(120);
    EXPECT_EQ(d.drill->contactSteps(), 0);
    EXPECT_TRUE(whole(d));

    enter(w, d, d.rock);
    w.engine.runPhysicsSteps(10);
    leave(w, d, d.stone);  // the rock is still inside, yet it all stops
    EXPECT_FALSE(d.dust->activeSelf());
    EXPECT_EQ(d.drill->contactState(), 0);
    w.engine.runPhysicsSteps(10);
    // Still the 10 steps from before the stone left; the rock would have to enter again for the
    // count to go on.
    EXPECT_EQ(d.drill->contactSteps(), 10);
}

// Two follow-up instances and one drilling instance; each follow-up has its
// own dust child and its own objects to switch.
struct FollowUp {
    enable_particle_system* c = nullptr;
    rk::GameObject *dust, *shown, *hidden, *otherFirst;
};

// The flag goes from 1 to 2 as soon as one follow-up takes it, so the other, which looks for 1,
// stays idle although both run in the same step.
TEST(EnableParticleSystem, OnlyOneFollowUpStartsPerBreak) {
    Drill d;
    FollowUp f[2];
    // Called on the spot so that the statics are reset before the World is built, while w is still
    // initialised in a single expression.
    World w = [&] {
        rk::Engine::resetStatics();
        return World([&](rk::Scene& s) {
            for (int i = 0; i < 2; ++i) {
                auto* o = s.createObject("FollowUp" + std::to_string(i));
                f[i].dust = s.createObject("Dust", o);
                f[i].c = o->addComponent<enable_particle_system>();
                f[i].c->tdriller = true;
                f[i].shown = s.createObject("Excavator" + std::to_string(i));
                f[i].shown->setActive(false);
                f[i].hidden = s.createObject("Drill" + std::to_string(i));
                f[i].otherFirst = s.createObject("Other" + std::to_string(i));
                f[i].otherFirst->setActive(false);
                f[i].c->Exc_enable = f[i].shown;
                f[i].c->Drill_disable = f[i].hidden;
                f[i].c->enable_other = f[i].otherFirst;
            }
        });
    }();
    w.engine.runFrame(0.02);
    // Half speed shows that the delay runs on scaled time, and gives the later check of the time
    // scale something to see restored to 1.
    w.engine.setTimeScale(0.5f);
    enable_particle_system::setHandOver(1);  // a drill broke its rocks
    w.engine.runFrame(0.04);  // one physics step at half speed
    EXPECT_EQ(enable_particle_system::handOver(), 2);

    // 1.5 s of scaled time later the first follow-up switches its objects.
    for (int i = 0; i < 70; ++i) w.engine.runFrame(0.04);  // 1.4 s scaled
    // About 1.4 s of scaled time has passed, just short of the 1.5 s delay; the next 10 frames add
    // 0.2 s and carry it past.
    EXPECT_FALSE(f[0].shown->activeSelf());
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.04);
    EXPECT_TRUE(f[0].shown->activeSelf());
    EXPECT_TRUE(f[0].otherFirst->activeSelf());
    EXPECT_FALSE(f[0].hidden->activeSelf());
    EXPECT_FALSE(f[0].dust->activeSelf());
    EXPECT_FLOAT_EQ(w.engine.timeScale(), 1.0f);
    // The second one never started.
    EXPECT_FALSE(f[1].shown->activeSelf());
    EXPECT_TRUE(f[1].hidden->activeSelf());
    // Its dust was created active and is still so, whereas the first follow-up switched its own
    // off.
    EXPECT_TRUE(f[1].dust->activeSelf());
}

// The flag has to outlast a scene switch, and only resetStatics clears it. Tests that read it
// therefore need that reset first.
TEST(EnableParticleSystem, HandOverFlagSurvivesASceneLoadButNotAFreshStart) {
    Drill d;
    World w = drillWorld(d);
    enable_particle_system::setHandOver(1);
    std::string err;
    ASSERT_TRUE(w.engine.switchSceneNow(1, err));
    EXPECT_EQ(enable_particle_system::handOver(), 1);
    rk::Engine::resetStatics();
    EXPECT_EQ(enable_particle_system::handOver(), 0);
}

// With every object field null and no child, the contact still runs its full 100 steps and ends in
// state -1; each missing object costs a log line, not a crash.
TEST(EnableParticleSystem, MissingRocksAndDustAreReportedNotFollowed) {
    enable_particle_system* c = nullptr;
    rk::GameObject* rock = nullptr;
    World w([&](rk::Scene& s) {
        rk::Engine::resetStatics();
        c = s.createObject("BareDrill")->addComponent<enable_particle_system>();
        rock = s.createObject("Rock");
        rock->setTag("rock");
    });
    w.engine.runFrame(0.02);
    rk::ContactOther other;
    other.gameObject = rock;
    w.engine.deliverTrigger(c, other, true);
    w.engine.runPhysicsSteps(100);
    EXPECT_EQ(c->contactState(), -1);
    int lines = 0;
    // Adds 1 for each log line that names the object, so a message repeated on every step would
    // push the total over 7.
    for (auto& l : w.engine.log.entries()) lines += l.find("BareDrill") != std::string::npos;
    EXPECT_EQ(lines, 7);  // the dust child and six rocks, each once
}

}  // namespace
