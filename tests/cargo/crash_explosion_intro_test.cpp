// The crash sound, the helicopter's damage and explosion, and the intro
// hand-over.
#include <gtest/gtest.h>

#include "cargo/animation_rock.h"
#include "cargo/crashsound.h"
#include "cargo/explosionhelicop.h"
#include "machines/helicopter_controller.h"
#include "platform/audio/audio_source.h"
#include "support/recorder.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
using rktest::World;

namespace {

// ---- crashsound -----------------------------------------------------------

TEST(CrashSound, PlaysFromTheFourthBodyOn) {
    // Each body adds 1 to the counter, and a sound follows whenever the result is above 3. From 0,
    // six bodies give 4, 5 and 6 at the end, so three sounds. From 3 the first body already
    // sounds. From -2, five bodies only reach 3 and stay silent.
    struct Case {
        int preset, bodies, sounds;
    } cases[] = {{0, 3, 0}, {0, 4, 1}, {0, 6, 3}, {3, 1, 1}, {3, 2, 2}, {-2, 5, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << k.preset << ", " << k.bodies << " bodies");
        crashsound* c = nullptr;
        rk::AudioSource* src = nullptr;
        rk::GameObject* body = nullptr;
        World w([&](rk::Scene& s) {
            auto* o = s.createObject("Barrier");
            src = o->addComponent<rk::AudioSource>();
            src->clip.name = "crash";
            c = o->addComponent<crashsound>();
            // The field is the running counter itself, so a value set in the scene moves the point
            // where the sounds begin.
            c->e = k.preset;
            body = s.createObject("Anything");  // any tag counts
        });
        w.engine.runFrame(0.02);
        rk::ContactOther other;
        other.gameObject = body;
        for (int i = 0; i < k.bodies; ++i) w.engine.deliverTrigger(c, other, true);
        EXPECT_EQ(c->e, k.preset + k.bodies);
        int plays = 0, delayed = 0;
        for (auto& call : src->calls()) {
            if (call.kind == rk::AudioCall::Kind::Play) ++plays;
            if (call.kind == rk::AudioCall::Kind::PlayDelayed && call.value == 44100) ++delayed;
        }
        // Both totals must match: each sound makes one plain play and one delayed play with the
        // exact expected value.
        EXPECT_EQ(plays, k.sounds);
        EXPECT_EQ(delayed, k.sounds);
        // Each sound is a play followed at once by the delayed replay.
        for (size_t i = 0; i + 1 < src->calls().size(); i += 2) {
            // Calls are read in pairs, so even positions hold the play and odd ones the replay.
            // Two plays in a row would fail here even if the totals were right.
            EXPECT_EQ(src->calls()[i].kind, rk::AudioCall::Kind::Play);
            EXPECT_EQ(src->calls()[i + 1].kind, rk::AudioCall::Kind::PlayDelayed);
        }
    }
}

// ---- explosionhelicop -----------------------------------------------------

struct Wreck {
    // Room for two instances, the most that wreckWorld can be asked for.
    explosionhelicop* hit[2] = {nullptr, nullptr};
    HelicopterController* flight = nullptr;
    rk::GameObject *heli, *fire, *smoke, *tail, *wall, *tree;
};

// Health and the cool-down are static and would carry over from the test before, so they are reset
// ahead of building the scene. The builder keeps a reference to `r`, which must outlive the world.
World wreckWorld(Wreck& r, int instances = 1) {
    rk::Engine::resetStatics();
    return World([&r, instances](rk::Scene& s) {
        r.heli = s.createObject("Helicopter");
        r.heli->setPosition({0, 30, 0});
        r.flight = r.heli->addComponent<HelicopterController>();
        r.fire = s.createObject("Fire", r.heli);
        r.smoke = s.createObject("Smoke", r.heli);
        r.tail = s.createObject("Tail", r.heli);
        // With the helicopter at y 30 this puts the tail at world (0, 30, -6), the place it must
        // keep when it breaks off.
        r.tail->setLocalPosition({0, 0, -6});
        r.fire->setActive(false);
        r.smoke->setActive(false);
        for (int i = 0; i < instances; ++i) {
            // The second instance sits on an object of its own but shares the fire, smoke and
            // tail, so just the class-wide cool-down links the two.
            auto* c = (i == 0 ? r.heli : s.createObject("Second"))->addComponent<explosionhelicop>();
            c->obj1 = r.fire;
            c->obj2 = r.smoke;
            c->obj3 = r.tail;
            r.hit[i] = c;
        }
        r.wall = s.createObject("Wall");
        // The wall carries the tag that counts as a hit; the tree's tag does not.
        r.wall->setTag("exp");
        r.tree = s.createObject("Tree");
        r.tree->setTag("Untagged");
    });
}

// Hands the collision straight to the component, so a test decides exactly between which physics
// steps a hit falls.
void collide(World& w, explosionhelicop* c, rk::GameObject* with) {
    rk::Collision col;
    col.gameObject = with;
    col.relativeSpeed = 5;
    w.engine.deliverCollision(c, col, true);
}

int collisionLines(World& w) {
    int n = 0;
    for (auto& l : w.engine.log.entries()) n += l == explosionhelicop::kCollisionLine;
    return n;
}

// Health starts at 3, and a hit counts only while the cool-down is 0. Each counted hit sets it to
// 200, and every physics step takes off 1. The hit after 199 steps is ignored with 1 left, and the
// one after the 200th step counts. The third counted hit sets off the explosion.
TEST(ExplosionHelicop, ThreeCountedHitsEachAfterTheCoolDown) {
    Wreck r;
    World w = wreckWorld(r);
    w.engine.runFrame(0.02);
    collide(w, r.hit[0], r.wall);
    EXPECT_EQ(Shared_Data::health, 2);
    EXPECT_EQ(explosionhelicop::coolDown(), 200);

    collide(w, r.hit[0], r.wall);  // still cooling down
    EXPECT_EQ(Shared_Data::health, 2);
    w.engine.runPhysicsSteps(199);
    EXPECT_EQ(explosionhelicop::coolDown(), 1);
    collide(w, r.hit[0], r.wall);
    EXPECT_EQ(Shared_Data::health, 2);
    w.engine.runPhysicsSteps(1);
    collide(w, r.hit[0], r.wall);
    EXPECT_EQ(Shared_Data::health, 1);
    // One health is left, so neither the fire nor the loss of height may have happened yet.
    EXPECT_FALSE(r.fire->activeSelf());
    EXPECT_FLOAT_EQ(r.flight->EffectiveHeight, 100);

    w.engine.runPhysicsSteps(200);
    collide(w, r.hit[0], r.wall);
    EXPECT_EQ(Shared_Data::health, 0);
    EXPECT_TRUE(r.fire->activeSelf());
    EXPECT_TRUE(r.smoke->activeSelf());
    EXPECT_FLOAT_EQ(r.flight->EffectiveHeight, 0);
    // The tail is detached but stays where it was in the world; losing the parent's offset would
    // put it at (0, 0, -6).
    EXPECT_EQ(r.tail->parent(), nullptr);
    EXPECT_LT((r.tail->position() - rk::Vec3{0, 30, -6}).length(), 1e-4f);
    EXPECT_EQ(collisionLines(w), 5);  // one per collision, counted or not
}

// With health set to 1 the first hit explodes at once. The smoke is then hidden by hand, so only
// the delayed call can bring it back. The two checks, at 0.9 s and 1.1 s, lie on either side of
// the one-second mark.
TEST(ExplosionHelicop, SmokeIsShownAgainASecondLater) {
    Wreck r;
    World w = wreckWorld(r);
    w.engine.runFrame(0.02);
    Shared_Data::health = 1;
    collide(w, r.hit[0], r.wall);
    ASSERT_TRUE(r.smoke->activeSelf());
    r.smoke->setActive(false);
    for (int i = 0; i < 45; ++i) w.engine.runFrame(0.02);
    EXPECT_FALSE(r.smoke->activeSelf());
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);
    EXPECT_TRUE(r.smoke->activeSelf());
}

// Reaching zero does not switch the component off. A later hit runs the explosion again, while
// health is held at 0 and does not turn negative.
TEST(ExplosionHelicop, AFurtherHitAfterTheExplosionRepeatsItAndHealthStaysZero) {
    Wreck r;
    World w = wreckWorld(r);
    w.engine.runFrame(0.02);
    Shared_Data::health = 1;
    collide(w, r.hit[0], r.wall);
    ASSERT_EQ(Shared_Data::health, 0);
    // Takes back two effects of the explosion so that their return can be seen, then lets the
    // cool-down run out so that the next hit counts.
    r.fire->setActive(false);
    r.flight->EffectiveHeight = 100;
    w.engine.runPhysicsSteps(200);
    collide(w, r.hit[0], r.wall);
    EXPECT_EQ(Shared_Data::health, 0);
    EXPECT_TRUE(r.fire->activeSelf());
    EXPECT_FLOAT_EQ(r.flight->EffectiveHeight, 0);
}

// Four such collisions would have used up all the health if they counted. They do not start the
// cool-down either, so a real hit straight after them would not be blocked.
TEST(ExplosionHelicop, OtherTagsOnlyWriteTheLogLine) {
    Wreck r;
    World w = wreckWorld(r);
    w.engine.runFrame(0.02);
    for (int i = 0; i < 4; ++i) collide(w, r.hit[0], r.tree);
    EXPECT_EQ(Shared_Data::health, 3);
    EXPECT_EQ(explosionhelicop::coolDown(), 0);
    EXPECT_EQ(collisionLines(w), 4);
}

// Every instance lowers the one shared counter in every physics step. Two instances over 10 steps
// take off 20, leaving 180, so the waiting time halves when there are two.
TEST(ExplosionHelicop, SharedCoolDownRunsDownOncePerInstance) {
    Wreck r;
    World w = wreckWorld(r, 2);
    w.engine.runFrame(0.02);
    collide(w, r.hit[0], r.wall);
    ASSERT_EQ(explosionhelicop::coolDown(), 200);
    w.engine.runPhysicsSteps(10);
    EXPECT_EQ(explosionhelicop::coolDown(), 180);
    // The cool-down is class-wide: the other instance cannot count a hit.
    collide(w, r.hit[1], r.wall);
    EXPECT_EQ(Shared_Data::health, 2);
    // And it never goes below 0.
    w.engine.runPhysicsSteps(100);
    // 100 steps with two instances could take off 200 from the 180 left, so this shows the stop at
    // zero.
    EXPECT_EQ(explosionhelicop::coolDown(), 0);
}

// The counter is static, so a scene load leaves it alone, and it moves only while some instance is
// being stepped. It stays at 200 through 50 steps and is cleared by the static reset.
TEST(ExplosionHelicop, CoolDownSurvivesASceneLoadAndStandsStillWithoutInstances) {
    Wreck r;
    World w = wreckWorld(r);
    w.engine.runFrame(0.02);
    collide(w, r.hit[0], r.wall);
    std::string err;
    // The load must succeed, or the old component would still be counting down in the steps that
    // follow.
    ASSERT_TRUE(w.engine.switchSceneNow(1, err));  // a scene without one
    w.engine.runPhysicsSteps(50);
    EXPECT_EQ(explosionhelicop::coolDown(), 200);
    rk::Engine::resetStatics();
    EXPECT_EQ(explosionhelicop::coolDown(), 0);
}

// ---- animation_rock ------------------------------------------------------

struct Intro {
    rk::GameObject *cam1, *cam2, *level, *ui;
    // True only when all four objects have switched, so a hand-over that stops halfway does not
    // pass.
    bool handedOver() const { return !cam1->activeSelf() && cam2->activeSelf() && level->activeSelf() && ui->activeSelf(); }
};

// Starts with the intro camera on and the other three objects off, the exact opposite of the
// handed-over state.
World introWorld(Intro& in) {
    return World([&in](rk::Scene& s) {
        in.cam1 = s.createObject("IntroCamera");
        in.cam2 = s.createObject("PlayCamera");
        in.level = s.createObject("Level");
        in.ui = s.createObject("Canvas");
        in.cam2->setActive(false);
        in.level->setActive(false);
        in.ui->setActive(false);
        auto* a = s.createObject("Intro")->addComponent<animation_rock>();
        a->Camera1 = in.cam1;
        a->Camera2 = in.cam2;
        a->Levelobj = in.level;
        a->canvas = in.ui;
    });
}

// At 64 frames a second, 8 s are 512 frames after the one that starts the component. After 511 of
// them 7.98 s have passed and nothing may have changed; the next frame reaches the limit. The
// frame length is exact in binary, so the sum does not drift.
TEST(AnimationRock, HandsOverEightSecondsAfterItsStart) {
    Intro in;
    World w = introWorld(in);
    w.engine.runFrame(1.0 / 64);  // start; this frame counts one step length
    for (int i = 0; i < 511; ++i) w.engine.runFrame(1.0 / 64);
    EXPECT_FALSE(in.handedOver());
    w.engine.runFrame(1.0 / 64);
    EXPECT_TRUE(in.handedOver());
}

// The wait runs on scaled time. 100 frames before the pause and 411 after it make the same 511 as
// without one, and the 200 frames at scale 0 add nothing. The 512th running frame hands over.
TEST(AnimationRock, APauseDelaysTheHandOverByItsLength) {
    Intro in;
    World w = introWorld(in);
    w.engine.runFrame(1.0 / 64);
    for (int i = 0; i < 100; ++i) w.engine.runFrame(1.0 / 64);
    w.engine.setTimeScale(0);
    for (int i = 0; i < 200; ++i) w.engine.runFrame(1.0 / 64);  // 3.125 s of pause
    w.engine.setTimeScale(1);
    for (int i = 0; i < 411; ++i) w.engine.runFrame(1.0 / 64);
    EXPECT_FALSE(in.handedOver());
    w.engine.runFrame(1.0 / 64);
    EXPECT_TRUE(in.handedOver());
}

}  // namespace
