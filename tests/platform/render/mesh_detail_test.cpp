// Choosing a level of detail: the coarsest mesh whose outline stays within
// half a pixel, model parts by distance, and a margin at every switching
// point so that an item hovering on it does not flicker between levels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/mesh_detail.h"
#include "platform/render/render_components.h"

namespace {

using rk::MeshKind;
using rk::gl::DetailMemory;
using rk::gl::kPrimitiveLevels;
using rk::gl::modelLevel;
using rk::gl::primitiveLevel;

// The radius (pixels) below which level `l` keeps its outline within limits.
float boundary(int l) {
    return rk::gl::kOutlineErrorPx / (1.0f - std::cos(3.14159265f / float(rk::gl::kPrimitiveSegments[l])));
}

}  // namespace

TEST(MeshDetail, RoundPrimitivesTakeTheCoarsestLevelThatKeepsTheirOutline) {
    struct Case {
        MeshKind kind;
        float radiusPx;
        int previous;
        int level;
    };
    const Case cases[] = {
        {MeshKind::Cylinder, 40, -1, 0},   // large: every segment
        {MeshKind::Cylinder, 10, -1, 1},   // 12 segments stray 0.34 px
        {MeshKind::Sphere, 5, -1, 2},
        {MeshKind::Capsule, 1, -1, 3},     // a speck
        {MeshKind::Sphere, 0, -1, 3},
        {MeshKind::Box, 1, -1, 0},         // no coarser box
        {MeshKind::Plane, 0.1f, -1, 0},
        {MeshKind::Cylinder, NAN, 2, 0},   // unknown size: the finest
        {MeshKind::Cylinder, 10, 7, 1},    // a level that does not exist is ignored
        {MeshKind::Cylinder, 1, 0, 3},     // far at once: straight to the coarsest
        {MeshKind::Cylinder, 40, 3, 0},    // and back
        // Near a boundary the last level holds.
        {MeshKind::Cylinder, boundary(1) * 0.95f, 0, 0},
        {MeshKind::Cylinder, boundary(1) * 0.75f, 0, 1},
        {MeshKind::Cylinder, boundary(1) * 1.1f, 1, 1},
        {MeshKind::Cylinder, boundary(1) * 1.3f, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(primitiveLevel(c.kind, c.radiusPx, c.previous), c.level)
            << "kind " << int(c.kind) << " radius " << c.radiusPx << " previous " << c.previous;
    // The shadow pass allows a whole texel.
    EXPECT_EQ(primitiveLevel(MeshKind::Cylinder, 10, -1, rk::gl::kShadowOutlineErrorPx), 2);
    EXPECT_EQ(primitiveLevel(MeshKind::Cylinder, 10, -1, 0), 0) << "no error allowed: the finest";
}

TEST(MeshDetail, AnItemHoveringAtASwitchingPointChangesLevelAtMostOnce) {
    // A machine idling at the boundary distance wobbles its size by a few
    // per cent from frame to frame.
    for (int l = 1; l < kPrimitiveLevels; ++l) {
        int level = -1, changes = 0;
        for (int frame = 0; frame < 200; ++frame) {
            const float r = boundary(l) * (frame % 2 ? 1.08f : 0.92f);
            const int next = primitiveLevel(MeshKind::Sphere, r, level);
            if (level >= 0 && next != level) ++changes;
            level = next;
        }
        EXPECT_LE(changes, 1) << "boundary of level " << l;
    }
    for (float d : rk::gl::kModelDistances) {
        if (d <= 0) continue;
        int level = -1, changes = 0;
        for (int frame = 0; frame < 200; ++frame) {
            const int next = modelLevel(d * (frame % 2 ? 1.04f : 0.96f), level);
            if (level >= 0 && next != level) ++changes;
            level = next;
        }
        EXPECT_LE(changes, 1) << "model boundary at " << d << " m";
    }
}

TEST(MeshDetail, ModelPartsSwitchByDistanceWithAMargin) {
    struct Case {
        float distance;
        int previous;
        int level;
    };
    const Case cases[] = {
        {10, -1, 0}, {59, -1, 0}, {61, -1, 1}, {119, -1, 1}, {121, -1, 2}, {500, -1, 2},
        {64, 0, 0},   // just past 60 m: still full
        {70, 0, 1},
        {57, 1, 1},   // just inside: still far
        {50, 1, 0},
        {300, 0, 2},  // jumps straight to the coarsest
        {-1, 2, 0},   {NAN, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelLevel(c.distance, c.previous), c.level) << c.distance << " m from level " << c.previous;
}

TEST(MeshDetail, MemoryKeepsWhatIsDrawnAndForgetsWhatLeftTheView) {
    DetailMemory m;
    int kept = 0, gone = 0;
    EXPECT_EQ(m.previous(&kept), -1);
    m.remember(&kept, 2);
    m.remember(&gone, 1);
    EXPECT_EQ(m.previous(&kept), 2);
    EXPECT_EQ(m.previous(&gone), 1);
    for (int f = 0; f < 400; ++f) {
        m.remember(&kept, 3);
        m.endFrame(120);
    }
    EXPECT_EQ(m.previous(&kept), 3);
    EXPECT_EQ(m.previous(&gone), -1);
    EXPECT_EQ(m.size(), 1u);
}
