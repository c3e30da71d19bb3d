// Trigger and collision moments, their order, and line casts.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/physics_fixture.h"

using rk::Vec3;
using rktest::contactLines;
using rktest::contacts;
using rktest::logContacts;
using rktest::PhysicsScene;
using Lines = std::vector<std::string>;

namespace {

// These tests place boxes and triggers, run steps, and compare the calls their components received
// with an expected list. ContactLog components append to the list behind contacts(), which is
// shared by the whole process, so a test that reads it clears it first. The expected lists also
// fix the order of delivery, which follows the order in which objects were created. Line and ray
// casts, layer pairs, and changes of parent or trigger flag at run time are checked on similar
// scenes.
const Vec3 kNoGravity{0, 0, 0};

// Adds no RigidBody, so the trigger is static unless `parent` carries a body. `pos` is a world
// position even with a parent, because it is written after the parent is set.
rk::GameObject* trigger(rk::Scene& s, const std::string& name, Vec3 pos, Vec3 size, rk::GameObject* parent = nullptr) {
    auto* o = s.createObject(name, parent);
    o->setPosition(pos);
    auto* c = o->addComponent<rk::BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    return o;
}

// The mass of 1 is there because rktest::box adds a RigidBody only for a mass above 0; without it
// there would be no body to make kinematic.
rk::GameObject* kinematicBox(rk::Scene& s, const std::string& name, Vec3 pos) {
    auto* o = rktest::box(s, name, pos, {1, 1, 1}, 1);
    o->getComponent<rk::RigidBody>()->isKinematic = true;
    return o;
}

TEST(PhysicsTrigger, KinematicIntoStaticTriggerEntersOnceAndLeaves) {
    contacts().clear();
    PhysicsScene w([](rk::Scene& s) {
        logContacts(trigger(s, "Drop", {0, 0, 0}, {2, 2, 2}), "drop");
        logContacts(kinematicBox(s, "Gravel", {0, 0, -5}), "gravel");
    });
    auto* g = w.find("/Gravel");
    w.steps(3);
    EXPECT_TRUE(contacts().empty());
    g->setPosition({0, 0, 0});
    // Several steps inside the trigger, so an enter repeated in every step would lengthen the
    // list.
    w.steps(5);
    // Drop was created first and is told first. Each side names the other, and the same order
    // holds for the leave.
    EXPECT_EQ(contactLines(), (Lines{"drop enter Gravel", "gravel enter Drop"}));
    contacts().clear();
    g->setPosition({0, 0, -5});
    w.steps(2);
    EXPECT_EQ(contactLines(), (Lines{"drop leave Gravel", "gravel leave Drop"}));
}

TEST(PhysicsTrigger, BothSidesAreToldOnceForEachColliderPairInLoadOrder) {
    contacts().clear();
    PhysicsScene w([](rk::Scene& s) {
        // A kinematic bucket whose mouth (a trigger child) is lowered onto a
        // static rock: the mouth, the bucket's object and the rock hear of it.
        auto* bucket = kinematicBox(s, "Bucket", {0, 5, 0});
        // Placed 1 below the bucket's centre, an offset that it keeps when the bucket moves.
        auto* mouth = trigger(s, "Mouth", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, bucket);
        logContacts(bucket, "bucket");
        logContacts(mouth, "mouth");
        logContacts(rktest::box(s, "Rock", {0, 0, 0}, {1, 1, 1}, 0), "rock");
        // A truck of three colliders driven into a static zone: three pairs.
        auto* truck = kinematicBox(s, "Truck", {20, 0, 0});
        truck->getComponent<rk::BoxCollider>()->center = {0, 5, 0};  // stays out of the zone
        for (int i = 0; i < 3; ++i) {
            auto* part = s.createObject("Part" + std::to_string(i), truck);
            // The parts are 0.3 long and 0.4 apart, so they do not touch and give three separate
            // colliders on the truck's one body.
            part->setLocalPosition({0, 0, float(i) * 0.4f});
            part->addComponent<rk::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        }
        logContacts(trigger(s, "Zone", {30, 0, 0}, {3, 3, 3}), "zone");
        // Static against static, trigger against trigger: nothing.
        logContacts(trigger(s, "T1", {-20, 0, 0}, {2, 2, 2}), "t1");
        logContacts(trigger(s, "T2", {-20, 0, 0}, {2, 2, 2}), "t2");
        logContacts(rktest::box(s, "Post", {-20, 0, 0}, {1, 1, 1}, 0), "post");
    });
    w.steps(2);
    EXPECT_TRUE(contacts().empty());
    // This puts the mouth at y = 0.6 with its lower side at 0.35, inside the rock, whose top is at
    // 0.5. The bucket's own box ends at 1.1 and stays clear, so only the trigger pair is formed.
    w.find("/Bucket")->setPosition({0, 1.6f, 0});
    w.find("/Truck")->setPosition({30, 0, 0});
    w.steps(2);
    // The bucket hears of the rock through its child's collider, yet the rock is told once and is
    // given Mouth, the collider's object, not the body's. The zone likewise gets one call for each
    // part.
    EXPECT_EQ(contactLines(), (Lines{"bucket enter Rock", "mouth enter Rock", "rock enter Mouth", "zone enter Part0",
                                     "zone enter Part1", "zone enter Part2"}));
}

TEST(PhysicsTrigger, DeactivationForgetsTheOverlapWithoutLeave) {
    contacts().clear();
    PhysicsScene w(
        [](rk::Scene& s) {
            logContacts(trigger(s, "Bin", {0, 0, 0}, {3, 3, 3}), "bin");
            // With gravity off the dynamic rock stays put inside the bin, so only the activity
            // writes below can change the overlap.
            logContacts(rktest::box(s, "Rock", {0, 0, 0}, {1, 1, 1}, 1), "rock");
        },
        kNoGravity);
    auto* rock = w.find("/Rock");
    w.steps(2);
    EXPECT_EQ(contactLines(), (Lines{"bin enter Rock", "rock enter Bin"}));
    contacts().clear();
    rock->setActive(false);
    w.steps(3);
    EXPECT_TRUE(contacts().empty()) << "no leave for a hidden rock";
    rock->setActive(true);
    w.steps(1);
    // The overlap was forgotten, so coming back counts as new and both sides get a fresh enter.
    EXPECT_EQ(contactLines(), (Lines{"bin enter Rock", "rock enter Bin"}));
    // The log stores the step count at the time of the call. Equality with the current count shows
    // that the call came during the one step just run.
    EXPECT_EQ(contacts().back().step, w.engine.physicsStepCount()) << "at the end of the next step";
}

// Hides its target when A enters its trigger.
struct Hide : rk::Component {
    rk::GameObject* target = nullptr;
    void onTriggerEnter(const rk::ContactOther& o) override {
        // Reacts to A alone, so the test can tell calls already delivered from those still waiting
        // when the target goes inactive.
        if (o.gameObject->name() == "A") target->setActive(false);
    }
};

TEST(PhysicsTrigger, ACallbackThatHidesAnObjectDropsItsPendingCalls) {
    contacts().clear();
    PhysicsScene w([](rk::Scene& s) {
        auto* bin = trigger(s, "Bin", {0, 0, 0}, {3, 3, 3});
        auto* hide = bin->addComponent<Hide>();  // first receiver in load order
        logContacts(bin, "bin");
        logContacts(kinematicBox(s, "A", {0, 0, 0}), "a");
        // B overlaps the bin as well, so its enter falls in the same step as A's. The target is
        // set here because B does not exist when Hide is added.
        hide->target = kinematicBox(s, "B", {0, 0, 0.5f});
        logContacts(hide->target, "b");
    });
    w.steps(2);
    // By the time Hide runs, the calls for Bin and B are already due. Neither "bin enter B" nor "b
    // enter Bin" may appear, while the rest of A's pair is still delivered.
    EXPECT_EQ(contactLines(), (Lines{"bin enter A", "a enter Bin"}));
}

TEST(PhysicsCollision, EnterCarriesTheSpeedBeforeImpactThenStays) {
    contacts().clear();
    PhysicsScene w(
        [](rk::Scene& s) {
            logContacts(rktest::box(s, "Truck", {0, 0, -3}, {2, 2, 3}, 2000), "truck")->stays = true;
            logContacts(kinematicBox(s, "Parked", {0, 0, 2}), "parked")->stays = true;
        },
        kNoGravity);
    w.steps(1);
    // The truck's front is at z = -1.5 and the parked box begins at 1.5. At 6 * 0.02 = 0.12 a step
    // the gap of 3 takes 25 steps, which leaves a few of the 30 for stays.
    w.get<rk::RigidBody>("/Truck")->setVelocity({0, 0, 6});
    w.steps(30);
    // Fatal, because the entries are indexed below. Four means two hits and at least two stays.
    ASSERT_GE(contacts().size(), 4u);
    EXPECT_EQ(contacts()[0].who + " " + contacts()[0].what, "truck hit");
    EXPECT_EQ(contacts()[1].who + " " + contacts()[1].what, "parked hit");
    // The impact has already slowed the truck when the callback runs, so the speed has to be taken
    // before the solver acts.
    EXPECT_NEAR(contacts()[0].relativeSpeed, 6, 1e-4f);
    EXPECT_NEAR(contacts()[1].relativeSpeed, 6, 1e-4f);
    int hits = 0, stays = 0;
    for (auto& c : contacts()) (c.what == "hit" ? hits : stays)++;
    EXPECT_EQ(hits, 2);
    EXPECT_GT(stays, 0);
}

TEST(PhysicsCollision, ReportsTheOtherSideAndAContactPoint) {
    struct Probe : rk::Component {
        rk::Collision last;
        int n = 0;
        void onCollisionEnter(const rk::Collision& c) override {
            // Keeps a copy, since the test reads the collision after the steps have finished.
            last = c;
            ++n;
        }
    };
    PhysicsScene w([](rk::Scene& s) {
        auto* ground = rktest::box(s, "Ground", {0, -0.5f, 0}, {10, 1, 10}, 0);
        ground->setTag("street");
        auto* truck = s.createObject("Truck");
        truck->addComponent<rk::RigidBody>();
        // Mass 0 gives the box no body of its own, so its collider belongs to Truck's. The probe
        // sits on the collider's object and must be called there.
        auto* wheelBox = rktest::box(s, "Body", {0, 1, 0}, {1, 1, 1}, 0, truck);
        wheelBox->addComponent<Probe>();
    });
    w.steps(40);
    auto* p = w.find("/Truck/Body")->getComponent<Probe>();
    // The box falls 0.5 in about 16 steps and then rests; lasting contact must not count as a new
    // enter.
    ASSERT_EQ(p->n, 1);
    EXPECT_EQ(p->last.gameObject->tag(), "street");
    // The ground has no RigidBody, so only its object identifies it.
    EXPECT_EQ(p->last.body, nullptr);
    ASSERT_FALSE(p->last.contacts.empty());
    EXPECT_NEAR(p->last.contacts[0].point.y, 0, 0.05f);
    EXPECT_GT(p->last.contacts[0].normal.y, 0.9f) << "normal points towards the receiver";
}

TEST(PhysicsLineCast, FirstSolidHitNearestTheStart) {
    PhysicsScene w([](rk::Scene& s) {
        rktest::box(s, "Near", {0, 0, 5.5f}, {1, 1, 1}, 0);
        rktest::box(s, "Far", {0, 0, 8.5f}, {1, 1, 1}, 0);
        trigger(s, "Ghost", {0, 0, 2}, {2, 2, 2});
        auto* body = s.createObject("Body");
        body->setPosition({10, 0, 0});
        // Front and Back are added without mass and become two colliders of this one body, which
        // lets the third cast check that the hit names the right one.
        body->addComponent<rk::RigidBody>()->isKinematic = true;
        rktest::box(s, "Front", {10, 0, 3}, {1, 1, 1}, 0, body);
        rktest::box(s, "Back", {10, 0, 6}, {1, 1, 1}, 0, body);
    });
    rk::RaycastHit hit;
    // Near spans z = 5 to 6, hence a hit at 5 with the normal facing back to the start. Ghost lies
    // in the way from 1 to 3 but is a trigger.
    ASSERT_TRUE(rk::lineCast({0, 0, 0}, {0, 0, 10}, &hit));
    EXPECT_NEAR(hit.point.z, 5, 1e-4f);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Near");
    // Starting inside Near: Near is not reported, Far is.
    ASSERT_TRUE(rk::lineCast({0, 0, 5.5f}, {0, 0, 10}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Far");
    // The collider of a body with several: the one hit.
    ASSERT_TRUE(rk::lineCast({10, 0, 4.5f}, {10, 0, 10}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Back");
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-4f);
    EXPECT_FALSE(rk::lineCast({0, 0, 0}, {0, 0, 4}, &hit)) << "the trigger is ignored";
    EXPECT_TRUE(rk::raycast({0, 0, 0}, {0, 0, 1}, 6, &hit));
    // The face is at distance 5, so a length of 6 reaches it and 4 does not.
    EXPECT_FALSE(rk::raycast({0, 0, 0}, {0, 0, 1}, 4, &hit));
}

TEST(PhysicsLayers, LayersThatDoNotTouchPassThrough) {
    PhysicsScene w([](rk::Scene& s) {
        // Switches off one pair only. Ghost on layer 1 ignores the ground on layer 2, while Solid
        // on layer 0 still lands on it.
        rk::PhysicsWorld::of(s).setLayersCollide(1, 2, false);
        rktest::box(s, "Ground", {0, -0.5f, 0}, {10, 1, 10}, 0)->getComponent<rk::BoxCollider>()->layer = 2;
        rktest::box(s, "Ghost", {0, 2, 0}, {1, 1, 1}, 1)->getComponent<rk::BoxCollider>()->layer = 1;
        rktest::box(s, "Solid", {3, 2, 0}, {1, 1, 1}, 1)->getComponent<rk::BoxCollider>()->layer = 0;
    });
    w.steps(60);
    // Sixty steps of free fall cover about 7.2, so Ghost ends near -5.2, well under the ground.
    EXPECT_LT(w.find("/Ghost")->position().y, -2);
    EXPECT_NEAR(w.find("/Solid")->position().y, 0.5f, 0.05f);
}

}  // namespace

namespace {

TEST(PhysicsStructure, ReparentingHandsAColliderToAnotherBody) {
    PhysicsScene w(
        [](rk::Scene& s) {
            auto* a = s.createObject("A");
            a->addComponent<rk::RigidBody>()->mass = 10;
            rktest::box(s, "Arm", {0, 0, 0}, {1, 1, 1}, 0, a);
            rktest::box(s, "B", {10, 0, 0}, {1, 1, 1}, 10);
        },
        {0, 0, 0});
    auto* arm = w.find("/A/Arm");
    auto* a = w.get<rk::RigidBody>("/A");
    auto* b = w.find("/B");
    w.steps(1);
    a->setVelocity({0, 1, 0});
    b->getComponent<rk::RigidBody>()->setVelocity({0, 0, 2});
    // The arm keeps its world position, so it now belongs to B from 10 units away.
    arm->setParent(b);
    // Checked before any step: the collider must know its new body at once.
    EXPECT_EQ(arm->getComponent<rk::BoxCollider>()->attachedBody(), b->getComponent<rk::RigidBody>());
    w.steps(10);
    // Ten steps at B's speed of 2 give 0.4. Had the arm stayed with A, it would have moved up
    // along y instead.
    EXPECT_NEAR(arm->position().z, 0.4f, 1e-3f) << "rides with B now";
    EXPECT_NEAR(arm->position().x, 0, 1e-3f);
    EXPECT_NEAR(a->velocity().y, 1, 1e-5f) << "A keeps its velocity";
    rk::RaycastHit hit;
    // Casts straight down through the arm's new place, which shows that queries see the moved
    // collider too.
    ASSERT_TRUE(rk::lineCast({0, 5, 0.4f}, {0, -5, 0.4f}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), arm);
}

TEST(PhysicsStructure, ATriggerFlagWrittenAtRunTimeTakesEffect) {
    contacts().clear();
    PhysicsScene w([](rk::Scene& s) {
        logContacts(rktest::box(s, "Floor", {0, -0.5f, 0}, {10, 1, 10}, 0), "floor");
        rktest::box(s, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    });
    w.steps(20);
    EXPECT_NEAR(w.find("/Crate")->position().y, 0.5f, 0.02f);
    // A plain field write with no setter call, so the physics layer has to pick up the change by
    // itself in a later step.
    w.get<rk::BoxCollider>("/Floor")->isTrigger = true;
    w.steps(20);
    EXPECT_LT(w.find("/Crate")->position().y, 0);
    // Turning the solid contact into an overlap counts as a new trigger enter, and the floor is
    // told of it although the two were already touching.
    EXPECT_EQ(contactLines(), (Lines{"floor hit Crate", "floor enter Crate"}));
}

}  // namespace

// A fast body is swept along its step so that it cannot pass through a thin
// wall; the motion swept is the one relative to what it meets. Boxes riding
// in a cart at 20 m/s (the load of a truck) touch each other and the cart's
// back wall: they must ride along, not be stopped against each other while
// the cart moves on (that pressed the rear one through the back wall). A box
// thrown fast at the same thin wall from inside the moving cart still stops
// at it.
TEST(PhysicsCollision, SweptBodiesRideAlongInAFastCartAndStillStopAtItsThinWall) {
    struct Case {
        const char* what;
        float thrown;  // m/s backwards within the cart, for the rear box
    } cases[] = {{"riding along", 0}, {"thrown at the back wall", -60}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float speed = 20;
        PhysicsScene w(
            [&](rk::Scene& s) {
                auto* cart = s.createObject("Cart");
                cart->addComponent<rk::RigidBody>()->mass = 5000;
                rktest::box(s, "Floor", {0, -0.35f, 0}, {2, 0.1f, 4}, 0, cart);
                rktest::box(s, "Back", {0, 0.3f, -2}, {2, 1.2f, 0.1f}, 0, cart);
                rktest::box(s, "Rear", {0, 0, -1.65f}, {0.6f, 0.6f, 0.6f}, 60);
                rktest::box(s, "Front", {0, 0, -1.05f}, {0.6f, 0.6f, 0.6f}, 60);
            },
            kNoGravity);
        for (const char* name : {"/Cart", "/Rear", "/Front"})
            w.get<rk::RigidBody>(name)->setVelocity({0, 0, speed});
        w.get<rk::RigidBody>("/Rear")->setVelocity({0, 0, speed + c.thrown});
        auto* cart = w.find("/Cart");
        auto* rear = w.find("/Rear");
        float furthestBack = 0;  // of the rear box's middle, within the cart
        for (int i = 0; i < 50; ++i) {
            w.steps(1);
            furthestBack = std::min(furthestBack, rear->position().z - cart->position().z);
        }
        // The wall's inner face is at -1.95: the box's middle stays 0.3 in front of it.
        EXPECT_GT(furthestBack, -1.95f + 0.3f - 0.05f) << "the rear box got into or through the back wall";
        if (c.thrown == 0)
            EXPECT_NEAR(rear->position().z - cart->position().z, -1.65f, 0.02f) << "kept its place in the cart";
    }
}
