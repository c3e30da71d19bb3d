// Terrain chunks: every cell of the grid drawn once, as makeTerrain winds
// it; cells under a box lying on the ground left out, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_mesh_data.h"
#include "platform/render/terrain_chunks.h"

namespace {

using rk::Vec3;
using rk::gl::TerrainChunks;

std::multiset<std::array<uint32_t, 3>> triangles(const std::vector<uint32_t>& idx) {
    std::multiset<std::array<uint32_t, 3>> out;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) out.insert({idx[i], idx[i + 1], idx[i + 2]});
    return out;
}

std::vector<uint32_t> allChunks(const TerrainChunks& t) {
    std::vector<uint32_t> order(t.chunks().size()), out;
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    t.gather(order, out);
    return out;
}

// A grid of 41 x 41 samples over 100 x 100 m (2.5 m cells, three chunks a
// side, the last one short), with a hill in one corner.
struct Grid {
    static constexpr int kRes = 41;
    Vec3 size{100, 20, 100};
    std::vector<float> samples;
    Grid() {
        samples.resize(size_t(kRes) * kRes);
        for (int j = 0; j < kRes; ++j)
            for (int i = 0; i < kRes; ++i)
                samples[size_t(j * kRes + i)] = (i > 30 && j > 30) ? 0.5f : 0.0f;
    }
};

TEST(TerrainChunks, DrawEveryCellOnceAsTheTerrainMeshWindsItAndBoundTheirHeights) {
    Grid g;
    TerrainChunks t;
    t.build(g.samples, Grid::kRes, g.size);
    ASSERT_EQ(t.chunks().size(), 9u);
    const rk::gl::MeshData mesh = rk::gl::makeTerrain(g.samples, Grid::kRes, g.size);
    EXPECT_EQ(triangles(allChunks(t)), triangles(mesh.indices));
    for (const auto& c : t.chunks())
        for (uint32_t v : c.indices) {
            const Vec3 p = mesh.position(v);
            ASSERT_TRUE(p.x >= c.min.x && p.x <= c.max.x && p.y >= c.min.y && p.y <= c.max.y && p.z >= c.min.z &&
                        p.z <= c.max.z);
        }
    EXPECT_FLOAT_EQ(t.chunks().back().max.y, 10.0f) << "the hill's chunk reaches its top";

    t.build(std::vector<float>(10, 0.0f), 4, g.size);
    EXPECT_TRUE(t.chunks().empty()) << "fewer samples than the grid needs";
}

struct CoverCase {
    const char* name;
    Vec3 centre, scale;  // the box, world; the terrain stands at (-50, 0, -50)
    float yaw;
    int hidden;          // cells left out
};

class TerrainCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(TerrainCover, LeavesOutOnlyCellsTheBoxCovers) {
    const CoverCase& c = GetParam();
    Grid g;
    TerrainChunks t;
    t.build(g.samples, Grid::kRes, g.size);
    const glm::mat4 terrain = glm::translate(glm::mat4(1), glm::vec3(-50, 0, -50));
    glm::mat4 box = glm::translate(glm::mat4(1), glm::vec3(c.centre.x, c.centre.y, c.centre.z));
    box = glm::rotate(box, glm::radians(c.yaw), glm::vec3(0, 1, 0));
    box = glm::scale(box, glm::vec3(c.scale.x, c.scale.y, c.scale.z));
    const bool changed = t.hideInside({glm::value_ptr(box)}, glm::value_ptr(terrain));
    EXPECT_EQ(t.cellsHidden(), c.hidden);
    EXPECT_EQ(changed, c.hidden > 0);
    const size_t cells = size_t(Grid::kRes - 1) * (Grid::kRes - 1);
    EXPECT_EQ(allChunks(t).size(), (cells - size_t(c.hidden)) * 6);
    // Taken away again, every cell comes back.
    EXPECT_EQ(t.hideInside({}, glm::value_ptr(terrain)), c.hidden > 0);
    EXPECT_EQ(t.cellsHidden(), 0);
}

// A 12.2 x 12.2 m slab on the flat ground from x, z = -6.1 to 6.1 (cells of 2.5 m
// from -50): 1 m inside its sides lies -5.1 to 5.1, which holds the cells
// from -5 to 5 (grid lines at -5, -2.5, 0, 2.5, 5): 4 x 4 cells.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TerrainCover,
    ::testing::Values(CoverCase{"SlabACentimetreOverTheGround", {0, 0.03f, 0}, {12.2f, 0.04f, 12.2f}, 0, 16},
                      CoverCase{"SlabSunkIntoTheGround", {0, 0, 0}, {12.2f, 0.04f, 12.2f}, 0, 16},
                      CoverCase{"TurnedAQuarter", {0, 0.03f, 0}, {12.2f, 0.04f, 12.2f}, 90, 16},
                      CoverCase{"LongRoadAlongZ", {0, 0.03f, 0}, {7.2f, 0.04f, 40.2f}, 0, 2 * 14},
                      CoverCase{"FloatingOverTheGround", {0, 0.5f, 0}, {12.2f, 0.04f, 12.2f}, 0, 0},
                      CoverCase{"GroundAboveItsTop", {0, -0.1f, 0}, {12.2f, 0.04f, 12.2f}, 0, 0},
                      CoverCase{"TooNarrowForACellWithItsMargin", {0, 0.03f, 0}, {4, 0.04f, 40}, 0, 0},
                      CoverCase{"TurnedSoNoCellFitsInside", {0, 0.03f, 0}, {4.5f, 0.04f, 40}, 45, 0},
                      CoverCase{"OffTheTerrain", {200, 0.03f, 0}, {12.2f, 0.04f, 12.2f}, 0, 0},
                      CoverCase{"OverTheHillItsGroundIsAbove", {40, 0.03f, 40}, {12.2f, 0.04f, 12.2f}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
