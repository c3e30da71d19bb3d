// Which level of detail a drawn mesh uses, and the memory that keeps a mesh
// near a switching point from flickering between two levels.
//
// Round primitives (cylinder, sphere, capsule) come in a few segment counts;
// the coarsest whose outline strays from the true circle by at most half a
// pixel (or half a shadow-map texel) is drawn, so the picture does not
// change while a beacon 50 m away stops costing 256 triangles. Model parts
// switch by distance to the clustered lower levels of model_detail.h.
// Both switch with a margin: once at a level, an item keeps it until it is
// clearly past the boundary on the other side. Pure CPU: tests need no GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace rk {
enum class MeshKind;
}

namespace rk::gl {

// Segment counts of the round primitives, finest first (multiples of four:
// the widest points stay on the axes).
inline constexpr int kPrimitiveLevels = 4;
inline constexpr int kPrimitiveSegments[kPrimitiveLevels] = {16, 12, 8, 4};
// Largest outline error allowed, in pixels. A shadow's edge is blurred over
// a texel by the map's filtering and falls on textured ground, so a caster
// may stray a whole pixel (or texel) before its shadow shows it.
inline constexpr float kOutlineErrorPx = 0.5f;
inline constexpr float kShadowOutlineErrorPx = 1.0f;
// How far past a boundary (as a fraction of it) an item must go to switch.
inline constexpr float kDetailMargin = 0.2f;

// True for the kinds that have coarser levels.
bool hasPrimitiveLevels(MeshKind kind);

// The level (0 = finest) for a round primitive whose round outline has a
// radius of `radiusPx` pixels, given the level it had last frame (-1:
// none), allowing an outline error of `errorPx`. Kinds without levels
// always get 0.
int primitiveLevel(MeshKind kind, float radiusPx, int previous, float errorPx = kOutlineErrorPx);

// Model parts: level 0 is the full mesh, level k > 0 the clustered one of
// `lowDetailCell(node, k)` (model_detail.h), used from kModelDistances[k]
// metres from the eye: a truck there is a few dozen pixels tall.
inline constexpr int kModelLevels = 3;
inline constexpr float kModelDistances[kModelLevels] = {0.0f, 60.0f, 120.0f};

int modelLevel(float distance, int previous);

// Pixels one metre spans at `distance` in a perspective view `heightPx`
// pixels tall with a vertical field of view of `fovDeg` degrees.
float pixelsPerMetre(float heightPx, float fovDeg, float distance);

// The level each drawn thing had in one view (a camera, the shadow map) on
// the last frames it was drawn. Things not drawn for a while are forgotten,
// so the memory stays the size of what is in view.
class DetailMemory {
public:
    // The level `key` had when last drawn, or -1.
    int previous(const void* key) const;
    void remember(const void* key, int level);
    // Called once a frame; drops entries unseen for `maxAge` frames.
    void endFrame(uint32_t maxAge = 120);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int8_t level = -1;
        uint32_t frame = 0;
    };
    std::unordered_map<const void*, Entry> entries_;
    uint32_t frame_ = 0;
};

}  // namespace rk::gl
