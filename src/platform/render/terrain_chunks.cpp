#include "platform/render/terrain_chunks.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace rk::gl {

void TerrainChunks::build(const std::vector<float>& samples, int res, Vec3 size) {
    chunks_.clear();
    heights_.clear();
    hiddenCell_.clear();
    hidden_ = 0;
    res_ = 0;
    if (res < 2 || samples.size() < size_t(res) * size_t(res)) return;
    res_ = res;
    size_ = size;
    heights_.resize(size_t(res) * size_t(res));
    for (size_t i = 0; i < heights_.size(); ++i) heights_[i] = samples[i] * size.y;
    const int cells = res - 1;
    chunksPerSide_ = (cells + kCellsPerChunk - 1) / kCellsPerChunk;
    hiddenCell_.assign(size_t(cells) * size_t(cells), 0);
    chunks_.resize(size_t(chunksPerSide_) * size_t(chunksPerSide_));
    const float dx = size.x / float(cells), dz = size.z / float(cells);
    for (int cj = 0; cj < chunksPerSide_; ++cj)
        for (int ci = 0; ci < chunksPerSide_; ++ci) {
            Chunk& c = chunks_[size_t(cj * chunksPerSide_ + ci)];
            const int i0 = ci * kCellsPerChunk, i1 = std::min(cells, i0 + kCellsPerChunk);
            const int j0 = cj * kCellsPerChunk, j1 = std::min(cells, j0 + kCellsPerChunk);
            float lo = heights_[size_t(j0 * res + i0)], hi = lo;
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    lo = std::min(lo, heights_[size_t(j * res + i)]);
                    hi = std::max(hi, heights_[size_t(j * res + i)]);
                }
            c.min = {float(i0) * dx, lo, float(j0) * dz};
            c.max = {float(i1) * dx, hi, float(j1) * dz};
        }
    rebuildIndices();
}

void TerrainChunks::rebuildIndices() {
    const int cells = res_ - 1;
    hidden_ = 0;
    for (int cj = 0; cj < chunksPerSide_; ++cj)
        for (int ci = 0; ci < chunksPerSide_; ++ci) {
            Chunk& c = chunks_[size_t(cj * chunksPerSide_ + ci)];
            c.indices.clear();
            const int i0 = ci * kCellsPerChunk, i1 = std::min(cells, i0 + kCellsPerChunk);
            const int j0 = cj * kCellsPerChunk, j1 = std::min(cells, j0 + kCellsPerChunk);
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i < i1; ++i) {
                    if (hiddenCell_[size_t(j * cells + i)]) {
                        ++hidden_;
                        continue;
                    }
                    // The winding makeTerrain gives its grid.
                    const uint32_t a = uint32_t(j * res_ + i), b = a + 1, cc = a + uint32_t(res_), d = cc + 1;
                    c.indices.insert(c.indices.end(), {a, cc, b, b, cc, d});
                }
        }
}

bool TerrainChunks::hideInside(const std::vector<const float*>& boxes, const float* terrainWorld) {
    if (res_ < 2) return false;
    const int cells = res_ - 1;
    const float dx = size_.x / float(cells), dz = size_.z / float(cells);
    std::vector<uint8_t> hidden(hiddenCell_.size(), 0);
    const glm::mat4 toWorld = glm::make_mat4(terrainWorld);
    const glm::mat4 toLocal = glm::inverse(toWorld);
    std::vector<uint8_t> inside;
    for (const float* m : boxes) {
        const glm::mat4 box = glm::make_mat4(m);
        // The box's corners on the terrain's grid bound the cells to test.
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 corner(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f, 1.0f);
            const glm::vec4 p = toLocal * (box * corner);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            z0 = std::min(z0, p.z);
            z1 = std::max(z1, p.z);
        }
        const int i0 = std::max(0, int(std::ceil(x0 / dx))), i1 = std::min(res_ - 1, int(std::floor(x1 / dx)));
        const int j0 = std::max(0, int(std::ceil(z0 / dz))), j1 = std::min(res_ - 1, int(std::floor(z1 / dz)));
        if (i1 <= i0 || j1 <= j0) continue;  // not one whole cell under it
        const glm::mat4 gridToBox = glm::inverse(box) * toWorld;
        // The box's sides in metres; a corner's distances are measured in
        // them.
        const float sx = glm::length(glm::vec3(box[0])), sy = glm::length(glm::vec3(box[1]));
        const float sz = glm::length(glm::vec3(box[2]));
        const int w = i1 - i0 + 1;
        inside.assign(size_t(w) * size_t(j1 - j0 + 1), 0);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const glm::vec4 q = gridToBox * glm::vec4(float(i) * dx, heights_[size_t(j * res_ + i)], float(j) * dz, 1);
                inside[size_t((j - j0) * w + (i - i0))] = (0.5f - std::fabs(q.x)) * sx >= kEdgeMargin &&
                                                          (0.5f - std::fabs(q.z)) * sz >= kEdgeMargin &&
                                                          q.y <= 0.5f && (q.y + 0.5f) * sy >= -kGapBelow;
            }
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) {
                const size_t v = size_t((j - j0) * w + (i - i0));
                if (inside[v] && inside[v + 1] && inside[v + size_t(w)] && inside[v + size_t(w) + 1])
                    hidden[size_t(j * cells + i)] = 1;
            }
    }
    if (hidden == hiddenCell_) return false;
    hiddenCell_.swap(hidden);
    rebuildIndices();
    return true;
}

void TerrainChunks::gather(const std::vector<uint32_t>& order, std::vector<uint32_t>& out) const {
    out.clear();
    for (uint32_t c : order)
        if (c < chunks_.size()) out.insert(out.end(), chunks_[c].indices.begin(), chunks_[c].indices.end());
}

}  // namespace rk::gl
