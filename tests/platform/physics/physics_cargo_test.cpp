// Loose cargo that sleeps at rest and wakes on anything that concerns it;
// kinematic riders that leave their carrier alone; sphere-in-box triggers
// decided by the closed-form overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/physics_fixture.h"

using rk::Vec3;
using rktest::contactLines;
using rktest::contacts;
using rktest::logContacts;
using rktest::PhysicsScene;
using Lines = std::vector<std::string>;

namespace {

rk::GameObject* ball(rk::Scene& s, const std::string& name, Vec3 pos, float radius, float mass) {
    auto* o = s.createObject(name);
    o->setPosition(pos);
    if (mass > 0) o->addComponent<rk::RigidBody>()->mass = mass;
    o->addComponent<rk::SphereCollider>()->radius = radius;
    return o;
}

// A gravel piece resting on a static slab, allowed to sleep.
struct Yard {
    PhysicsScene w{[](rk::Scene& s) {
        rktest::box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
        logContacts(ball(s, "Piece", {0, 0.2f, 0}, 0.2f, 5), "piece")->stays = true;
        s.findPath("/Piece")->getComponent<rk::RigidBody>()->setSleepWhenResting(true);
    }};
    rk::RigidBody* piece() const { return w.get<rk::RigidBody>("/Piece"); }
    void settle() {
        for (int i = 0; i < 400 && !piece()->sleeping(); ++i) w.steps(1);
    }
};

TEST(PhysicsCargo, RestingCargoSleepsAndEachKindOfChangeWakesIt) {
    struct Case {
        const char* what;
        std::function<void(Yard&)> change;
        bool moves;  // the piece must move afterwards
    } cases[] = {
        {"velocity written", [](Yard& y) { y.piece()->setVelocity({2, 0, 0}); }, true},
        {"force added", [](Yard& y) { y.piece()->addForce({0, 2000, 0}); }, true},
        {"pose written", [](Yard& y) { y.w.find("/Piece")->setPosition({0, 2, 0}); }, true},
        {"field written", [](Yard& y) { y.piece()->mass = 6; }, false},
        {"ground switched off", [](Yard& y) { y.w.find("/Ground")->setActive(false); }, true},
        {"ground moved away", [](Yard& y) { y.w.find("/Ground")->setPosition({0, -5, 0}); }, true},
        {"struck by a body",
         [](Yard& y) {
             auto* rock = rktest::box(y.w.scene(), "Rock", {0.3f, 0.75f, 0}, {0.5f, 0.5f, 0.5f}, 20);
             rock->getComponent<rk::RigidBody>()->setVelocity({0, -3, 0});
         },
         true},
    };
    for (auto& c : cases) {
        contacts().clear();
        Yard y;
        y.settle();
        ASSERT_TRUE(y.piece()->sleeping()) << c.what;
        // Asleep, its resting contact still reports stay every step.
        contacts().clear();
        y.w.steps(3);
        EXPECT_EQ(contactLines(), (Lines{"piece stay Ground", "piece stay Ground", "piece stay Ground"})) << c.what;
        const Vec3 before = y.w.find("/Piece")->position();
        c.change(y);
        y.w.steps(2);
        EXPECT_FALSE(y.piece()->sleeping()) << c.what;
        if (!c.moves) continue;
        y.w.steps(10);
        EXPECT_FALSE(y.w.find("/Piece")->position() == before) << c.what;
    }
}

TEST(PhysicsCargo, ATriggerPassingOverSleepingCargoIsHeardAndWakesIt) {
    contacts().clear();
    Yard y;
    auto* scoop = rktest::box(y.w.scene(), "Scoop", {5, 0.2f, 0}, {1, 1, 1}, 1);
    scoop->getComponent<rk::RigidBody>()->isKinematic = true;
    auto* mouth = y.w.scene().createObject("Mouth", scoop);
    auto* mc = mouth->addComponent<rk::BoxCollider>();
    mc->isTrigger = true;
    mc->size = {1, 1, 1};
    scoop->getComponent<rk::BoxCollider>()->center = {0, 5, 0};  // its solid part passes above
    logContacts(mouth, "mouth");
    y.settle();
    ASSERT_TRUE(y.piece()->sleeping());
    contacts().clear();
    scoop->setPosition({0, 0.2f, 0});
    y.w.steps(1);
    EXPECT_EQ(contactLines(), (Lines{"piece stay Ground", "piece enter Mouth", "mouth enter Piece"}));
    EXPECT_FALSE(y.piece()->sleeping());
}

TEST(PhysicsCargo, OtherBodiesNeverSleep) {
    PhysicsScene w([](rk::Scene& s) {
        rktest::box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
        ball(s, "Rock", {0, 0.2f, 0}, 0.2f, 5);
    });
    w.steps(300);
    EXPECT_FALSE(w.get<rk::RigidBody>("/Rock")->sleeping());
}

// A load of gravel poured into a pit (loose cargo) comes to rest there and
// sleeps: no piece is thrown out or ever moves faster than its fall gives.
TEST(PhysicsCargo, PouredGravelSettlesInItsPitAndSleeps) {
    constexpr int kPieces = 64;
    constexpr float kR = 0.15f;
    PhysicsScene w([](rk::Scene& s) {
        rktest::box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
        for (int side = 0; side < 4; ++side) {
            const float x = side == 0 ? -1.1f : side == 1 ? 1.1f : 0, z = side == 2 ? -1.1f : side == 3 ? 1.1f : 0;
            rktest::box(s, "Wall" + std::to_string(side), {x, 0.5f, z}, side < 2 ? Vec3{0.2f, 1, 2.4f} : Vec3{2.4f, 1, 0.2f}, 0);
        }
        for (int i = 0; i < kPieces; ++i) {
            // Four layers of a 4x4 grid, each layer shifted so the pieces
            // land on each other and tumble.
            const int layer = i / 16, row = (i / 4) % 4, col = i % 4;
            const float shift = 0.07f * float(layer % 2);
            auto* p = ball(s, "Piece" + std::to_string(i), {-0.6f + 0.4f * float(col) + shift, 1.2f + 0.4f * float(layer),
                                                          -0.6f + 0.4f * float(row) - shift},
                           kR, 5);
            p->getComponent<rk::RigidBody>()->setSleepWhenResting(true);
        }
    });
    // The highest piece falls 2.5 m: 7 m/s at the bottom.
    const float fastest = std::sqrt(2 * 9.81f * 2.5f) + 1;
    float seen = 0;
    bool allAsleep = false;
    for (int step = 0; step < 500 && !allAsleep; ++step) {
        w.steps(1);
        allAsleep = true;
        for (int i = 0; i < kPieces; ++i) {
            auto* b = w.get<rk::RigidBody>("/Piece" + std::to_string(i));
            seen = std::max(seen, b->velocity().length());
            allAsleep = allAsleep && b->sleeping();
        }
    }
    EXPECT_TRUE(allAsleep) << "after 10 s";
    EXPECT_LT(seen, fastest);
    for (int i = 0; i < kPieces; ++i) {
        const Vec3 at = w.find("/Piece" + std::to_string(i))->position();
        EXPECT_TRUE(std::fabs(at.x) < 1.0f && std::fabs(at.z) < 1.0f && at.y > 0 && at.y < 1.2f)
            << "piece " << i << " at " << at.x << ", " << at.y << ", " << at.z;
    }
}

// Gravel dropped on a box comes to rest on its top face, whichever of the
// two was made first (Bullet then hands the pair over in either order) and
// however the box is turned about the vertical.
TEST(PhysicsCargo, GravelDroppedOnABoxRestsOnItsTop) {
    struct Case {
        bool sphereFirst;
        float yaw;
    } cases[] = {{true, 0}, {false, 0}, {true, 45}, {false, 30}};
    for (auto& c : cases) {
        PhysicsScene w([&](rk::Scene& s) {
            auto make = [&](bool sphere) {
                if (sphere) {
                    ball(s, "Piece", {0.3f, 1.9f, -0.2f}, 0.2f, 5);
                } else {
                    auto* slab = rktest::box(s, "Slab", {0, 0.5f, 0}, {2, 1, 2}, 0);
                    slab->setRotation(rk::Quat::euler(0, c.yaw, 0));
                }
            };
            make(c.sphereFirst);
            make(!c.sphereFirst);
        });
        w.steps(100);
        const Vec3 at = w.find("/Piece")->position();
        EXPECT_NEAR(at.y, 1.2f, 0.01f) << c.sphereFirst << " " << c.yaw;
        EXPECT_NEAR(at.x, 0.3f, 0.01f) << c.sphereFirst << " " << c.yaw;
        EXPECT_LT(w.get<rk::RigidBody>("/Piece")->velocity().length(), 0.05f) << c.sphereFirst << " " << c.yaw;
    }
}

// A kinematic piece held inside a carrier's body (gravel in a bed) does not
// push the carrier, but still pushes any other dynamic body.
TEST(PhysicsCargo, ARiderLeavesItsCarrierAloneButPushesOthers) {
    PhysicsScene w(
        [](rk::Scene& s) {
            auto* truck = rktest::box(s, "Truck", {0, 0, 0}, {2, 1, 4}, 1000);
            auto* held = ball(s, "Held", {0, 0, 1}, 0.4f, 5);
            held->setParent(truck, true);
            held->getComponent<rk::RigidBody>()->isKinematic = true;
            rktest::box(s, "Crate", {0, 0, 10}, {1, 1, 1}, 10);
        },
        {0, 0, 0});
    w.steps(20);
    EXPECT_EQ(w.get<rk::RigidBody>("/Truck")->velocity(), Vec3{});
    // Carried into the crate, the held piece shoves it.
    w.find("/Truck")->setPosition({0, 0, 8.3f});
    w.steps(5);
    EXPECT_GT(w.get<rk::RigidBody>("/Crate")->velocity().z, 0.1f);
}

// Pieces held in a bed are simulated together, yet each keeps what a body
// of its own has: its own trigger moments (with the carrier's own catcher
// too), line casts that name it, release on its own, and overlaps that
// follow it when the bed or the catcher moves within the truck.
TEST(PhysicsCargo, HeldPiecesKeepTheirOwnEventsCastsAndRelease) {
    contacts().clear();
    PhysicsScene w(
        [](rk::Scene& s) {
            auto* zone = rktest::box(s, "Zone", {0, 1, 10}, {4, 2, 2}, 0);
            zone->getComponent<rk::BoxCollider>()->isTrigger = true;
            logContacts(zone, "zone");
            auto* truck = rktest::box(s, "Truck", {0, 0, 0}, {2, 1, 4}, 1000);
            auto* catcher = s.createObject("Catcher", truck);
            catcher->setLocalPosition({0, 1, 0});
            auto* cc = catcher->addComponent<rk::BoxCollider>();
            cc->isTrigger = true;
            cc->size = {2, 1.2f, 3};
            logContacts(catcher, "catcher");
            auto* bed = s.createObject("Bed", truck);
            bed->setLocalPosition({0, 1, 0});
            for (int i = 0; i < 3; ++i) {
                auto* p = ball(s, "P" + std::to_string(i + 1), {-0.5f + 0.5f * float(i), 1, 0}, 0.2f, 5);
                p->setParent(bed, true);
                p->getComponent<rk::RigidBody>()->isKinematic = true;
                if (i == 1) logContacts(p, "p2");
            }
        },
        {0, 0, 0});
    w.steps(2);
    EXPECT_EQ(contactLines(), (Lines{"catcher enter P1", "catcher enter P2", "catcher enter P3", "p2 enter Catcher"}));
    contacts().clear();
    w.find("/Truck")->setPosition({0, 0, 10});
    w.steps(1);
    EXPECT_EQ(contactLines(), (Lines{"zone enter Truck", "zone enter P1", "zone enter P2", "zone enter P3", "p2 enter Zone"}));

    rk::RaycastHit hit;
    ASSERT_TRUE(rk::lineCast({0, 5, 10}, {0, -5, 10}, &hit));
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->gameObject()->name(), "P2");
    EXPECT_NEAR(hit.point.y, 1.2f, 0.01f);

    // Released, the middle piece is a body of its own at once: no moment
    // at the hand-over, and it alone leaves when it flies off.
    contacts().clear();
    auto* p2 = w.find("/Truck/Bed/P2");
    p2->setParent(nullptr, true);
    p2->getComponent<rk::RigidBody>()->setKinematic(false);
    w.steps(1);
    EXPECT_EQ(contactLines(), Lines{});
    p2->getComponent<rk::RigidBody>()->setVelocity({0, 20, 0});
    w.steps(10);
    EXPECT_EQ(contactLines(), (Lines{"catcher leave P2", "p2 leave Catcher", "zone leave P2", "p2 leave Zone"}));

    // The catcher moved within the truck leaves the other two behind; the
    // bed lifted carries them out of the zone.
    contacts().clear();
    w.find("/Truck/Catcher")->setLocalPosition({0, -3, 0});
    w.steps(1);
    EXPECT_EQ(contactLines(), (Lines{"catcher leave P1", "catcher leave P3"}));
    contacts().clear();
    w.find("/Truck/Bed")->setLocalPosition({0, 6, 0});
    w.steps(1);
    EXPECT_EQ(contactLines(), (Lines{"zone leave P1", "zone leave P3"}));
    EXPECT_EQ(w.get<rk::RigidBody>("/Truck")->velocity(), Vec3{});
}

// A sphere of radius 0.3 against a box trigger of half size 1 whose edges
// the default margin rounds (an inner box of half size 0.96 grown by 0.04):
// they overlap when the centre is within 0.34 of the inner box.
TEST(PhysicsCargo, SphereInBoxTriggerOverlapsWhereTheRoundedBoxIs) {
    struct Case {
        Vec3 centre;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, true},              // deep inside
        {{1.25f, 0, 0}, true},          // off a face by 0.29
        {{1.35f, 0, 0}, false},         // 0.39
        {{1.15f, 1.15f, 0}, true},      // off an edge by 0.27
        {{1.25f, 1.25f, 0}, false},     // 0.41
        {{1.12f, 1.12f, 1.12f}, true},  // off a corner by 0.28
        {{1.22f, 1.22f, 1.22f}, false}, // 0.45
    };
    for (auto& c : cases) {
        contacts().clear();
        PhysicsScene w(
            [&](rk::Scene& s) {
                auto* t = s.createObject("Zone");
                auto* bc = t->addComponent<rk::BoxCollider>();
                bc->size = {2, 2, 2};
                bc->isTrigger = true;
                logContacts(t, "zone");
                auto* p = ball(s, "Piece", {0, 0, -20}, 0.3f, 1);
                p->getComponent<rk::RigidBody>()->isKinematic = true;
            },
            {0, 0, 0});
        w.steps(1);
        w.find("/Piece")->setPosition(c.centre);
        w.steps(1);
        EXPECT_EQ(contactLines(), c.inside ? Lines{"zone enter Piece"} : Lines{})
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
}

}  // namespace
