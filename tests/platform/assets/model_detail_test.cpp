// The far level of detail: hard-edged shapes keep their faces, fine detail
// melts, every index stays in range and the shape keeps its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/assets/model_detail.h"

namespace fs = std::filesystem;

namespace {

fs::path assetsDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path() / "assets"; }

void vertex(rk::ModelPart& p, float x, float y, float z, float nx, float ny, float nz) {
    p.vertices.insert(p.vertices.end(), {x, y, z, nx, ny, nz});
}

// A unit cube with flat faces; each face split into g x g quads.
rk::ModelPart cube(int g) {
    rk::ModelPart p;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const uint32_t base = uint32_t(p.vertexCount());
            for (int j = 0; j <= g; ++j)
                for (int i = 0; i <= g; ++i) {
                    float v[3];
                    v[axis] = 0.5f * side;
                    v[(axis + 1) % 3] = float(i) / float(g) - 0.5f;
                    v[(axis + 2) % 3] = float(j) / float(g) - 0.5f;
                    float n[3] = {0, 0, 0};
                    n[axis] = side;
                    vertex(p, v[0], v[1], v[2], n[0], n[1], n[2]);
                }
            for (int j = 0; j < g; ++j)
                for (int i = 0; i < g; ++i) {
                    const uint32_t a = base + uint32_t(j * (g + 1) + i), b = a + 1, c = a + uint32_t(g + 1), d = c + 1;
                    p.indices.insert(p.indices.end(), {a, b, d, a, d, c});
                }
        }
    return p;
}

void expectSound(const rk::ModelPart& p) {
    ASSERT_EQ(p.indices.size() % 3, 0u);
    for (uint32_t i : p.indices) ASSERT_LT(i, p.vertexCount());
    for (size_t t = 0; t < p.indices.size(); t += 3)
        EXPECT_TRUE(p.indices[t] != p.indices[t + 1] && p.indices[t + 1] != p.indices[t + 2] &&
                    p.indices[t] != p.indices[t + 2]);
}

float extent(const rk::ModelPart& p, int axis) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < p.vertexCount(); ++i) {
        lo = std::min(lo, p.vertices[i * rk::ModelPart::kStride + size_t(axis)]);
        hi = std::max(hi, p.vertices[i * rk::ModelPart::kStride + size_t(axis)]);
    }
    return hi - lo;
}

}  // namespace

TEST(ModelDetail, CoarseCellsMeltFineFacesButKeepTheShape) {
    struct Case {
        int grid;
        float cell;
        size_t maxTriangles;  // after
    };
    // A plain cube keeps all 12 triangles (its corners face three ways and
    // never merge); a finely split one comes down to a few per face.
    for (const Case c : {Case{1, 0.09f, 12}, Case{20, 0.09f, 6 * 2 * 12 * 12}, Case{20, 0.3f, 6 * 2 * 4 * 4}}) {
        const rk::ModelPart before = cube(c.grid);
        const rk::ModelPart after = rk::lowDetailPart(before, c.cell);
        expectSound(after);
        EXPECT_LE(after.indices.size() / 3, c.maxTriangles) << c.grid << " " << c.cell;
        if (c.grid == 1) {
            EXPECT_EQ(after.indices.size(), before.indices.size());
        }
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(extent(after, axis), 1.0f, 2 * c.cell) << axis;
        EXPECT_EQ(rk::lowDetailPart(before, c.cell).vertices, after.vertices) << "the same every run";
    }
    EXPECT_EQ(rk::lowDetailPart(cube(3), 0).indices, cube(3).indices) << "no cell: unchanged";
}

TEST(ModelDetail, ShippedMachinesDrawFarWithFewerTrianglesAtEachLevel) {
    for (const char* file : {"models/tipper_truck.glb", "models/excavator.glb", "models/mobile_crane.glb",
                             "models/drill_rig.glb", "models/road_roller.glb", "models/helicopter.glb"}) {
        std::string error;
        auto m = rk::loadModelFile(assetsDir(), file, error);
        ASSERT_NE(m, nullptr) << error;
        size_t full = 0, far = 0, farther = 0;
        for (const rk::ModelNode& n : m->nodes)
            for (const rk::ModelPart& p : n.parts) {
                const rk::ModelPart one = rk::lowDetailPart(p, rk::lowDetailCell(n, 1));
                const rk::ModelPart two = rk::lowDetailPart(p, rk::lowDetailCell(n, 2));
                expectSound(one);
                expectSound(two);
                full += p.indices.size() / 3;
                far += one.indices.size() / 3;
                farther += two.indices.size() / 3;
            }
        EXPECT_LT(far * 10, full * 6) << file << ": " << full << " -> " << far;
        EXPECT_LT(farther, far) << file << ": " << far << " -> " << farther;
        EXPECT_GT(farther, 0u) << file;
    }
}
