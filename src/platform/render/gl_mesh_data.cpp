#include "platform/render/gl_mesh_data.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>

#include "platform/render/mesh_detail.h"
#include "platform/render/render_components.h"

namespace rk::gl {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void MeshData::add(Vec3 p, Vec3 n, float u, float v) {
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

// Takes the farthest vertex from the origin, comparing squares so that one square root is enough.
// The unit box gives sqrt(0.75), about 0.87; a mesh without vertices gives 0.
float MeshData::boundingRadius() const {
    float r2 = 0;
    for (size_t i = 0; i < vertexCount(); ++i) {
        Vec3 p = position(i);
        r2 = std::max(r2, p.x * p.x + p.y * p.y + p.z * p.z);
    }
    return std::sqrt(r2);
}

MeshData makeBox() {
    MeshData m;
    // Each face: its normal and two in-plane axes (u, v) with u x v = n.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Every face gets four vertices of its own, because a corner needs a different normal on
        // each of the three faces that meet there: 24 vertices in all.
        const uint32_t base = uint32_t(m.vertexCount());
        for (int k = 0; k < 4; ++k) {
            // k walks the corners (-,-), (+,-), (+,+), (-,+) in the (u, v) plane,
            // counter-clockwise about n, so both triangles below face outwards.
            const float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
            const float sv = (k >= 2) ? 0.5f : -0.5f;
            Vec3 p = f.n * 0.5f + f.u * su + f.v * sv;
            m.add(p, f.n, su + 0.5f, sv + 0.5f);
        }
        m.triangle(base, base + 1, base + 2);
        m.triangle(base, base + 2, base + 3);
    }
    return m;
}

MeshData makePlane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    m.add({-0.5f, 0, 0.5f}, n, 0, 1);
    m.add({0.5f, 0, 0.5f}, n, 1, 1);
    m.add({0.5f, 0, -0.5f}, n, 1, 0);
    m.add({-0.5f, 0, -0.5f}, n, 0, 0);
    // Seen from +Y: (-,+z) -> (+,+z) -> (+,-z) is counter-clockwise about +Y.
    m.triangle(0, 1, 2);
    m.triangle(0, 2, 3);
    return m;
}

namespace {
// A ring-by-ring surface of revolution about Y: profile points (radius, y,
// normal radial part, normal y part) from bottom to top.
struct ProfilePoint {
    float r, y, nr, ny, v;
};
// Places one ring of vertices per profile point and joins neighbouring rings with two triangles
// per segment. The points must run from bottom to top, or the triangles would face inwards.
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = uint32_t(m.vertexCount());
    for (const ProfilePoint& p : profile) {
        // The last vertex of a ring repeats the first position but has u = 1 instead of 0; without
        // it the closing segment would run the whole texture backwards.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.add({p.r * c, p.y, p.r * sn}, {p.nr * c, p.ny, p.nr * sn}, float(s) / float(segments), p.v);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            // Angle grows from +X towards +Z, so outward-facing order is a, c, b.
            m.triangle(a, c, b);
            m.triangle(b, c, d);
        }
    }
}

// Closes an end with a fan round a centre vertex. The rim has its own vertices because its normals
// point along Y, not outwards like those of the side.
void cap(MeshData& m, float y, float r, bool top, int segments) {
    const Vec3 n{0, top ? 1.0f : -1.0f, 0};
    const uint32_t centre = uint32_t(m.vertexCount());
    m.add({0, y, 0}, n, 0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * float(s) / float(segments);
        m.add({r * std::cos(a), y, r * std::sin(a)}, n, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + uint32_t(s), b = a + 1;
        // Angles run from +X towards +Z, clockwise seen from above, so the top swaps a and b to
        // face +Y.
        if (top) m.triangle(centre, b, a);
        else m.triangle(centre, a, b);
    }
}

void hemisphere(std::vector<ProfilePoint>& out, float centreY, float r, bool top, int rings, float v0, float v1) {
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        // Bottom: from the pole (-90 deg) up to the equator; top: equator to pole.
        const float lat = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
        const float c = std::cos(lat), s = std::sin(lat);
        out.push_back({r * c, centreY + r * s, c, s, v0 + (v1 - v0) * t});
    }
}
}  // namespace

MeshData makeSphere(int rings, int segments) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
        const float lat = -kPi / 2 + kPi * float(i) / float(rings);
        const float c = std::cos(lat), s = std::sin(lat);
        prof.push_back({0.5f * c, 0.5f * s, c, s, float(i) / float(rings)});
    }
    revolve(m, prof, segments);
    return m;
}

MeshData makeCylinder(int segments) {
    MeshData m;
    revolve(m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, segments);
    cap(m, 0.5f, 0.5f, true, segments);
    cap(m, -0.5f, 0.5f, false, segments);
    return m;
}

MeshData makeCapsule(int rings, int segments) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    hemisphere(prof, -0.5f, 0.5f, false, rings, 0.0f, 0.25f);
    std::vector<ProfilePoint> topHalf;
    hemisphere(topHalf, 0.5f, 0.5f, true, rings, 0.75f, 1.0f);
    // The two equator rings share the radius 0.5 at y = -0.5 and y = 0.5, so revolve joins them
    // into the straight side, with v from 0.25 to 0.75.
    prof.insert(prof.end(), topHalf.begin(), topHalf.end());
    revolve(m, prof, segments);
    return m;
}

MeshData makePrimitive(MeshKind kind, int level) {
    // Rings follow the segments, so every level keeps the same angular step
    // round the circle and over the pole.
    const int seg = kPrimitiveSegments[std::clamp(level, 0, kPrimitiveLevels - 1)];
    switch (kind) {
        case MeshKind::Box: return makeBox();
        case MeshKind::Plane: return makePlane();
        case MeshKind::Sphere: return makeSphere(seg / 2, seg);
        case MeshKind::Cylinder: return makeCylinder(seg);
        case MeshKind::Capsule: return makeCapsule(seg / 4, seg);
        default: return {};
    }
}

MeshData weldPositions(const MeshData& mesh) {
    MeshData out;
    std::map<std::array<float, 3>, uint32_t> index;
    std::vector<uint32_t> remap(mesh.vertexCount());
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const Vec3 p = mesh.position(i);
        auto [it, fresh] = index.try_emplace({p.x, p.y, p.z}, uint32_t(out.vertexCount()));
        if (fresh) out.add(p, {0, 1, 0}, 0, 0);
        remap[i] = it->second;
    }
    out.indices.reserve(mesh.indices.size());
    for (uint32_t i : mesh.indices) out.indices.push_back(remap[i]);
    return out;
}

MeshData makeTerrain(const std::vector<float>& samples, int res, Vec3 size, float tile) {
    MeshData m;
    // The spacing divides by res - 1, so a side needs two samples. Samples beyond res x res are
    // ignored.
    if (res < 2 || samples.size() < size_t(res) * size_t(res)) return m;
    const float dx = size.x / float(res - 1), dz = size.z / float(res - 1);
    // Clamping gives a border sample itself as its missing neighbour; the slopes below then divide
    // by one grid step there and by two inside.
    auto h = [&](int i, int j) {
        i = std::clamp(i, 0, res - 1);
        j = std::clamp(j, 0, res - 1);
        return samples[size_t(j) * size_t(res) + size_t(i)] * size.y;
    };
    m.vertices.reserve(size_t(res) * size_t(res) * MeshData::kStride);
    for (int j = 0; j < res; ++j) {
        for (int i = 0; i < res; ++i) {
            const float x = float(i) * dx, z = float(j) * dz;
            // Central differences; the normal of y = f(x, z) is (-fx, 1, -fz).
            const float fx = (h(i + 1, j) - h(i - 1, j)) / (dx * float((i > 0) + (i < res - 1)));
            const float fz = (h(i, j + 1) - h(i, j - 1)) / (dz * float((j > 0) + (j < res - 1)));
            m.add({x, h(i, j), z}, Vec3{-fx, 1, -fz}.normalized(), x / tile, z / tile);
        }
    }
    for (int j = 0; j + 1 < res; ++j) {
        for (int i = 0; i + 1 < res; ++i) {
            const uint32_t a = uint32_t(j * res + i), b = a + 1, c = a + uint32_t(res), d = c + 1;
            // Seen from above (+Y): a(i,j) -> c(i,j+1) -> b(i+1,j) is counter-clockwise.
            m.triangle(a, c, b);
            m.triangle(b, c, d);
        }
    }
    return m;
}

}  // namespace rk::gl
