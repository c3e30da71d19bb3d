// Gravel pieces caught by a carrier, released at a dropper and removed by a
// clean-up volume (trigger moments as the physics world delivers them).
#include <gtest/gtest.h>

#include "cargo/bajri.h"
#include "cargo/bajri_dropper.h"
#include "cargo/rockdisabler.h"
#include "platform/physics/physics.h"
#include "support/play_world.h"

using Shared_Data_info::Shared_Data;
using playtest::enter;
using playtest::make;
using playtest::PlayWorld;

namespace {



// Pointers into the built scene, filled by the builder that site() returns; they are null until it
// has run.
struct Site {
    Bajri* bed = nullptr;
    Bajri* otherBed = nullptr;
    Bajri_Dropper* dropper = nullptr;
    Bajri_Dropper* secondDropper = nullptr;
    rockdisabler* cleanup = nullptr;
    std::vector<rk::GameObject*> pieces;
};

// Two carriers, two droppers, a clean-up volume and `n` loose gravel pieces.
std::function<void(rk::Scene&)> site(Site& g, int n, bool chk = false) {
    // n and chk are copied because the builder runs after site() has returned; g is held by
    // reference and must outlive it.
    return [&g, n, chk](rk::Scene& s) {
        // Starts from an empty Site, since pieces is appended to below and would otherwise keep
        // pointers from an earlier build.
        g = {};
        auto* truck = make(s, "Truck");
        // Moves the bed away from the origin, so a piece attached without converting its position
        // would visibly jump.
        truck->setPosition({5, 1, 0});
        g.bed = make(s, "Bed", truck)->addComponent<Bajri>();
        g.otherBed = make(s, "OtherBed")->addComponent<Bajri>();
        g.dropper = make(s, "Dropper")->addComponent<Bajri_Dropper>();
        g.dropper->chk_bjri = chk;
        g.dropper->enable_obj = make(s, "Poured", nullptr, "", false);
        g.dropper->disable_obj = make(s, "Pile");
        g.dropper->disable_obj1 = make(s, "Arrow1");
        g.dropper->disable_obj2 = make(s, "Arrow2");
        g.secondDropper = make(s, "Dropper2")->addComponent<Bajri_Dropper>();
        g.cleanup = make(s, "Cleanup")->addComponent<rockdisabler>();
        for (int i = 0; i < n; ++i) {
            auto* p = make(s, "G" + std::to_string(i), nullptr, "Bajri");
            // The pieces stand in a row at x = 0, 1, 2 and so on, at height 2, which gives the
            // position checks known numbers.
            p->setPosition({float(i), 2, 0});
            p->addComponent<rk::RigidBody>();
            g.pieces.push_back(p);
        }
        make(s, "Rock", nullptr, "rock");
    };
}

rk::RigidBody* body(rk::GameObject* o) { return o->getComponent<rk::RigidBody>(); }

}  // namespace

// Catching makes the body kinematic and the piece a child of the carrier, yet its world position
// stays at (0, 2) although the carrier's truck stands at (5, 1).
TEST(Bajri, CarrierFreezesAndAttachesGravelKeepingItsPlace) {
    Site g;
    PlayWorld w(site(g, 2));
    w.step();
    rk::GameObject* piece = g.pieces[0];
    enter(w.engine, g.bed, piece, body(piece));
    EXPECT_TRUE(body(piece)->kinematic());
    EXPECT_EQ(piece->parent(), g.bed->gameObject());
    EXPECT_NEAR(piece->position().x, 0, 1e-5);
    EXPECT_NEAR(piece->position().y, 2, 1e-5);

    // A carried piece that reaches another carrier goes with that one.
    enter(w.engine, g.otherBed, piece, body(piece));
    EXPECT_EQ(piece->parent(), g.otherBed->gameObject());

    // The tag decides what is caught: this one is "rock", so it stays without a parent.
    enter(w.engine, g.bed, w.find("/Rock"));
    EXPECT_EQ(w.find("/Rock")->parent(), nullptr);
}

// Release undoes both parts of the catch, the parent and the kinematic flag, and changes the tag
// to "Drop". That new tag is what keeps the piece from being handled again.
TEST(BajriDropper, ReleasesRetagsAndCounts) {
    Site g;
    PlayWorld w(site(g, 1));
    w.step();
    rk::GameObject* piece = g.pieces[0];
    enter(w.engine, g.bed, piece, body(piece));
    enter(w.engine, g.dropper, piece, body(piece));
    EXPECT_EQ(piece->parent(), nullptr);
    EXPECT_FALSE(body(piece)->kinematic());
    EXPECT_EQ(piece->tag(), "Drop");
    EXPECT_EQ(g.dropper->released(), 1);
    EXPECT_NEAR(piece->position().y, 2, 1e-5);

    // A released piece is caught and counted nowhere.
    enter(w.engine, g.secondDropper, piece, body(piece));
    enter(w.engine, g.dropper, piece, body(piece));
    enter(w.engine, g.bed, piece, body(piece));
    enter(w.engine, g.cleanup, piece, body(piece));
    EXPECT_EQ(g.secondDropper->released(), 0);
    EXPECT_EQ(g.dropper->released(), 1);
    EXPECT_EQ(piece->parent(), nullptr);
    EXPECT_TRUE(piece->activeSelf());
}

// Reaching 125 pieces starts a 2 s delay, after which the stage is written. Later pieces start it
// again, since the count is then past 125 and not reset.
TEST(BajriDropper, The125thPieceCompletesThePourAndEveryLaterOneAgain) {
    Site g;
    PlayWorld w(site(g, 127));
    frames(w, 1);
    for (int i = 0; i < 124; ++i) enter(w.engine, g.dropper, g.pieces[size_t(i)], body(g.pieces[size_t(i)]));
    // 400 frames are 6.25 s, well over the delay, so a run started too early would have shown by
    // now.
    frames(w, 400);
    EXPECT_EQ(Shared_Data::objective_changer, 0) << "124 pieces start nothing";
    EXPECT_TRUE(w.find("/Arrow1")->activeSelf());

    enter(w.engine, g.dropper, g.pieces[124], body(g.pieces[124]));
    // 127 frames are 1.984375 s, one frame before the delay ends; the next one completes the 2 s.
    frames(w, 127);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    frames(w, 1);
    EXPECT_EQ(Shared_Data::objective_changer, 5);
    EXPECT_FALSE(w.find("/Arrow1")->activeSelf());
    EXPECT_FALSE(w.find("/Arrow2")->activeSelf());
    EXPECT_FALSE(w.find("/Poured")->activeSelf()) << "chk_bjri clear: the stage only";

    // Cleared so that the second write of 5 can be told from the first.
    Shared_Data::objective_changer = 0;
    enter(w.engine, g.dropper, g.pieces[125], body(g.pieces[125]));
    frames(w, 128);
    EXPECT_EQ(Shared_Data::objective_changer, 5);
}

// With the flag set, the same count and delay lead to the object switches, and the stage stays 0.
// All 126 pieces enter before a frame runs, so the 125th and the 126th fall due together.
TEST(BajriDropper, WithChkBjriThePourSwitchesObjectsInstead) {
    Site g;
    PlayWorld w(site(g, 126, true));
    frames(w, 1);
    for (auto* p : g.pieces) enter(w.engine, g.dropper, p, body(p));
    frames(w, 128);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    EXPECT_TRUE(w.find("/Poured")->activeSelf());
    EXPECT_FALSE(w.find("/Pile")->activeSelf());
}

// The missing body is found before anything is changed: the tag stays "Bajri" and nothing is
// counted. Dropper and carrier each log it, hence two lines.
TEST(BajriDropper, PieceWithoutBodyIsSkippedWithOneLogLine) {
    Site g;
    PlayWorld w(site(g, 0));
    w.step();
    rk::GameObject* bare = w.scene().createObject("Bare");
    bare->setTag("Bajri");
    enter(w.engine, g.dropper, bare);
    enter(w.engine, g.bed, bare);
    EXPECT_EQ(bare->tag(), "Bajri");
    EXPECT_EQ(g.dropper->released(), 0);
    EXPECT_EQ(w.logsContaining("has no rigid body"), 2);  // one per component
}

// Being carried does not protect a piece, because catching leaves its tag alone; being released
// does, because the dropper has changed the tag to "Drop".
TEST(Rockdisabler, RemovesOnlyPiecesStillTaggedBajri) {
    Site g;
    PlayWorld w(site(g, 2));
    w.step();
    enter(w.engine, g.bed, g.pieces[1], body(g.pieces[1]));  // carried
    enter(w.engine, g.dropper, g.pieces[0], body(g.pieces[0]));  // released
    enter(w.engine, g.cleanup, g.pieces[0]);
    enter(w.engine, g.cleanup, g.pieces[1]);
    enter(w.engine, g.cleanup, w.find("/Rock"));
    EXPECT_TRUE(g.pieces[0]->activeSelf());
    EXPECT_FALSE(g.pieces[1]->activeSelf());
    EXPECT_TRUE(w.find("/Rock")->activeSelf());
}
