// Rocks taken into a carrier, onto a truck bed, at a dump point, and
// counted on a landing surface (trigger and collision moments as the
// physics world delivers them).
#include <gtest/gtest.h>

#include "cargo/addrocks.h"
#include "cargo/droprockcount.h"
#include "cargo/pickrocker.h"
#include "cargo/rockdump.h"
#include "platform/audio/audio_source.h"
#include "support/play_world.h"

using Shared_Data_info::Shared_Data;
using playtest::collide;
using playtest::enter;
using playtest::make;
using playtest::PlayWorld;

namespace {



// Loose bodies R0..R(n-1) with one tag.
void bodies(rk::Scene& s, const std::string& tag, int n, const std::string& prefix = "R") {
    // The index becomes part of the name, so the tests can find a body by its path, such as /R0
    // or, with the prefix D, /D0.
    for (int i = 0; i < n; ++i) make(s, prefix + std::to_string(i), nullptr, tag);
}

}  // namespace

// Taking a rock hides it and shows the model in the bucket. A second rock that enters after that
// is neither hidden nor counted as taken.
TEST(Pickrocker, CarrierHoldsOneRockAtATime) {
    pickrocker* p = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        p = make(s, "Bucket")->addComponent<pickrocker>();
        p->OBJ1 = make(s, "RockInBucket", nullptr, "", false);
        bodies(s, "rock", 2);
        // "dmprock" is the tag the truck bed takes; the bucket wants "rock" and must leave this
        // one alone.
        make(s, "Stone", nullptr, "dmprock");
    });
    w.step();
    enter(w.engine, p, w.find("/Stone"));
    EXPECT_TRUE(w.find("/Stone")->activeSelf());
    EXPECT_FALSE(w.find("/RockInBucket")->activeSelf());
    enter(w.engine, p, w.find("/R0"));
    EXPECT_FALSE(w.find("/R0")->activeSelf());
    EXPECT_TRUE(w.find("/RockInBucket")->activeSelf());
    enter(w.engine, p, w.find("/R1"));
    EXPECT_TRUE(w.find("/R1")->activeSelf()) << "left alone while the bucket is full";
}

namespace {
struct Bed {
    addrocks* a = nullptr;
};
// The returned builder runs later and writes into b, so b must outlive it, while withEnable is
// copied. Without it enable_obj stays unset, which is the case the second test needs.
std::function<void(rk::Scene&)> truckBed(Bed& b, bool withEnable) {
    return [&b, withEnable](rk::Scene& s) {
        b.a = make(s, "Bed")->addComponent<addrocks>();
        b.a->OBJ1 = make(s, "Load1", nullptr, "", false);
        b.a->OBJ2 = make(s, "Load2", nullptr, "", false);
        b.a->OBJ3 = make(s, "Load3", nullptr, "", false);
        b.a->disable_obj = make(s, "EmptyTruck");
        if (withEnable) b.a->enable_obj = make(s, "LoadedTruck", nullptr, "", false);
        bodies(s, "dmprock", 5);
        // The reverse of the bucket's case: "rock" is the wrong tag here, and the bed must neither
        // hide nor count it.
        make(s, "Loose", nullptr, "rock");
    };
}
}  // namespace

// Each of the first three rocks shows its own load model, and the third starts the 2 s delay.
// Rocks after that are still hidden and counted but neither restart the delay nor write the stage
// again.
TEST(Addrocks, WritesItsStageExactlyOnceTwoSecondsAfterTheThirdRock) {
    Bed b;
    PlayWorld w(truckBed(b, true));
    frames(w, 1);
    enter(w.engine, b.a, w.find("/Loose"));
    EXPECT_TRUE(w.find("/Loose")->activeSelf());
    EXPECT_EQ(b.a->taken(), 0);
    for (int i = 0; i < 3; ++i) {
        enter(w.engine, b.a, w.find("/R" + std::to_string(i)));
        EXPECT_FALSE(w.find("/R" + std::to_string(i))->activeSelf());
        EXPECT_TRUE(w.find("/Load" + std::to_string(i + 1))->activeSelf());
        frames(w, 10);
    }
    // The third came 10 frames ago; the stage comes 2 s after it.
    frames(w, 117);
    // 10 frames inside the loop and 117 here make 127 since the third rock, one short of 2 s.
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    EXPECT_FALSE(w.find("/LoadedTruck")->activeSelf());
    // The fourth and fifth are taken and change nothing else.
    enter(w.engine, b.a, w.find("/R3"));
    EXPECT_FALSE(w.find("/R3")->activeSelf());
    // The 128th frame. The stage arriving now also shows that the fourth rock, taken just before,
    // did not put the delay back to its start.
    frames(w, 1);
    EXPECT_EQ(Shared_Data::objective_changer, 3);
    EXPECT_TRUE(w.find("/LoadedTruck")->activeSelf());
    EXPECT_FALSE(w.find("/EmptyTruck")->activeSelf());

    // Cleared to expose a second write; 400 frames are 6.25 s, more than three times the delay.
    Shared_Data::objective_changer = 0;
    enter(w.engine, b.a, w.find("/R4"));
    frames(w, 400);
    EXPECT_EQ(Shared_Data::objective_changer, 0) << "written once per level";
    EXPECT_EQ(b.a->taken(), 5);
}

// enable_obj governs both switches: when it is unset, disable_obj is left active as well, and only
// the stage is written.
TEST(Addrocks, WithoutEnableObjOnlyTheStageIsWritten) {
    Bed b;
    PlayWorld w(truckBed(b, false));
    // Replaces the stage number, which was 3 in the test above, before the first frame runs.
    b.a->objchanger = 7;
    frames(w, 1);
    for (int i = 0; i < 3; ++i) enter(w.engine, b.a, w.find("/R" + std::to_string(i)));
    frames(w, 128);
    EXPECT_EQ(Shared_Data::objective_changer, 7);
    EXPECT_TRUE(w.find("/EmptyTruck")->activeSelf());
}

namespace {
// d refers to the caller's own pointer, which is filled in when the builder runs. models sets how
// many entries Enable gets, apart from the five rocks, so a test can run out of models.
std::function<void(rk::Scene&)> dumpPoint(rockdump*& d, int models, bool chks) {
    return [&d, models, chks](rk::Scene& s) {
        d = make(s, "Dump")->addComponent<rockdump>();
        for (int i = 0; i < models; ++i) d->Enable.push_back(make(s, "M" + std::to_string(i), nullptr, "", false));
        d->chks = chks;
        d->obj = make(s, "Marker", nullptr, "", false);
        bodies(s, "rock", 5);
        make(s, "Truck", nullptr, "Player");
    };
}
}  // namespace

// The texts are set before the tag matters, so even the truck triggers them, but only bodies
// tagged "rock" are hidden and counted. Rock number i + 1 shows the model Enable[i].
TEST(Rockdump, AnyBodySetsTheTextsAndTheThirdRockRequestsStageTwo) {
    rockdump* d = nullptr;
    PlayWorld w(dumpPoint(d, 5, true));
    w.step();
    enter(w.engine, d, w.find("/Truck"));
    EXPECT_EQ(Shared_Data::textupper, "Bring Next Rock");
    EXPECT_EQ(Shared_Data::textlower, "to this Point");
    EXPECT_TRUE(w.find("/Truck")->activeSelf());
    EXPECT_EQ(d->rocks(), 0);
    for (int i = 0; i < 4; ++i) {
        // Stage and marker are put back before each rock, so every pass shows what that rock alone
        // did. The stage must be written at i = 2, the third rock, and stay 0 for the fourth.
        Shared_Data::objective_changer = 0;
        w.find("/Marker")->setActive(false);
        enter(w.engine, d, w.find("/R" + std::to_string(i)));
        EXPECT_FALSE(w.find("/R" + std::to_string(i))->activeSelf());
        EXPECT_TRUE(w.find("/M" + std::to_string(i))->activeSelf());
        EXPECT_TRUE(w.find("/Marker")->activeSelf());
        EXPECT_EQ(Shared_Data::objective_changer, i == 2 ? 2 : 0) << "rock " << i + 1;
    }
    EXPECT_FALSE(w.find("/M4")->activeSelf());
}

TEST(Rockdump, MoreRocksThanModelsAreStillTakenWithOneLineAMissingModel) {
    rockdump* d = nullptr;
    PlayWorld w(dumpPoint(d, 3, false));
    w.step();
    for (int i = 0; i < 5; ++i) enter(w.engine, d, w.find("/R" + std::to_string(i)));
    EXPECT_EQ(d->rocks(), 5);
    EXPECT_FALSE(w.find("/R4")->activeSelf());
    EXPECT_FALSE(w.find("/Marker")->activeSelf()) << "chks off";
    // Each missing model is told once, however many rocks needed it.
    EXPECT_EQ(w.logCount("rockdump on /Dump: Enable[3] is not set; skipped"), 1);
    EXPECT_EQ(w.logCount("rockdump on /Dump: Enable[4] is not set; skipped"), 1);
    EXPECT_EQ(w.logsContaining("rockdump on /Dump: "), 2);
}

namespace {
// Handles to the landing surface and its sound, filled by the builder that landing() returns.
struct Landing {
    droprockcount* d = nullptr;
    rk::AudioSource* sound = nullptr;
};
std::function<void(rk::Scene&)> landing(Landing& l, int dropcount) {
    return [&l, dropcount](rk::Scene& s) {
        auto* ground = make(s, "Ground");
        // The sound sits on the same object as the counter, and its recorded calls are what the
        // sound test reads.
        l.sound = ground->addComponent<rk::AudioSource>();
        l.d = ground->addComponent<droprockcount>();
        l.d->dropcount = dropcount;
        l.d->objective = 9;
        l.d->new_level = make(s, "Next", nullptr, "", false);
        l.d->cur_level = make(s, "Current");
        l.d->obj = make(s, "Hint");
        bodies(s, "droprock", 3, "D");
        bodies(s, "Bajri", 2, "G");
        make(s, "Released", nullptr, "Drop");
        make(s, "Truck", nullptr, "Player");
    };
}
// Counts the recorded calls of one kind. A negative value, the default, accepts any; otherwise the
// recorded value must match exactly.
int soundCalls(const rk::AudioSource& a, rk::AudioCall::Kind k, float value = -1) {
    int n = 0;
    for (auto& c : a.calls()) n += c.kind == k && (value < 0 || c.value == value);
    return n;
}
}  // namespace

// The tags "droprock" and "Bajri" count, while "Drop" and "Player" do not, so six collisions give
// 4. A dropcount of 100 keeps the stage change out of the way.
TEST(Droprockcount, CountsRocksAndGravelButNotReleasedPieces) {
    Landing l;
    PlayWorld w(landing(l, 100));
    frames(w, 1);
    for (const char* body : {"/D0", "/Released", "/G0", "/Truck", "/D1", "/G1"}) collide(w.engine, l.d, w.find(body));
    EXPECT_EQ(l.d->counted(), 4);
    // Each counted body logs the new total. The last four entries being 1 to 4 shows that the
    // bodies in between logged nothing.
    const std::vector<std::string> log(w.engine.log.entries().end() - 4, w.engine.log.entries().end());
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// The sound depends on the total after the collision, not on what hit: silent at 0, played at 1
// even for the truck, silent again once the second rock makes it 2.
TEST(Droprockcount, LandingSoundReplaysWhileTheCountIsOne) {
    Landing l;
    PlayWorld w(landing(l, 100));
    frames(w, 1);
    collide(w.engine, l.d, w.find("/Truck"));  // count still 0
    EXPECT_EQ(soundCalls(*l.sound, rk::AudioCall::Kind::Play), 0);
    collide(w.engine, l.d, w.find("/D0"));
    collide(w.engine, l.d, w.find("/Truck"));  // anything, while the count is 1
    EXPECT_EQ(soundCalls(*l.sound, rk::AudioCall::Kind::Play), 2);
    EXPECT_EQ(soundCalls(*l.sound, rk::AudioCall::Kind::PlayDelayed, 44100), 2);
    // Stops the test here if the calls are missing, since the lines below index into the list. The
    // order matters too: Play comes first, then PlayDelayed.
    ASSERT_GE(l.sound->calls().size(), 2u);
    EXPECT_EQ(l.sound->calls()[0].kind, rk::AudioCall::Kind::Play);
    EXPECT_EQ(l.sound->calls()[1].kind, rk::AudioCall::Kind::PlayDelayed);
    collide(w.engine, l.d, w.find("/D1"));
    EXPECT_EQ(soundCalls(*l.sound, rk::AudioCall::Kind::Play), 2);
}

// A total of 0 already meets a dropcount of 0, so the truck starts the 2 s delay although it is
// not counted itself.
TEST(Droprockcount, WithDropcountZeroTheFirstCollisionOfAnythingAdvances) {
    Landing l;
    PlayWorld w(landing(l, 0));
    frames(w, 1);
    collide(w.engine, l.d, w.find("/Truck"));
    EXPECT_EQ(l.d->counted(), 0);
    frames(w, 127);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    frames(w, 1);
    EXPECT_EQ(Shared_Data::objective_changer, 9);
    EXPECT_TRUE(w.find("/Next")->activeSelf());
    EXPECT_FALSE(w.find("/Current")->activeSelf());
    EXPECT_FALSE(w.find("/Hint")->activeSelf());
}

// Once the total has reached dropcount, a collision of any tag starts a delay of its own, and the
// runs overlap without cancelling each other.
TEST(Droprockcount, EveryCollisionFromTheCountOnWritesTheStageAgain) {
    Landing l;
    PlayWorld w(landing(l, 2));
    frames(w, 1);
    collide(w.engine, l.d, w.find("/D0"));
    // 200 frames are 3.125 s, longer than the delay, so a run started by the first rock would have
    // written the stage.
    frames(w, 200);
    EXPECT_EQ(Shared_Data::objective_changer, 0) << "one rock is not enough";
    collide(w.engine, l.d, w.find("/D1"));
    frames(w, 64);
    collide(w.engine, l.d, w.find("/Truck"));  // other tags too, once reached
    // 64 + 64 frames after the second rock its run writes 9, while the truck's run is only halfway
    // through.
    frames(w, 64);
    EXPECT_EQ(Shared_Data::objective_changer, 9);
    // Cleared between the two writes, so the 9 that appears 64 frames later can only come from the
    // truck's run.
    Shared_Data::objective_changer = 0;
    frames(w, 64);
    EXPECT_EQ(Shared_Data::objective_changer, 9) << "the second run, 2 s after the truck";
}
