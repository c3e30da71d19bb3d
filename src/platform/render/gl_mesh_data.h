// Geometry of the primitive meshes and of heightfield terrain, built on the
// CPU (no GL needed, so tests check it headless). Sizes match the default
// colliders so that an object's scale sizes both alike:
//   box       1 x 1 x 1, centred
//   sphere    diameter 1, centred
//   cylinder  diameter 1, height 1 along Y, centred
//   capsule   diameter 1, height 2 along Y (hemispherical ends), centred
//   plane     1 x 1 in X and Z, facing +Y, centred
// Triangles wind counter-clockwise seen from outside in the numbers' own
// right-handed sense; the renderer accounts for the world's handedness.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace rk {
enum class MeshKind;
}

namespace rk::gl {

struct MeshData {
    // Interleaved: position xyz, normal xyz, uv.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    static constexpr int kStride = 8;  // floats per vertex

    size_t vertexCount() const { return vertices.size() / kStride; }
    Vec3 position(size_t i) const { return {vertices[i * kStride], vertices[i * kStride + 1], vertices[i * kStride + 2]}; }
    Vec3 normal(size_t i) const {
        return {vertices[i * kStride + 3], vertices[i * kStride + 4], vertices[i * kStride + 5]};
    }
    void add(Vec3 p, Vec3 n, float u, float v);
    void triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Radius of the bounding sphere about the local origin.
    float boundingRadius() const;
};

MeshData makeBox();
MeshData makePlane();
// Segment counts stay multiples of four so the widest points lie on the axes.
MeshData makeSphere(int rings = 8, int segments = 16);
MeshData makeCylinder(int segments = 16);
MeshData makeCapsule(int rings = 4, int segments = 16);
// The primitive of a renderer's mesh kind (an empty mesh for None/Terrain).
// Round kinds come in coarser levels (mesh_detail.h's segment counts; level
// 0 is the finest); the others ignore the level.
MeshData makePrimitive(MeshKind kind, int level = 0);

// The mesh with the vertices that share a position merged into one (their
// normals and uvs dropped), the triangles as they were: a depth-only pass
// reads positions alone, and a box then has 8 corners to shade instead of
// its 24 face vertices.
MeshData weldPositions(const MeshData& mesh);

// Heightfield terrain in the terrain object's own space: the grid of
// `resolution` x `resolution` samples (row by row along z, each 0..1) spans
// size.x by size.z from the origin corner, heights scaled by size.y. The
// texture repeats every `tile` metres. A grid with fewer samples than it
// needs gives an empty mesh.
MeshData makeTerrain(const std::vector<float>& samples, int resolution, Vec3 size, float tile = 4.0f);

}  // namespace rk::gl
