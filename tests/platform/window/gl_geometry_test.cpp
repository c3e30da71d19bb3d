// The renderer's CPU-side data: primitive meshes (closed, outward-facing,
// sized like the default colliders), terrain grids, texture and sprite
// names.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/gl_mesh_data.h"
#include "platform/render/gl_sprite_data.h"
#include "platform/render/gl_texture_data.h"
#include "platform/render/mesh_detail.h"
#include "platform/render/render_components.h"

namespace {

using rk::Vec3;
using rk::gl::MeshData;

// Exercises the generated CPU-side data without opening a GL context. Each primitive kind goes
// through one parameterised test, which measures the mesh with a bounding box and then walks the
// index list triangle by triangle. Terrain is checked on a 3 x 3 grid small enough to work out by
// hand, and textures and sprites by their names and raw RGBA bytes. No state is shared between the
// tests.
struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

// The bounds start inverted, so the first vertex sets both ends. A mesh without vertices keeps
// them inverted, which gives a size of about -2e9 and fails any size comparison.
Extent extentOf(const MeshData& m) {
    Extent e;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        Vec3 p = m.position(i);
        e.lo = {std::min(e.lo.x, p.x), std::min(e.lo.y, p.y), std::min(e.lo.z, p.z)};
        e.hi = {std::max(e.hi.x, p.x), std::max(e.hi.y, p.y), std::max(e.hi.z, p.z)};
    }
    return e;
}

struct PrimitiveCase {
    rk::MeshKind kind;
    const char* name;
    Vec3 size;  // full extent per axis
};

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveCase> {};

// Every level of detail: the shadow pass culls faces turned from the light,
// which is only right for closed meshes facing outwards.
TEST_P(PrimitiveMesh, FacesPointOutwardAndSizeMatchesTheColliderAtEveryLevel) {
    const PrimitiveCase c = GetParam();
    size_t finer = 0;
    for (int level = 0; level < rk::gl::kPrimitiveLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const MeshData m = rk::gl::makePrimitive(c.kind, level);
        if (level > 0 && rk::gl::hasPrimitiveLevels(c.kind)) {
            EXPECT_LT(m.indices.size(), finer) << "coarser, fewer";
        }
        finer = m.indices.size();
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const Extent e = extentOf(m);
        EXPECT_NEAR(e.hi.x - e.lo.x, c.size.x, 1e-4f);
        EXPECT_NEAR(e.hi.y - e.lo.y, c.size.y, 1e-4f);
        EXPECT_NEAR(e.hi.z - e.lo.z, c.size.z, 1e-4f);
        EXPECT_NEAR(e.hi.y + e.lo.y, 0.0f, 1e-4f) << "centred";
        size_t checked = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.position(m.indices[t]), b = m.position(m.indices[t + 1]), d = m.position(m.indices[t + 2]);
            const Vec3 n = rk::cross(b - a, d - a);
            if (n.length() < 1e-6f) continue;  // the zero-area triangles at the poles
            ++checked;
            // The winding agrees with the stored normals, and (all shapes being
            // convex about the origin) points away from the centre.
            const Vec3 vn = m.normal(m.indices[t]) + m.normal(m.indices[t + 1]) + m.normal(m.indices[t + 2]);
            ASSERT_GT(rk::dot(n, vn), 0.0f) << c.name << " triangle " << t / 3;
            if (c.kind != rk::MeshKind::Plane) {
                const Vec3 centroid = (a + b + d) / 3.0f;
                ASSERT_GT(rk::dot(n, centroid), -1e-6f) << c.name << " triangle " << t / 3;
            }
        }
        EXPECT_GT(checked, 0u);
        for (size_t i = 0; i < m.vertexCount(); ++i) ASSERT_NEAR(m.normal(i).length(), 1.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveMesh,
                         ::testing::Values(PrimitiveCase{rk::MeshKind::Box, "box", {1, 1, 1}},
                                           PrimitiveCase{rk::MeshKind::Sphere, "sphere", {1, 1, 1}},
                                           PrimitiveCase{rk::MeshKind::Cylinder, "cylinder", {1, 1, 1}},
                                           PrimitiveCase{rk::MeshKind::Capsule, "capsule", {1, 2, 1}},
                                           PrimitiveCase{rk::MeshKind::Plane, "plane", {1, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shadow pass draws welded meshes: the same triangles over the same
// positions, so the depth map cannot change, with every shared corner once.
TEST(PrimitiveMesh, WeldingByPositionKeepsEveryTriangleWhereItWas) {
    struct Case {
        rk::MeshKind kind;
        int level;
        size_t vertices;  // after welding
    };
    // A box's 24 face vertices are its 8 corners; a 16-sided cylinder's
    // sides and cap rims share 2 rings of 16 points, plus the caps' centres
    // and the seam's closing points (a full turn's sine is not exactly 0, so
    // only exact copies merge: no position moves).
    for (const Case c : {Case{rk::MeshKind::Box, 0, 8}, Case{rk::MeshKind::Cylinder, 0, 36},
                         Case{rk::MeshKind::Cylinder, 3, 12}, Case{rk::MeshKind::Plane, 0, 4}}) {
        const MeshData m = rk::gl::makePrimitive(c.kind, c.level);
        const MeshData w = rk::gl::weldPositions(m);
        EXPECT_EQ(w.vertexCount(), c.vertices) << int(c.kind) << " level " << c.level;
        ASSERT_EQ(w.indices.size(), m.indices.size());
        for (size_t i = 0; i < m.indices.size(); ++i) {
            ASSERT_LT(w.indices[i], w.vertexCount());
            const Vec3 a = m.position(m.indices[i]), b = w.position(w.indices[i]);
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "index " << i;
        }
    }
    EXPECT_TRUE(rk::gl::weldPositions(MeshData{}).indices.empty());
}

TEST(TerrainMesh, HeightsScaleAndSpanTheSizeFromTheCorner) {
    // 3 x 3 samples, a single peak in the middle.
    std::vector<float> s = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    // Three samples a side make two cells, so the grid spacing is 20 / 2 = 10 in x and 10 / 2 = 5
    // in z, and a sample of 1 becomes height 5.
    const MeshData m = rk::gl::makeTerrain(s, 3, {20, 5, 10});
    ASSERT_EQ(m.vertexCount(), 9u);
    // Two by two cells, two triangles a cell, three indices a triangle: 24.
    EXPECT_EQ(m.indices.size(), 2u * 2u * 2u * 3u);
    // Vertex 4 is row 1, column 1 of the grid, which lands at (10, 5, 5).
    const Vec3 peak = m.position(4);
    EXPECT_FLOAT_EQ(peak.x, 10);
    EXPECT_FLOAT_EQ(peak.y, 5);
    EXPECT_FLOAT_EQ(peak.z, 5);
    EXPECT_FLOAT_EQ(m.position(8).x, 20);
    EXPECT_FLOAT_EQ(m.position(8).z, 10);
    EXPECT_NEAR(m.normal(4).y, 1.0f, 1e-5f) << "flat on the summit";
    // On the slope west of the peak the surface faces west (-x).
    EXPECT_LT(m.normal(3).x, -0.1f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.position(m.indices[t]), b = m.position(m.indices[t + 1]), c = m.position(m.indices[t + 2]);
        ASSERT_GT(rk::cross(b - a, c - a).y, 0.0f) << "faces up";
    }
}

TEST(TerrainMesh, GridShorterThanItsResolutionDrawsNothing) {
    // Eight samples cannot fill a 3 x 3 grid, which needs nine.
    EXPECT_TRUE(rk::gl::makeTerrain(std::vector<float>(8, 0.5f), 3, {10, 1, 10}).indices.empty());
    EXPECT_TRUE(rk::gl::makeTerrain({}, 0, {10, 1, 10}).indices.empty());
}

TEST(TextureNames, LayersAndUnknownNames) {
    EXPECT_EQ(rk::gl::textureLayer(""), 0);
    // The position in this list is the layer number, from tyre at 1 to road at 8, so reordering
    // the names changes what a layer shows.
    int layer = 1;
    for (const char* n : {"tyre", "track", "stripes", "checker", "gravel", "rock", "grass", "road"})
        EXPECT_EQ(rk::gl::textureLayer(n), layer++) << n;
    EXPECT_EQ(rk::gl::textureLayer("Tyre"), -1);
    EXPECT_EQ(rk::gl::textureLayer("marble"), -1);
    // Every named texture has content (not plain white) and full alpha.
    for (const auto& n : rk::gl::textureNames()) {
        auto px = rk::gl::makeTexture(n, 32);
        ASSERT_EQ(px.size(), 32u * 32u * 4u);
        int notWhite = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            // One channel below 250 is enough to count the pixel, so a strongly tinted texture
            // passes as well as a dark one.
            notWhite += px[i] < 250 || px[i + 1] < 250 || px[i + 2] < 250;
            ASSERT_EQ(px[i + 3], 255);
        }
        EXPECT_GT(notWhite, 32 * 32 / 4) << n;
    }
}

TEST(SpriteNames, ShapeFromTheWordsOfTheName) {
    // Several names hold more than one telling word: Joystick_Knob is a circle although stick_base
    // is a ring, so the order in which words are matched matters.
    const std::pair<const char*, const char*> cases[] = {
        {"SteeringWheel", "wheel"},  {"steer_ui", "wheel"},    {"Pedal_Accelerator", "pedal"},
        {"BrakePedal", "pedal"},     {"Joystick_Knob", "circle"}, {"stick_base", "ring"},
        {"LeftArrow", "arrow-left"}, {"next_btn", "arrow-right"}, {"Level_Locked", "lock"},
        {"star_full", "star"},       {"panel_bg", "panel"},     {"", "panel"},
    };
    for (auto [name, shape] : cases) EXPECT_EQ(rk::gl::spriteShape(name), shape) << name;
    const auto sp = rk::gl::makeSprite("knob", 16);
    ASSERT_EQ(sp.rgba.size(), 16u * 16u * 4u);
    // Pixel (8, 8) of a 16-wide image starts at byte 136 * 4, and the 3 picks its alpha.
    EXPECT_EQ(sp.rgba[(8 * 16 + 8) * 4 + 3], 255) << "solid centre";
    EXPECT_EQ(sp.rgba[3], 0) << "clear corner";
}

// The on-screen controls' icons: each name draws its own picture, with
// both covered and clear pixels, and none draws the same as another (a name
// falling through to a word rule would, e.g. "icon-brake" to the pedal).
TEST(SpriteNames, EveryControlIconDrawsItsOwnPicture) {
    const std::pair<const char*, const char*> icons[] = {
        {"icon-gas", "pedal"},         {"icon-brake", "brake"},   {"icon-handbrake", "handbrake"},
        {"icon-reverse", "reverse"},   {"icon-camera", "camera"}, {"icon-mirror", "mirror"},
        {"icon-pause", "pause"},       {"icon-lock", "lock"},     {"icon-left", "arrow-left"},
        {"icon-right", "arrow-right"}, {"wheel", "wheel"},
    };
    std::vector<std::vector<uint8_t>> seen;
    for (auto [name, shape] : icons) {
        EXPECT_EQ(rk::gl::spriteShape(name), shape) << name;
        const auto sp = rk::gl::makeSprite(name, 32);
        int covered = 0, clear = 0;
        for (size_t i = 3; i < sp.rgba.size(); i += 4) {
            covered += sp.rgba[i] > 200;
            clear += sp.rgba[i] < 50;
        }
        EXPECT_GT(covered, 32 * 32 / 12) << name;
        EXPECT_GT(clear, 32 * 32 / 12) << name;
        for (const auto& other : seen) EXPECT_NE(other, sp.rgba) << name << " draws like an earlier icon";
        seen.push_back(sp.rgba);
    }
}

TEST(SpriteFiles, PathsLeavingTheFolderAreNotRead) {
    rk::gl::SpritePixels px;
    std::string problem;
    EXPECT_FALSE(rk::gl::loadSpriteFile("../../etc/passwd", {"/tmp"}, px, problem));
    EXPECT_FALSE(rk::gl::loadSpriteFile("/etc/hostname", {"/tmp"}, px, problem));
    EXPECT_FALSE(rk::gl::loadSpriteFile("no_such_sprite_here", {"/tmp"}, px, problem));
    // The same string went through all three calls, so none of them may write to it: a name that
    // yields no file counts as a plain miss, not a problem to report.
    EXPECT_TRUE(problem.empty());
}

}  // namespace
