// Which parts of the screen the UI's triangles changed since the last frame.
// The screen is cut into square tiles; every triangle folds a hash of its
// vertices, texture and clip rectangle into each tile its bounding box
// (within the clip) touches, in draw order. A tile whose hash differs from
// the last frame's must be drawn again; a tile no triangle touches holds
// nothing. No GL here, so the bookkeeping is tested headless.
#pragma once

#include <cstdint>
#include <vector>

namespace rk::gl {

struct TileRect {  // pixels, top-left origin, y down; [x, x + w) x [y, y + h)
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TileRect&) const = default;
};

class UiTiles {
public:
    static constexpr int kTile = 16;

    // Starts a frame of w x h pixels. A new size makes every tile dirty.
    void begin(int w, int h);
    // A triangle's bounding box in pixels and the integer clip rectangle it
    // is drawn under (x0 <= x < x1, y0 <= y < y1), with its hash.
    void add(float minX, float minY, float maxX, float maxY, int clipX0, int clipY0, int clipX1, int clipY1,
             uint64_t hash);
    // Ends the frame: compares with the last one.
    void finish();
    // The next frame draws every tile again (the layer's pixels were lost).
    void invalidate() { prev_.clear(); }

    // Tiles whose content changed (drawn, or emptied), merged into
    // rectangles and clipped to the screen.
    const std::vector<TileRect>& dirty() const { return dirty_; }
    // Tiles holding anything, merged the same way.
    const std::vector<TileRect>& used() const { return used_; }
    int dirtyTiles() const { return dirtyCount_; }
    int usedTiles() const { return usedCount_; }
    int columns() const { return cols_; }
    int rows() const { return rows_; }

    // Mixes 64-bit words into a running hash (order matters).
    static uint64_t mix(uint64_t h, uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 29);
    }

private:
    void merge(const std::vector<uint8_t>& flags, std::vector<TileRect>& out) const;
    int w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
    std::vector<uint64_t> cur_, prev_;
    std::vector<uint8_t> curUsed_, prevUsed_;
    std::vector<TileRect> dirty_, used_;
    int dirtyCount_ = 0, usedCount_ = 0;
};

}  // namespace rk::gl
