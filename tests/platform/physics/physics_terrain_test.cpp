// Heightfield terrain, meshes and the scene-file types of the physics
// components.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_fixture.h"
#include "platform/scene/registry.h"

using rk::Vec3;
using rktest::PhysicsScene;

namespace {

// Builds terrains, a mesh collider and a wheel component, then compares what they report with what
// the simulation does. addTerrain puts the land's low corner at `corner`, so it covers 100 by 80
// units from there along x and z, with sample values from 0 to 1 scaled by the height of 12. Some
// tests cast lines or drop boxes onto the surface in a scene. Others use a bare Terrain or
// WheelCollider without one, since samples and registered fields can be read on their own.
rk::Terrain* addTerrain(rk::Scene& s, const std::string& generator, Vec3 corner) {
    auto* o = s.createObject("Land");
    o->setPosition(corner);
    auto* t = o->addComponent<rk::Terrain>();
    t->generator = generator;
    t->size = {100, 12, 80};
    t->resolution = 33;
    return t;
}

TEST(PhysicsTerrain, HeightAtMatchesTheCollisionSurface) {
    for (const char* gen : {"hills", "hill", "ramp", "flat"}) {
        PhysicsScene w([&](rk::Scene& s) { addTerrain(s, gen, {-50, 3, -40}); });
        auto* t = w.get<rk::Terrain>("/Land");
        for (int i = 0; i < 40; ++i) {
            // The factors 37 and 53 scatter the points over the land instead of along a line. x
            // stays within -49.5 to 48.5 and z within -39.13 to 38.87, inside the edges at 50 and
            // 40, so each cast has ground under it.
            float x = -49.5f + float((i * 37) % 99), z = -39.5f + float((i * 53) % 79) + 0.37f;
            rk::RaycastHit hit;
            ASSERT_TRUE(rk::lineCast({x, 100, z}, {x, -100, z}, &hit)) << gen << " at " << x << ", " << z;
            // Both sides are world heights and include the corner's y of 3. Interpolating a cell
            // differently from the collision triangles would show here, between the samples.
            EXPECT_NEAR(hit.point.y, t->heightAt(x, z), 2e-3f) << gen << " at " << x << ", " << z;
            EXPECT_GT(hit.normal.y, 0.3f);
        }
        EXPECT_TRUE(t->problem().empty()) << t->problem();
    }
}

TEST(PhysicsTerrain, GeneratorsAndFlats) {
    PhysicsScene w([](rk::Scene& s) {
        auto* t = addTerrain(s, "hills", {0, 0, 0});
        t->flats = {50, 40, 10, 0.25f};
    });
    auto* t = w.get<rk::Terrain>("/Land");
    EXPECT_NEAR(t->heightAt(50, 40), 3, 1e-4f) << "flattened at 0.25 of the height scale";
    // About 7.07 from the point given in `flats`, so the level ground must extend around it and
    // not hold at a single sample.
    EXPECT_NEAR(t->heightAt(55, 45), 3, 1e-4f);
    float lo = 1e9f, hi = -1e9f;
    for (float v : t->samples()) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_GT(hi - lo, 0.5f) << "hills span most of the height scale";
    // Same seed, same land; another seed, other land.
    rk::Terrain a, b;
    a.seed = b.seed = 3;
    EXPECT_EQ(a.samples(), b.samples());
    // The samples were already read with the old seed, so this also fails if a cached result
    // outlives a settings change.
    b.seed = 4;
    EXPECT_NE(a.samples(), b.samples());
    // Ramp rises along +x.
    rk::Terrain r;
    r.generator = "ramp";
    r.resolution = 5;
    // Samples are stored row by row along x. With 5 to a row, index 4 ends the first row at the
    // high side, and 20 starts the last row at the low side.
    EXPECT_EQ(r.samples()[4], 1);
    EXPECT_EQ(r.samples()[20], 0);
}

// The samples are made again when what they are made from is written
// after a reading (the heights list and the flats here; the seed and the
// generator above).
TEST(PhysicsTerrain, ReadingsFollowHeightsAndFlatsWrittenAfterAReading) {
    rk::Terrain t;
    t.generator = "heights";
    t.resolution = 3;
    t.size = {2, 1, 2};
    t.heights = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(t.heightAt(1, 1), 0.5f);
    // The revision, which the renderer keys its mesh on, moves with the
    // samples and only with them.
    const uint64_t first = t.revision();
    EXPECT_EQ(t.revision(), first);
    t.heights[4] = 0.9f;
    const uint64_t raised = t.revision();
    EXPECT_NE(raised, first);
    EXPECT_FLOAT_EQ(t.heightAt(1, 1), 0.9f);
    EXPECT_EQ(t.revision(), raised);
    t.flats = {1, 1, 1, 0.25f};
    EXPECT_FLOAT_EQ(t.heightAt(1, 1), 0.25f);
    EXPECT_NE(t.revision(), raised);
    t.flats.clear();
    EXPECT_FLOAT_EQ(t.heightAt(1, 1), 0.9f);
    rk::Terrain other;  // the same settings: still its own revision
    other.generator = t.generator;
    other.resolution = t.resolution;
    other.size = t.size;
    other.heights = t.heights;
    EXPECT_NE(other.revision(), t.revision());
}

TEST(PhysicsTerrain, BadSettingsAreReportedNotFatal) {
    rk::Terrain t;
    t.generator = "heights";
    t.resolution = 3;
    t.heights = {0, 1, 0.5f};
    // A resolution of 3 needs 3 * 3 = 9 values and only three are given. The full size is still
    // returned, so callers can index it.
    EXPECT_EQ(t.samples().size(), 9u);
    EXPECT_NE(t.problem().find("heights: expected 9 values"), std::string::npos);
    t.generator = "volcano";
    // Called for its effect: problem() is read only after the samples have been asked for under
    // the new setting.
    t.samples();
    EXPECT_NE(t.problem().find("generator: unknown \"volcano\""), std::string::npos);
    t.generator = "flat";
    t.resolution = 100000;
    // The resolution is capped at 1025 a side, which keeps a mistyped value from asking for 10^10
    // samples.
    EXPECT_EQ(t.samples().size(), 1025u * 1025u);
}

TEST(PhysicsTerrain, ABodyRestsOnTheHillsideAndMeshesCollide) {
    PhysicsScene w([](rk::Scene& s) {
        addTerrain(s, "hill", {-50, 0, -40});
        rktest::box(s, "Crate", {0, 20, 0}, {1, 1, 1}, 5);
        auto* m = s.createObject("Slab");
        m->setPosition({30, 0, 0});
        auto* mc = m->addComponent<rk::MeshCollider>();
        mc->vertices = {-2, 1, -2, 2, 1, -2, 2, 1, 2, -2, 1, 2};
        // The winding makes the two good triangles face up, towards the falling box. There are
        // four vertices, so index 9 is out of range, and only that triangle may be lost.
        mc->triangles = {0, 2, 1, 0, 3, 2, 0, 1, 9};  // the last one is bad: skipped
        rktest::box(s, "OnSlab", {30, 3, 0}, {1, 1, 1}, 5);
    });
    w.steps(150);
    auto* t = w.get<rk::Terrain>("/Land");
    EXPECT_NEAR(w.find("/Crate")->position().y, t->heightAt(0, 0) + 0.5f, 0.05f);
    // The slab's surface is at y = 1 and half the box is 0.5.
    EXPECT_NEAR(w.find("/OnSlab")->position().y, 1.5f, 0.05f);
    bool logged = false;
    for (auto& e : w.engine.log.entries()) logged |= e.find("triangles: entries outside") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PhysicsTypes, EveryPhysicsComponentIsRegistered) {
    auto& reg = rk::Registry::instance();
    for (const char* name : {"RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "CylinderCollider",
                             "MeshCollider", "Terrain", "WheelCollider"})
        EXPECT_NE(reg.find(name), nullptr) << name;
    const rk::TypeInfo* wheel = reg.find("WheelCollider");
    ASSERT_NE(wheel, nullptr);
    // A nested friction curve: only the members given change.
    auto* f = wheel->field("forwardFriction");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, "record");
    rk::WheelCollider wc;
    rk::FieldContext ctx;
    // The record is given in part: two members are written, and asymptoteValue below must still
    // hold its default of 0.5.
    f->set(&wc, rk::json{{"extremumSlip", 2}, {"stiffness", 1.5}}, ctx);
    EXPECT_EQ(wc.forwardFriction.extremumSlip, 2);
    EXPECT_EQ(wc.forwardFriction.stiffness, 1.5f);
    EXPECT_EQ(wc.forwardFriction.asymptoteValue, 0.5f);
    try {
        f->set(&wc, rk::json{{"grip", 2}}, ctx);
        ADD_FAILURE() << "unknown member accepted";
    } catch (const rk::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown field \"grip\""), std::string::npos) << e.what();
    }
    // The rejected record must leave the value set before it in place.
    EXPECT_EQ(f->get(&wc)["stiffness"], 1.5f);
    EXPECT_NE(reg.find("BoxCollider")->field("isTrigger"), nullptr);
}

}  // namespace
