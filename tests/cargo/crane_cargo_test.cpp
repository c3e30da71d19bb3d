// Cargo hung from the magnet, delivery points and placement spots.
#include <gtest/gtest.h>

#include "cargo/cargodisabler.h"
#include "cargo/magnetattacher.h"
#include "cargo/rendrerenable.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "play/game_over_script.h"
#include "support/play_world.h"

using Shared_Data_info::Shared_Data;
using playtest::enter;
using playtest::make;
using playtest::PlayWorld;

// Contacts are handed over with enter(), so no physics is needed and the order is fixed. The rock
// goes first, while the boom is still hidden, to show that a wrong tag changes nothing.
TEST(Magnetattacher, HangsEveryCargoBodyThatTouchesIt) {
    magnetattacher* m = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        auto* magnet = make(s, "Magnet");
        magnet->setPosition({0, 10, 0});
        m = magnet->addComponent<magnetattacher>();
        m->Disarrow = make(s, "Arrow");
        m->boom = make(s, "Boom", nullptr, "", false);
        for (const char* n : {"Crate1", "Crate2"}) make(s, n, nullptr, "cargo")->setPosition({1, 9, 0});
        make(s, "Rock", nullptr, "rock");
    });
    w.step();
    enter(w.engine, m, w.find("/Rock"));
    EXPECT_FALSE(w.find("/Boom")->activeSelf());
    enter(w.engine, m, w.find("/Crate1"));
    enter(w.engine, m, w.find("/Crate2"));
    rk::GameObject* magnet = m->gameObject();
    // Both children are read by index below, so the count has to be right first.
    ASSERT_EQ(magnet->childCount(), 2);
    EXPECT_EQ(magnet->child(0)->name(), "Crate1");
    EXPECT_EQ(magnet->child(1)->name(), "Crate2");
    // Hanging keeps the world position: the crate stays at y 9 under a magnet at y 10. That fixes
    // an offset of -1, which is why moving the magnet to 12 later puts the crate at 11.
    EXPECT_NEAR(magnet->child(0)->position().y, 9, 1e-5);
    EXPECT_FALSE(w.find("/Arrow")->activeSelf());
    EXPECT_TRUE(w.find("/Boom")->activeSelf());
    // It moves with the magnet.
    magnet->setPosition({0, 12, 0});
    EXPECT_NEAR(magnet->child(0)->position().y, 11, 1e-5);
}

namespace {

// Pointers into the built scene, filled when the builder runs. The builder holds a reference to
// this struct, so declare it before the world and keep it alive as long.
struct Delivery {
    cargodisabler* d = nullptr;
    rk::RigidBody* truckBody = nullptr;
};

// A delivery point with Enable E0..E2 (off) and Disable X0, X1 (on), a truck
// and two bodies tagged "cargo" and "rock".
std::function<void(rk::Scene&)> deliveryPoint(Delivery& out, const std::string& tag, bool delay, int st1 = 1) {
    // `out` is captured by reference and the settings by value, since the builder runs after this
    // function has returned.
    return [&out, tag, delay, st1](rk::Scene& s) {
        out.d = make(s, "Point")->addComponent<cargodisabler>();
        out.d->tag = tag;
        out.d->delay = delay;
        // Index of the Enable entry that the two-step delivery shows at once; with `delay` off the
        // tests expect the whole list to be switched together.
        out.d->st1 = st1;
        out.d->Level = 4;
        for (int i = 0; i < 3; ++i) out.d->Enable.push_back(make(s, "E" + std::to_string(i), nullptr, "", false));
        for (int i = 0; i < 2; ++i) out.d->Disable.push_back(make(s, "X" + std::to_string(i)));
        auto* truck = make(s, "Truck", nullptr, "Player");
        out.truckBody = truck->addComponent<rk::RigidBody>();
        out.d->TRUCK = truck;
        make(s, "Crate", nullptr, "cargo");
        make(s, "Crate2", nullptr, "cargo");
        make(s, "Rock", nullptr, "rock");
    };
}

// Packs the five objects into one string in the order E0, E1, E2, X0, X1. "00011" is the untouched
// scene and "11100" a finished delivery.
std::string lists(PlayWorld& w) {
    std::string out;
    for (const char* n : {"E0", "E1", "E2", "X0", "X1"}) out += w.find(std::string("/") + n)->activeSelf() ? "1" : "0";
    return out;
}

}  // namespace

// Without the delay the point does not latch: a second crate is delivered just like the first, and
// a body with another tag leaves everything as it was.
TEST(Cargodisabler, DeliversEachBodyOfItsTagAndPassesOthers) {
    Delivery dl;
    PlayWorld w(deliveryPoint(dl, "cargo", false));
    w.step();
    enter(w.engine, dl.d, w.find("/Rock"));
    EXPECT_TRUE(w.find("/Rock")->activeSelf());
    EXPECT_EQ(lists(w), "00011");
    EXPECT_FALSE(dl.truckBody->kinematic());
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    for (const char* crate : {"/Crate", "/Crate2"}) {
        // Undoes the objective and one of the hidden objects, so the second crate has to produce
        // them again and cannot pass on what the first one left behind.
        Shared_Data::objective_changer = 0;
        w.find("/X0")->setActive(true);
        enter(w.engine, dl.d, w.find(crate));
        EXPECT_FALSE(w.find(crate)->activeSelf());
        EXPECT_TRUE(dl.truckBody->kinematic());
        EXPECT_EQ(lists(w), "11100");
        EXPECT_EQ(Shared_Data::objective_changer, 4) << crate;
    }
}

TEST(Cargodisabler, EmptyTagDeliversAnyBody) {
    Delivery dl;
    PlayWorld w(deliveryPoint(dl, "", false));
    w.step();
    enter(w.engine, dl.d, w.find("/Rock"));
    EXPECT_FALSE(w.find("/Rock")->activeSelf());
    EXPECT_EQ(Shared_Data::objective_changer, 4);
}

// With the delay on, a body is hidden and one entry shown before its tag is looked at. After 3 s
// the tag decides: the crate completes the delivery, while the rock leaves the scene in its
// half-done state.
TEST(Cargodisabler, TwoStepDeliveryJudgesTheTagAfterThreeSeconds) {
    struct Case {
        const char* body;
        bool delivered;
    } cases[] = {{"/Crate", true}, {"/Rock", false}};
    // Every case builds its own world, because a latched point takes no further body.
    for (auto& c : cases) {
        Delivery dl;
        PlayWorld w(deliveryPoint(dl, "cargo", true, 1));
        frames(w, 1);
        enter(w.engine, dl.d, w.find(c.body));
        EXPECT_FALSE(w.find(c.body)->activeSelf()) << c.body;
        EXPECT_TRUE(dl.d->latched());
        EXPECT_EQ(lists(w), "01011") << "entry st1 at once";
        // Latched: nothing else is taken, whatever its tag.
        enter(w.engine, dl.d, w.find("/Crate2"));
        EXPECT_TRUE(w.find("/Crate2")->activeSelf());
        // 191 frames are 2.984 s, one frame short of the limit. The single frame after the checks
        // reaches 3 s exactly, which pins the delay to the frame.
        frames(w, 191);
        EXPECT_EQ(Shared_Data::objective_changer, 0) << c.body;
        EXPECT_FALSE(dl.truckBody->kinematic());
        frames(w, 1);  // 3 s
        EXPECT_EQ(Shared_Data::objective_changer, c.delivered ? 4 : 0) << c.body;
        EXPECT_EQ(dl.truckBody->kinematic(), c.delivered) << c.body;
        EXPECT_EQ(lists(w), c.delivered ? "11100" : "01011") << c.body;
        // The latch has no timeout: it still holds almost 5 s later, for the refused rock as well
        // as for the delivered crate.
        frames(w, 300);
        EXPECT_TRUE(dl.d->latched());
    }
}

TEST(Cargodisabler, TwoStepIndexPastTheListIsSkippedWithOneLogLine) {
    Delivery dl;
    PlayWorld w(deliveryPoint(dl, "", true, 7));
    frames(w, 1);
    enter(w.engine, dl.d, w.find("/Crate"));
    EXPECT_EQ(lists(w), "00011");
    EXPECT_TRUE(dl.d->latched());
    frames(w, 192);
    EXPECT_EQ(Shared_Data::objective_changer, 4);
    EXPECT_EQ(w.logCount("cargodisabler on /Point: Enable[7] is not set; skipped"), 1);
}

namespace {

// Placement spots S0..S(n-1), each with an off renderer and a marker, and
// bodies tagged "rend"; the level-end component first when `levelEnd`.
std::function<void(rk::Scene&)> spots(int n, bool levelEnd, bool levelChk = false) {
    return [n, levelEnd, levelChk](rk::Scene& s) {
        // Created before the spots so that it starts before them; the reset it asks for has to be
        // in place when the spots start.
        if (levelEnd) {
            auto* g = make(s, "LevelEnd")->addComponent<GameOverScript>();
            // One hidden object fills all four references, as these tests never look at the
            // panels.
            g->pause = g->help = g->help1 = g->Feedback = make(s, "Panels", nullptr, "", false);
        }
        for (int i = 0; i < n; ++i) {
            auto* spot = make(s, "S" + std::to_string(i));
            spot->addComponent<rk::Renderer>()->setEnabled(false);
            auto* r = spot->addComponent<rendrerenable>();
            r->disable1 = make(s, "Marker" + std::to_string(i));
            r->level_chk = levelChk;
            // The pair that completion switches when `level_chk` is set. Each spot has its own, so
            // a test can tell which spot did the switching.
            r->enable = make(s, "Finale" + std::to_string(i), nullptr, "", false);
            r->disable = make(s, "Scaffold" + std::to_string(i));
            make(s, "Beam" + std::to_string(i), nullptr, "rend");
        }
        make(s, "Crate", nullptr, "cargo");
    };
}

rendrerenable* spot(PlayWorld& w, int i) { return w.find("/S" + std::to_string(i))->getComponent<rendrerenable>(); }

// Spot and beam are separate numbers so that a test can bring a second beam to a spot already in
// use.
void place(PlayWorld& w, int spotIndex, int beam) {
    enter(w.engine, spot(w, spotIndex), w.find("/Beam" + std::to_string(beam)));
}

}  // namespace

TEST(Rendrerenable, CountTwoCompletesAtTheThirdAndAgainAtAFourth) {
    PlayWorld w(spots(4, true));
    w.step();
    EXPECT_EQ(Shared_Data::drop_count, 0);
    enter(w.engine, spot(w, 0), w.find("/Crate"));
    EXPECT_FALSE(spot(w, 0)->used());
    for (int i = 0; i < 4; ++i) {
        Shared_Data::objective_changer = 0;
        place(w, i, i);
        EXPECT_TRUE(w.find("/S" + std::to_string(i))->getComponent<rk::Renderer>()->enabled());
        EXPECT_FALSE(w.find("/Marker" + std::to_string(i))->activeSelf());
        EXPECT_FALSE(w.find("/Beam" + std::to_string(i))->activeSelf()) << "a counted body is spent";
        EXPECT_EQ(w.engine.log.entries().back(), "count : " + std::to_string(i));
        EXPECT_EQ(Shared_Data::objective_changer, i >= 2 ? -1 : 0) << "placement " << i + 1;
    }
    EXPECT_EQ(rendrerenable::placements(), 4);
}

// The second beam comes to a spot that is already used. It adds nothing to the count, and its log
// line never appears.
TEST(Rendrerenable, ASpotIsUsedOnce) {
    PlayWorld w(spots(2, true));
    w.step();
    place(w, 0, 0);
    place(w, 0, 1);
    EXPECT_EQ(rendrerenable::placements(), 1);
    EXPECT_EQ(w.logCount("count : 1"), 0);
}

// Here completion leaves the objective at 0 and works on the completing spot's own objects. S2 is
// the third to be filled, so its pair switches while S1's stays as it was.
TEST(Rendrerenable, WithLevelChkCompletionSwitchesObjects) {
    PlayWorld w(spots(3, true, true));
    w.step();
    for (int i = 0; i < 3; ++i) place(w, i, i);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    EXPECT_TRUE(w.find("/Finale2")->activeSelf());
    EXPECT_FALSE(w.find("/Scaffold2")->activeSelf());
    EXPECT_FALSE(w.find("/Finale1")->activeSelf());
}

// The count is class-wide and outlives the scene. Two placements before the reload plus one after
// it make three, which completes. A level-end component makes the spots start from zero instead.
TEST(Rendrerenable, CountCarriesOverAReloadWithoutTheLevelEnd) {
    PlayWorld w(spots(3, true));
    w.step();
    place(w, 0, 0);
    place(w, 1, 1);
    // The same scene again, but without a level-end component to raise the
    // reset flag: the two earlier placements still count.
    w.build = spots(3, false);
    std::string err;
    // Loads the play scene again, now built by the function just assigned; the step after it lets
    // the new components start.
    w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
    w.step();
    // Clears the shared objective so that the value checked below can come only from the next
    // placement.
    Shared_Data::objective_changer = 0;
    place(w, 0, 0);
    EXPECT_EQ(Shared_Data::objective_changer, -1) << "one placement completes";

    // With the level-end component starting first, the count starts over.
    w.build = spots(3, true);
    w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
    w.step();
    Shared_Data::objective_changer = 0;
    place(w, 0, 0);
    // The log line shows the restarted count itself: without the reset, this placement would have
    // written a higher number.
    EXPECT_EQ(w.engine.log.entries().back(), "count : 0");
    EXPECT_EQ(Shared_Data::objective_changer, 0);
}
