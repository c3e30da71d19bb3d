// Cargo through the physics world: bodies that fall or ride into real
// trigger volumes and onto real surfaces, rather than moments called by hand.
#include <gtest/gtest.h>

#include "cargo/addrocks.h"
#include "cargo/bajri.h"
#include "cargo/bajri_dropper.h"
#include "cargo/cargodisabler.h"
#include "cargo/droprockcount.h"
#include "cargo/magnetattacher.h"
#include "cargo/pickrocker.h"
#include "cargo/rendrerenable.h"
#include "cargo/rockdisabler.h"
#include "cargo/rockdump.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "play/destination_reached.h"
#include "play/objective_changer.h"
#include "support/play_world.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

// Handed to PlayWorld as its setup hook. The tests here need it because their trigger and landing
// events come from simulated bodies, not from direct calls.
void withPhysics(rk::Engine& e) { e.installRegisteredSystems(); }

// The box is 1 m thick and centred at y -0.5, so its top face lies at y 0 and the heights in the
// tests read as heights above ground. It reaches 100 m each way in x, which leaves room for the
// truck runs to 45 m on either side.
rk::GameObject* ground(rk::Scene& s) {
    auto* g = make(s, "Ground");
    g->setPosition({0, -0.5f, 0});
    g->addComponent<rk::BoxCollider>()->size = {200, 1, 200};
    return g;
}

// `size` is the full extent, not half of it: height 2 at a centre of y 1 spans y 0 to 2. As a
// trigger the volume reports bodies entering it without holding them up.
rk::BoxCollider* trigger(rk::GameObject* o, rk::Vec3 size) {
    auto* c = o->addComponent<rk::BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    return c;
}

// A dynamic rock (sphere) at a world position.
rk::GameObject* rock(rk::Scene& s, const std::string& name, const std::string& tag, rk::Vec3 at,
                     rk::GameObject* parent = nullptr) {
    // The tag decides which cargo component reacts to the rock, so each test picks it to match the
    // component or, on purpose, to miss it.
    auto* r = make(s, name, parent, tag);
    r->setPosition(at);
    r->addComponent<rk::RigidBody>()->mass = 50;
    // With this radius a rock touches a surface while its centre is still 0.3 m above it; the fall
    // times in the tests depend on that.
    r->addComponent<rk::SphereCollider>()->radius = 0.3f;
    return r;
}

}  // namespace

TEST(CargoPhysics, RockFallingIntoABucketIsTakenIntoIt) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            auto* bucket = make(s, "Bucket");
            bucket->setPosition({0, 1, 0});
            trigger(bucket, {2, 2, 2});
            bucket->addComponent<pickrocker>()->OBJ1 = make(s, "RockInBucket", bucket, "", false);
            rock(s, "Rock", "rock", {0, 6, 0});
            rock(s, "Second", "rock", {0, 12, 0});
        },
        withPhysics);
    w.wait(0.5f);
    EXPECT_TRUE(w.find("/Rock")->activeSelf()) << "still falling";
    w.wait(1.0f);
    EXPECT_FALSE(w.find("/Rock")->activeSelf());
    EXPECT_TRUE(w.find("/Bucket/RockInBucket")->activeSelf());
    w.wait(1.5f);
    // The bucket is full: the second rock lands in it and stays a rock.
    EXPECT_TRUE(w.find("/Second")->activeSelf());
    // The height shows that the second rock really came down into the volume. Without it, a rock
    // that never arrived would also pass as still active.
    EXPECT_LT(w.find("/Second")->position().y, 2.0f);
}

// The bed volume spans y 0 to 2, and the rocks start at y 4, 7 and 10, so they arrive one after
// another, the last after about 1.25 s. Each is hidden in exchange for one of the load models.
TEST(CargoPhysics, ThreeRocksTippedOnATruckBedCompleteTheLoad) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            auto* bed = make(s, "Bed");
            bed->setPosition({0, 1, 0});
            trigger(bed, {3, 2, 5});
            auto* a = bed->addComponent<addrocks>();
            a->OBJ1 = make(s, "Load1", bed, "", false);
            a->OBJ2 = make(s, "Load2", bed, "", false);
            a->OBJ3 = make(s, "Load3", bed, "", false);
            a->objchanger = 6;
            for (int i = 0; i < 3; ++i) rock(s, "R" + std::to_string(i), "dmprock", {0, 4.0f + 3.0f * float(i), 0});
            // Falls into the same volume with another tag. It must stay active and must not use up
            // one of the three load places.
            rock(s, "Loose", "rock", {1, 4, 1});
        },
        withPhysics);
    w.wait(2.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.find("/R" + std::to_string(i))->activeSelf()) << i;
    EXPECT_TRUE(w.find("/Bed/Load3")->activeSelf());
    EXPECT_TRUE(w.find("/Loose")->activeSelf());
    // The load is complete by now, but the objective is raised after a delay: still 0 at 2 s, and
    // 6 by 4 s.
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    w.wait(2.0f);
    EXPECT_EQ(Shared_Data::objective_changer, 6);
}

// Runs two components in a chain: the dump point swaps three rocks for models and raises an
// objective, then the stage machine takes that value and switches the scene's objects.
TEST(CargoPhysics, DumpPointTakesRocksAndTheStageMachineShowsStageTwo) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            auto* dump = make(s, "Dump");
            dump->setPosition({0, 1, 0});
            trigger(dump, {4, 2, 4});
            auto* d = dump->addComponent<rockdump>();
            for (int i = 0; i < 3; ++i) d->Enable.push_back(make(s, "Model" + std::to_string(i), dump, "", false));
            // Side by side at x -1, 0 and 1 and at heights 4, 6 and 8, so the rocks neither
            // overlap at the start nor arrive together.
            for (int i = 0; i < 3; ++i) rock(s, "R" + std::to_string(i), "rock", {float(i) - 1, 4.0f + 2.0f * float(i), 0});
            auto* stages = make(s, "Stages")->addComponent<Objective_Changer>();
            // Creates the objects hidden and at the root, named by prefix and index. A later
            // lookup such as /Cam1 is thus entry 1 of its list, and finding it active means that
            // the stage machine switched it on.
            auto fill = [&](std::vector<rk::GameObject*>& list, const std::string& p, int n) {
                for (int i = 0; i < n; ++i) list.push_back(make(s, p + std::to_string(i), nullptr, "", false));
            };
            fill(stages->Cams, "Cam", 2);
            fill(stages->Vehicles, "Vehicle", 9);
            fill(stages->Canvas, "Panel", 11);
            fill(stages->Objective, "Objective", 11);
        },
        withPhysics);
    w.wait(2.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.find("/R" + std::to_string(i))->activeSelf()) << i;
        EXPECT_TRUE(w.find("/Dump/Model" + std::to_string(i))->activeSelf()) << i;
    }
    EXPECT_EQ(Shared_Data::textupper, "Bring Next Rock");
    // Zero alone would also fit an objective that was never raised. The four objects checked next
    // show that the value was raised and then used.
    EXPECT_EQ(Shared_Data::objective_changer, 0) << "taken by the stage machine";
    EXPECT_TRUE(w.find("/Cam1")->activeSelf());
    EXPECT_TRUE(w.find("/Vehicle0")->activeSelf());
    EXPECT_TRUE(w.find("/Panel3")->activeSelf());
    EXPECT_TRUE(w.find("/Objective1")->activeSelf());
}

// The pad is a solid collider, not a trigger, so this covers the landing path. The pad's top is at
// y 0 and the rocks fall from y 2, touching down after roughly 0.6 s, well before the first check.
TEST(CargoPhysics, RocksLandingOnACountingSurfaceAreCountedOnce) {
    // The scene builder fills these through its reference captures, so they can be read once the
    // world has been built.
    droprockcount* counter = nullptr;
    rk::AudioSource* sound = nullptr;
    PlayWorld w(
        [&](rk::Scene& s) {
            auto* pad = make(s, "Pad");
            pad->setPosition({0, -0.5f, 0});
            pad->addComponent<rk::BoxCollider>()->size = {20, 1, 20};
            sound = pad->addComponent<rk::AudioSource>();
            counter = pad->addComponent<droprockcount>();
            counter->dropcount = 3;
            counter->objective = 8;
            for (int i = 0; i < 3; ++i) rock(s, "D" + std::to_string(i), "droprock", {3.0f * float(i), 2, 0});
            // A fourth body under another tag lands on the pad as well, and the count still ends
            // at three.
            rock(s, "Released", "Drop", {0, 2, 4});
        },
        withPhysics);
    w.wait(1.5f);
    EXPECT_EQ(counter->counted(), 3);
    // Stops the test here when nothing was played, since the next line reads the first entry.
    ASSERT_FALSE(sound->calls().empty());
    EXPECT_EQ(sound->calls()[0].kind, rk::AudioCall::Kind::Play);
    // Gives the objective time to be raised and leaves the rocks lying on the pad, where continued
    // contact must not add to the count.
    w.wait(2.5f);
    EXPECT_EQ(Shared_Data::objective_changer, 8);
    EXPECT_EQ(counter->counted(), 3) << "resting rocks are not counted again";
}

namespace {

// Fills the grid in gravelRun exactly: 5 columns across the bed by 25 rows along it.
constexpr int kPieces = 125;

// A kinematic truck whose bed is a gravel carrier, 125 loose gravel pieces
// above the bed, and a dropper volume the truck drives through.
std::function<void(rk::Scene&)> gravelRun(int pieces) {
    // `pieces` is captured by value because the returned builder runs after gravelRun has ended.
    return [pieces](rk::Scene& s) {
        ground(s);
        auto* truck = make(s, "Truck");
        truck->setPosition({0, 1, 0});
        // Kinematic, so gravity and the gravel do not move it; its position changes only where
        // drive() sets it.
        truck->addComponent<rk::RigidBody>()->isKinematic = true;
        truck->addComponent<rk::BoxCollider>()->size = {3, 1, 6};
        auto* bed = make(s, "Bed", truck);
        // Puts the bed at world y 3, with its volume from y 1.5 to 4.5. The gravel starts at y 5,
        // just above, so each piece has to fall in and cause an enter event.
        bed->setLocalPosition({0, 2, 0});
        trigger(bed, {3, 3, 6});
        bed->addComponent<Bajri>();
        // The remainder picks the column and the quotient the row: piece 7 is in column 2, row 1,
        // at x 0 and z -2.475. Rows are 0.225 m apart and pieces 0.2 m wide, so neighbours do not
        // touch. The 25th row ends at z 2.7, inside the bed's limit of 3.
        for (int i = 0; i < pieces; ++i) {
            auto* g = make(s, "G" + std::to_string(i), nullptr, "Bajri");
            // One layer: a piece caught by the bed freezes where it is, so a
            // piece falling on it would stay above the volume.
            g->setPosition({-1.0f + 0.5f * float(i % 5), 5.0f, -2.7f + 0.225f * float(i / 5)});
            g->addComponent<rk::RigidBody>()->mass = 2;
            g->addComponent<rk::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        }
        // The dropper covers x 38 to 42 and the clean-up volume x -42 to -38, both clear of the
        // truck at its start. The direction of driving decides which one the gravel meets.
        auto* dropper = make(s, "Dropper");
        dropper->setPosition({40, 3, 0});
        trigger(dropper, {4, 4, 8});
        dropper->addComponent<Bajri_Dropper>();
        auto* cleanup = make(s, "Cleanup");
        cleanup->setPosition({-40, 3, 0});
        trigger(cleanup, {4, 4, 8});
        cleanup->addComponent<rockdisabler>();
    };
}

// Moves the truck along x at `speed` metres per second for `seconds`.
void drive(PlayWorld& w, float speed, float seconds) {
    rk::GameObject* truck = w.find("/Truck");
    // Adding 0.5 rounds to the nearest step, so a quotient that comes out slightly under a whole
    // number does not lose one.
    const int steps = int(seconds / w.engine.stepLength + 0.5f);
    for (int i = 0; i < steps; ++i) {
        // Moves a little before every step, so the simulation sees the bed at each place on the
        // way. A single jump of 20 m or more could carry the gravel past a trigger without an
        // enter event.
        truck->setPosition(truck->position() + rk::Vec3(speed * w.engine.stepLength, 0, 0));
        w.step();
    }
}

}  // namespace

// Follows the gravel through its whole life: loose, caught as frozen children of the bed, carried
// along, then released under a new tag and falling again.
TEST(CargoPhysics, GravelRidesInTheBedAndIsPouredThroughTheDropper) {
    PlayWorld w(gravelRun(kPieces), withPhysics);
    w.wait(2.0f);  // the pieces fall into the bed and are caught
    rk::GameObject* bed = w.find("/Truck/Bed");
    // Must hold before going on, because the lines below read the bed's first child.
    ASSERT_EQ(bed->childCount(), kPieces);
    for (auto* g : bed->children()) EXPECT_TRUE(g->getComponent<rk::RigidBody>()->kinematic()) << g->name();
    const rk::Vec3 before = bed->child(0)->position();

    // Ends with the truck at x 20. The bed's front edge is then at 21.5, still short of the
    // dropper at 38, so what is measured is the ride alone.
    drive(w, 10, 2.0f);  // 20 m: the gravel travels with the truck
    EXPECT_NEAR(bed->child(0)->position().x, before.x + 20, 0.05f);
    EXPECT_NEAR(bed->child(0)->position().y, before.y, 0.05f);
    EXPECT_EQ(Shared_Data::objective_changer, 0);

    // Another 25 m brings the truck to x 45. Even the pieces in the rearmost column, 1 m behind
    // its centre, are then at 44 and have passed the volume's far side at 42.
    drive(w, 10, 2.5f);  // through the dropper at x 40
    auto* dropper = w.find("/Dropper")->getComponent<Bajri_Dropper>();
    EXPECT_EQ(dropper->released(), kPieces);
    EXPECT_EQ(bed->childCount(), 0);
    int drops = 0;
    // Each match adds 1. Together with the search for the old tag below, this shows that every
    // piece was retagged and not merely dropped.
    for (auto& o : w.scene().objects()) drops += o->tag() == "Drop";
    EXPECT_EQ(drops, kPieces);
    EXPECT_EQ(w.scene().findAllWithTag("Bajri").size(), 0u);

    w.wait(2.5f);
    // Checked after a further wait because the objective follows the pouring with a delay.
    EXPECT_EQ(Shared_Data::objective_changer, 5);
    // The released pieces fell to the ground behind the truck.
    rk::GameObject* piece = w.find("/G0");
    // Finding the piece by a root path also shows that it no longer belongs to the truck.
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->getComponent<rk::RigidBody>()->kinematic());
    EXPECT_LT(piece->position().y, 1.0f);
}

// Driving 45 m the other way takes the whole bed through the clean-up volume. Pieces are switched
// off where they are and not detached, so they are looked up under the bed.
TEST(CargoPhysics, StrayGravelDrivenIntoTheCleanupVolumeIsRemoved) {
    PlayWorld w(gravelRun(10), withPhysics);
    w.wait(2.0f);
    drive(w, -10, 4.5f);  // the other way, through the clean-up volume at x -40
    for (int i = 0; i < 10; ++i) {
        rk::GameObject* g = w.find("/Truck/Bed/G" + std::to_string(i));
        ASSERT_NE(g, nullptr) << "still a child of the bed, only hidden";
        EXPECT_FALSE(g->activeSelf()) << i;
    }
}

// Magnet and crate are both kinematic, so the crate can rise only by hanging from the magnet.
// Picking up and delivering both come from trigger contacts along the path driven below.
TEST(CargoPhysics, MagnetPicksCargoUpAndTheDeliveryPointTakesIt) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            auto* magnet = make(s, "Magnet");
            magnet->setPosition({0, 6, 0});
            magnet->addComponent<rk::RigidBody>()->isKinematic = true;
            trigger(magnet, {1, 1, 1});
            auto* m = magnet->addComponent<magnetattacher>();
            m->boom = make(s, "Boom", nullptr, "", false);
            m->Disarrow = make(s, "Arrow");
            auto* crate = make(s, "Crate", nullptr, "cargo");
            crate->setPosition({0, 0.5f, 0});
            crate->addComponent<rk::RigidBody>()->isKinematic = true;
            crate->addComponent<rk::BoxCollider>()->size = {1, 1, 1};
            auto* point = make(s, "Point");
            point->setPosition({20, 1, 0});
            trigger(point, {4, 2, 4});
            auto* d = point->addComponent<cargodisabler>();
            // TRUCK and Disable keep their defaults here, and the delivery still has to complete.
            d->tag = "cargo";
            d->Level = 9;
            d->Enable = {make(s, "Delivered", nullptr, "", false)};
        },
        withPhysics);
    w.step();
    rk::GameObject* magnet = w.find("/Magnet");
    // Moves by any vector, so the same helper lowers, lifts and carries sideways. It runs one
    // physics step per move so that contacts on the way are noticed.
    auto lower = [&](rk::Vec3 by, int steps) {
        for (int i = 0; i < steps; ++i) {
            magnet->setPosition(magnet->position() + by);
            w.step();
        }
    };
    // Covers 4.8 m, from y 6 to 1.2. The magnet's underside would meet the crate's top at y 1
    // after 4.5 m, so the last steps press into it and make the contact certain.
    lower({0, -0.1f, 0}, 48);  // down onto the crate
    rk::GameObject* crate = w.find("/Magnet/Crate");
    ASSERT_NE(crate, nullptr) << "hung from the magnet";
    EXPECT_TRUE(w.find("/Boom")->activeSelf());
    EXPECT_FALSE(w.find("/Arrow")->activeSelf());
    // Lifts the magnet to y 4.2, with the crate about 1 m below. The crate's underside is then
    // near 2.7, above the delivery volume's top at 2, so crossing over does not deliver it too
    // early.
    lower({0, 0.1f, 0}, 30);
    EXPECT_GT(crate->position().y, 2.5f) << "lifted with the magnet";
    lower({0.2f, 0, 0}, 100);  // across to the delivery point
    // Lowers the crate into the volume; this is what triggers the delivery.
    lower({0, -0.1f, 0}, 30);
    EXPECT_FALSE(crate->activeSelf());
    EXPECT_TRUE(w.find("/Delivered")->activeSelf());
    EXPECT_EQ(Shared_Data::objective_changer, 9);
}

// The spots' volumes end at y 1 and the beams start at y 3, 5 and 7. They arrive after about 0.6,
// 0.9 and 1.1 s, so the check at 1 s falls between the second and the third. The count belongs to
// the class and not to a spot, and the numbers expected here need it to begin at zero.
TEST(CargoPhysics, PlacementsCountedThroughTheirSpots) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            for (int i = 0; i < 3; ++i) {
                auto* spot = make(s, "S" + std::to_string(i));
                spot->setPosition({6.0f * float(i), 0.5f, 0});
                trigger(spot, {2, 1, 2});
                spot->addComponent<rk::Renderer>()->setEnabled(false);
                spot->addComponent<rendrerenable>();
                rock(s, "Beam" + std::to_string(i), "rend", {6.0f * float(i), 3.0f + 2.0f * float(i), 0});
            }
        },
        withPhysics);
    w.wait(1.0f);
    EXPECT_EQ(rendrerenable::placements(), 2);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    w.wait(1.0f);
    EXPECT_EQ(rendrerenable::placements(), 3);
    // The third placement completes the set and raises -1.
    EXPECT_EQ(Shared_Data::objective_changer, -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.find("/S" + std::to_string(i))->getComponent<rk::Renderer>()->enabled());
}

TEST(CargoPhysics, CheckpointEnteredInAStepSwitchesTheStageInTheNext) {
    PlayWorld w(
        [](rk::Scene& s) {
            ground(s);
            auto* gate = make(s, "Gate");
            gate->setPosition({0, 1, 0});
            trigger(gate, {4, 2, 4});
            gate->addComponent<destination_reached>()->point = 4;
            // The helper's sphere plays the vehicle here; the tag is what matters to the
            // checkpoint.
            rock(s, "Truck", "Player", {0, 4, 0});
        },
        withPhysics);
    int steps = 0;
    // The limit ends the loop if the checkpoint never fires, so the test fails and does not hang.
    // No stage machine is in this scene, so the raised value stays readable.
    while (Shared_Data::objective_changer != 4 && steps < 200) {
        w.step();
        ++steps;
    }
    EXPECT_EQ(Shared_Data::objective_changer, 4);
    EXPECT_GT(steps, 10) << "the body had to fall first";
}
