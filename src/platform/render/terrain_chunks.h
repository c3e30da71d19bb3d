// The terrain's grid cut into square chunks, so that a camera draws only
// the chunks in its view, nearest first (the software rasteriser's early
// depth test then skips hills hidden behind nearer ones), and leaves out
// the cells an opaque box covers: the ground under a road slab or a pad
// can never be seen, yet it was rasterised under every road.
// Pure CPU work on the terrain object's local grid (tests check it without
// a GL context); the indices refer to the vertices makeTerrain builds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace rk::gl {

class TerrainChunks {
public:
    static constexpr int kCellsPerChunk = 16;

    // The grid of `res` x `res` samples (0..1, row by row along z) spanning
    // size from the local origin; an unusable grid gives no chunks.
    void build(const std::vector<float>& samples, int res, Vec3 size);

    struct Chunk {
        Vec3 min, max;  // local bounds
        std::vector<uint32_t> indices;  // its drawn cells, two triangles each
    };
    const std::vector<Chunk>& chunks() const { return chunks_; }
    int cellsHidden() const { return hidden_; }

    // Leaves out the cells that one box covers: all four corners below its
    // top face, at least kEdgeMargin inside its sides, and no more than
    // kGapBelow under its bottom. Seen from above the top face such a cell
    // is hidden by it; through a gap that thin under the edge, the margin
    // leaves nothing to see. (Road slabs and pads lie a centimetre over the
    // flattened ground.) Each box is the world matrix of the unit box
    // centred on its origin, the terrain placed by `terrainWorld` (both
    // column-major). Returns whether the drawn cells changed.
    static constexpr float kEdgeMargin = 1.0f;   // metres
    static constexpr float kGapBelow = 0.02f;    // metres
    bool hideInside(const std::vector<const float*>& boxes, const float* terrainWorld);

    // The indices of the given chunks in that order, in one list.
    void gather(const std::vector<uint32_t>& order, std::vector<uint32_t>& out) const;

private:
    void rebuildIndices();
    int res_ = 0, chunksPerSide_ = 0;
    Vec3 size_;
    std::vector<float> heights_;      // metres, local
    std::vector<uint8_t> hiddenCell_;  // per cell, row by row along z
    int hidden_ = 0;
    std::vector<Chunk> chunks_;
};

}  // namespace rk::gl
