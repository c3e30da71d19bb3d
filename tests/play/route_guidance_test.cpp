// The pointer, the bobbing arrow, checkpoints and the mountain trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "play/animatearrow.h"
#include "play/destination_pointer.h"
#include "play/destination_reached.h"
#include "play/mountain_enter.h"
#include "support/play_world.h"

using Shared_Data_info::Shared_Data;
using playtest::enter;
using playtest::make;
using playtest::PlayWorld;

// The expected yaw is the angle of the target's x and z offsets from the pointer at the origin:
// (10, 0) gives 90 and (-3, 3) gives -45, read back as 315. Height must not matter, even for a
// target almost straight overhead.
TEST(DestinationPointer, TurnsOnlyAboutTheVerticalAxis) {
    struct Case {
        rk::Vec3 target;
        float yaw;
    } cases[] = {
        {{10, 100, 0}, 90},   // far above
        {{0, -50, -10}, 180}, // far below
        {{-3, 0, 3}, 315},
        {{0, 1000, 0.001f}, 0},
    };
    for (auto& c : cases) {
        destination_pointer* p = nullptr;
        // The builder runs inside the PlayWorld constructor, so p is set by the time the
        // constructor returns.
        PlayWorld w([&](rk::Scene& s) {
            p = make(s, "Pointer")->addComponent<destination_pointer>();
            p->target_location = make(s, "Target");
            p->target_location->setPosition(c.target);
        });
        w.step();
        const rk::Vec3 e = p->gameObject()->eulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3) << c.target.y;
        EXPECT_NEAR(e.z, 0, 1e-3) << c.target.y;
        EXPECT_NEAR(e.y, c.yaw, 1e-2) << c.target.x << " " << c.target.z;
    }
}

TEST(DestinationPointer, WithoutTargetItKeepsItsRotation) {
    destination_pointer* p = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        p = make(s, "Pointer")->addComponent<destination_pointer>();
        p->gameObject()->setEulerAngles({10, 20, 30});
    });
    const rk::Quat before = p->gameObject()->rotation();
    w.step(3);
    // The comparison is exact, so even a rewrite that only rounds the rotation differently would
    // fail.
    EXPECT_EQ(p->gameObject()->rotation(), before);
}

TEST(Animatearrow, EachCycleEndsOneStepsMovementLower) {
    animatearrow* a = nullptr;
    PlayWorld w([&](rk::Scene& s) { a = make(s, "Arrow")->addComponent<animatearrow>(); });
    rk::GameObject* arrow = a->gameObject();
    // The first frame: its start moves up once by 0.9 x frame time (one step
    // length in a load frame), then the first physics step.
    w.step();
    // The distance the arrow moves in one physics step, used as the unit for all heights below.
    const float stepMove = 0.9f * w.engine.stepLength;
    EXPECT_NEAR(arrow->localPosition().y, 2 * stepMove, 1e-6);
    w.step(98);  // e 2..99: up
    // The looser tolerance from here on leaves room for float rounding that adds up over many
    // small moves.
    EXPECT_NEAR(arrow->localPosition().y, 100 * stepMove, 1e-4);
    w.step(100);  // e 100..199: down
    EXPECT_NEAR(arrow->localPosition().y, 0, 1e-4);
    // 1 + 98 + 100 + 801 steps make five cycles of 200. A cycle has 99 steps up and 100 down, a
    // net loss of one stepMove, so the start's single move up ends at 1 - 5 = -4 stepMoves.
    w.step(801);  // 1,000 physics steps in all
    EXPECT_NEAR(arrow->localPosition().y, stepMove - 5 * stepMove, 1e-4);
    EXPECT_EQ(arrow->localPosition().x, 0.0f);
    EXPECT_EQ(arrow->localPosition().z, 0.0f);
}

TEST(Animatearrow, InactiveArrowKeepsItsCounter) {
    animatearrow* a = nullptr;
    PlayWorld w([&](rk::Scene& s) { a = make(s, "Arrow")->addComponent<animatearrow>(); });
    w.step(50);
    // The count must stand still during the 50 inactive frames and then go on from e, not start
    // over.
    const int e = a->counter();
    a->gameObject()->setActive(false);
    w.step(50);
    EXPECT_EQ(a->counter(), e);
    a->gameObject()->setActive(true);
    w.step();
    EXPECT_EQ(a->counter(), e + 1);
}

TEST(DestinationReached, EveryEntryOfAnyBodyRequestsItsStage) {
    destination_reached* d = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        d = make(s, "Checkpoint")->addComponent<destination_reached>();
        d->point = 6;
        make(s, "Truck", nullptr, "Player");
        make(s, "Rock", nullptr, "rock");
    });
    w.step();
    // Truck comes twice to show that a checkpoint is not used up by its first entry, and Rock
    // shows that the tag makes no difference.
    for (const char* body : {"/Truck", "/Rock", "/Truck"}) {
        // Cleared before each entry, so a 6 left by the previous body cannot pass for a new
        // request.
        Shared_Data::objective_changer = 0;
        enter(w.engine, d, w.find(body));
        EXPECT_EQ(Shared_Data::objective_changer, 6) << body;
    }
}

TEST(MountainEnter, EachEntryRepeatsTheSwitch) {
    mountain_enter* m = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        m = make(s, "Mountain")->addComponent<mountain_enter>();
        // Panel and transport start hidden and the town starts visible, so each check after an
        // entry sees a real change.
        m->mountcanvas = make(s, "MountainPanel", nullptr, "", false);
        m->mounttransport = make(s, "Transport", nullptr, "", false);
        m->camera = make(s, "Camera");
        m->Disable = make(s, "Town");
        make(s, "Truck", nullptr, "Player");
    });
    w.step();
    for (int pass = 0; pass < 2; ++pass) {
        enter(w.engine, m, w.find("/Truck"));
        EXPECT_TRUE(w.find("/Transport")->activeSelf());
        EXPECT_TRUE(w.find("/MountainPanel")->activeSelf());
        EXPECT_FALSE(w.find("/Town")->activeSelf());
        EXPECT_EQ(w.find("/Camera")->localPosition(), rk::Vec3(-5984, 3744, 1005.1f));
        // The logged text is the entering object's tag, since its name is "Truck". The log is not
        // cleared between passes, so the count grows by one with each entry.
        EXPECT_EQ(w.logCount("Player"), pass + 1);
        // Undo it all; the next entry does it again.
        w.find("/Transport")->setActive(false);
        w.find("/MountainPanel")->setActive(false);
        w.find("/Town")->setActive(true);
        w.find("/Camera")->setLocalPosition({0, 0, 0});
    }
}
