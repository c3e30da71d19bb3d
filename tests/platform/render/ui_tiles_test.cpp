// Which tiles of the UI's layer are drawn again and which are laid over.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/render/ui_tiles.h"

namespace {

using rk::gl::TileRect;
using rk::gl::UiTiles;
constexpr int T = UiTiles::kTile;

struct Tri {
    float x0, y0, x1, y1;
    uint64_t hash;
    int clip[4] = {0, 0, 100000, 100000};
};

void frame(UiTiles& t, const std::vector<Tri>& tris, int w = 10 * T, int h = 6 * T) {
    t.begin(w, h);
    for (const Tri& s : tris) t.add(s.x0, s.y0, s.x1, s.y1, s.clip[0], s.clip[1], s.clip[2], s.clip[3], s.hash);
    t.finish();
}

// Tiles (column, row) the rectangles cover, each exactly once.
std::set<std::pair<int, int>> tilesOf(const std::vector<TileRect>& rects) {
    std::set<std::pair<int, int>> out;
    for (const TileRect& r : rects)
        for (int y = r.y; y < r.y + r.h; y += T)
            for (int x = r.x; x < r.x + r.w; x += T) EXPECT_TRUE(out.insert({x / T, y / T}).second) << "covered twice";
    return out;
}

using Tiles = std::set<std::pair<int, int>>;

TEST(UiTiles, OnlyTilesWhoseTrianglesChangedAreDrawnAgain) {
    constexpr float f = float(T);
    const Tri a{0.2f * f, 0.2f * f, 1.3f * f, 0.6f * f, 1};   // tiles (0,0), (1,0)
    const Tri b{6.2f * f, 3.1f * f, 6.5f * f, 3.4f * f, 2};   // tile (6,3)
    const Tri c{2 * f, 2 * f, 2 * f + 0.4f, 2 * f + 0.4f, 3};  // a sliver in tile (2,2)
    struct Case {
        const char* what;
        std::vector<Tri> next;
        Tiles dirty, used;
    };
    const Tri aMoved{a.x0 + 3 * f, a.y0, a.x1 + 3 * f, a.y1, 1};
    Tri aRecoloured = a;
    aRecoloured.hash = 9;
    Tri bClipped = b;  // the same triangle, clipped away
    bClipped.clip[0] = 0;
    bClipped.clip[2] = 5 * T;
    const std::vector<Case> cases = {
        {"nothing changed", {a, b, c}, {}, {{0, 0}, {1, 0}, {6, 3}, {2, 2}}},
        {"moved: where it was and where it is", {aMoved, b, c}, {{0, 0}, {1, 0}, {3, 0}, {4, 0}},
         {{3, 0}, {4, 0}, {6, 3}, {2, 2}}},
        {"recoloured", {aRecoloured, b, c}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {6, 3}, {2, 2}}},
        {"removed: its tiles are cleared", {a, c}, {{6, 3}}, {{0, 0}, {1, 0}, {2, 2}}},
        {"clipped away", {a, bClipped, c}, {{6, 3}}, {{0, 0}, {1, 0}, {2, 2}}},
    };
    for (const Case& k : cases) {
        UiTiles t;
        frame(t, {a, b, c});
        EXPECT_EQ(t.dirtyTiles(), t.columns() * t.rows()) << "the first frame draws every tile";
        frame(t, k.next);
        const Tiles dirty = tilesOf(t.dirty()), used = tilesOf(t.used());
        EXPECT_EQ(dirty, k.dirty) << k.what;
        EXPECT_EQ(used, k.used) << k.what;
        EXPECT_EQ(t.dirtyTiles(), int(dirty.size())) << k.what;
    }
}

TEST(UiTiles, OrderWithinATileMattersAndANewSizeRedrawsEverything) {
    constexpr float f = float(T);
    const Tri a{0.2f * f, 0.2f * f, 0.6f * f, 0.6f * f, 1}, b{0.3f * f, 0.3f * f, 0.8f * f, 0.8f * f, 2};  // tile (0,0)
    UiTiles t;
    frame(t, {a, b});
    frame(t, {b, a});
    EXPECT_EQ(tilesOf(t.dirty()), (Tiles{{0, 0}})) << "blending order changed the tile";
    frame(t, {b, a});
    EXPECT_TRUE(t.dirty().empty());
    frame(t, {b, a}, 12 * T + 7, 6 * T);
    EXPECT_EQ(t.dirtyTiles(), 13 * 6);
    // The last column is cut at the screen's edge.
    int widest = 0;
    for (const TileRect& r : t.dirty()) widest = std::max(widest, r.x + r.w);
    EXPECT_EQ(widest, 12 * T + 7);
    t.invalidate();
    frame(t, {b, a}, 12 * T + 7, 6 * T);
    EXPECT_EQ(t.dirtyTiles(), 13 * 6) << "after the layer's pixels were lost";
}

TEST(UiTiles, RectanglesCoverExactlyTheFlaggedTiles) {
    // An L, a ring and a lone tile: runs merge down only with equal spans.
    Tiles want;
    std::vector<Tri> tris;
    auto tile = [&](int cx, int cy) {
        want.insert({cx, cy});
        const float x = float(cx * T) + 0.25f * T, y = float(cy * T) + 0.25f * T;
        tris.push_back({x, y, x + 0.25f * T, y + 0.25f * T, uint64_t(cx * 100 + cy)});
    };
    for (int y = 0; y < 4; ++y) tile(0, y);
    for (int x = 1; x < 4; ++x) tile(x, 3);
    for (int x = 5; x < 9; ++x) {
        tile(x, 0);
        tile(x, 2);
    }
    tile(5, 1);
    tile(8, 1);
    tile(9, 5);
    UiTiles t;
    frame(t, tris);
    EXPECT_EQ(tilesOf(t.used()), want);
    EXPECT_EQ(t.usedTiles(), int(want.size()));
    EXPECT_LE(t.used().size(), 8u) << "runs are merged";
}

}  // namespace
