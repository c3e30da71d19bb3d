/*
 * Computes RGBA textures from a name, with fixed seeds so that each run gives the same pixels.
 * makeTexture walks the pixels and asks texel for a colour, which picks a pattern by name and
 * builds it from wrapped noise and repeating bands. textureNames fixes the layer numbers that
 * textureLayer returns. A new texture therefore needs both an entry in that list and a branch in
 * texel; without the branch it comes out white.
 */
#include "platform/render/gl_texture_data.h"

#include <algorithm>
#include <cmath>

namespace rk::gl {

namespace {

// Unsigned arithmetic wraps by definition, so overflow is harmless. The shifts carry high bits
// down into the low 24 that rnd uses.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// A float holds 24-bit integers exactly, so the result spans 0 to 1 with both ends included.
float rnd(int x, int y, uint32_t seed) { return float(hash(x, y, seed) & 0xffffff) / float(0xffffff); }

// Tileable value noise: `cells` cells across the texture, wrapped.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * float(cells), y = v * float(cells);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // The double modulo also wraps negative indices: with 8 cells, -1 becomes 7 and 8 becomes 0,
    // so opposite edges meet.
    auto at = [&](int i, int j) { return rnd(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    // Smoothed weights have zero slope at the lattice points, which hides creases between cells.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave doubles the cells and halves the weight. Whole multiples of cells keep the sum
// tileable, and dividing by norm (0.9375 for four octaves) brings it back to 0 to 1. octaves must
// be at least 1.
float fbm(float u, float v, int cells, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u, v, cells << o, seed + uint32_t(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

Rgb texel(const std::string& name, float u, float v, int px, int py) {
    if (name == "checker") {
        // Truncation works as floor here because u and v are positive. Eight squares, an even
        // number, let the pattern continue across tile edges.
        const int c = (int(u * 8) + int(v * 8)) & 1;
        return c ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.12f, 0.12f, 0.12f};
    }
    if (name == "stripes") {
        // Diagonal hazard stripes, four per tile.
        const float s = std::fmod(u + v, 0.25f) / 0.25f;
        return s < 0.5f ? Rgb{0.95f, 0.78f, 0.1f} : Rgb{0.1f, 0.1f, 0.1f};
    }
    if (name == "tyre") {
        // Rubber with chevron tread blocks repeating along u (round the tyre).
        const float n = fbm(u, v, 8, 11, 2);
        const float w = std::fabs(v - 0.5f) * 2;                // 0 centre, 1 edge
        // w grows from the centre to both edges and shifts the phase by up to 0.6, which bends the
        // grooves into chevrons. 24 is whole, so the pattern closes along u.
        const float t = std::fmod(u * 24 + w * 0.6f, 1.0f);
        // Grooves stop at w = 0.9, leaving a plain shoulder on each side.
        const bool groove = t < 0.28f && w < 0.9f;
        const float base = groove ? 0.05f : 0.17f;
        return scale({1, 1, 1}, base + 0.05f * n);
    }
    if (name == "track") {
        // Steel track shoes: plates along v with dark gaps and a raised grouser.
        const float t = std::fmod(v * 8, 1.0f);
        const float n = fbm(u, v, 16, 21, 2);
        // The first 12% of each of the eight shoes is the gap.
        if (t < 0.12f) return scale({1, 1, 1}, 0.06f);
        const float grouser = (t > 0.45f && t < 0.6f) ? 1.25f : 1.0f;
        const float edge = (u < 0.06f || u > 0.94f) ? 0.7f : 1.0f;
        return scale({0.42f, 0.41f, 0.38f}, (0.8f + 0.3f * n) * grouser * edge);
    }
    if (name == "gravel") {
        // Pebbles: soft blobs of a coarser noise over a finer one.
        const float n = fbm(u, v, 16, 31, 3);
        const float pebble = valueNoise(u, v, 48, 37);
        Rgb c = mix({0.47f, 0.43f, 0.38f}, {0.68f, 0.64f, 0.58f}, n);
        if (pebble > 0.68f) c = scale(c, 1.18f);
        else if (pebble < 0.25f) c = scale(c, 0.78f);
        return c;
    }
    if (name == "rock") {
        const float n = fbm(u, v, 4, 41, 5);
        // Darkens only where the noise crosses 0.5, which traces thin winding lines rather than
        // patches.
        const float crack = std::fabs(valueNoise(u, v, 6, 43) - 0.5f) < 0.025f ? 0.6f : 1.0f;
        return scale(mix({0.36f, 0.33f, 0.3f}, {0.66f, 0.62f, 0.57f}, n), crack);
    }
    if (name == "grass") {
        const float n = fbm(u, v, 8, 51, 4);
        const float blade = valueNoise(u, v, 64, 53);
        Rgb c = mix({0.24f, 0.42f, 0.14f}, {0.45f, 0.62f, 0.24f}, n);
        return scale(c, 0.9f + 0.2f * blade);
    }
    if (name == "road") {
        // Asphalt with a dashed centre line along v.
        const float n = fbm(u, v, 16, 61, 3);
        const float grain = valueNoise(u, v, 64, 63);
        Rgb c = scale({0.27f, 0.27f, 0.28f}, 0.8f + 0.35f * n + 0.08f * grain);
        // Two dashes per tile, each 55% of its period: v = 0.2 gives 0.4 and is painted, v = 0.3
        // gives 0.6 and is not.
        if (std::fabs(u - 0.5f) < 0.025f && std::fmod(v * 2, 1.0f) < 0.55f) c = {0.9f, 0.88f, 0.8f};
        if (u < 0.03f || u > 0.97f) c = {0.85f, 0.85f, 0.85f};
        return c;
    }
    // White leaves the instance colour unchanged when kSceneFs multiplies the two.
    return {1, 1, 1};
}

}  // namespace

// Order is part of the contract: moving an entry changes the layer number of its texture.
const std::vector<std::string>& textureNames() {
    static const std::vector<std::string> names = {"tyre", "track", "stripes", "checker",
                                                   "gravel", "rock", "grass", "road"};
    return names;
}

// Layer 0 is kept for no texture, so listed names start at 1: "gravel", at index 4, gives 5.
// Unknown names give -1, which callers must handle before using it as a layer.
int textureLayer(const std::string& name) {
    if (name.empty()) return 0;
    const auto& n = textureNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? -1 : int(it - n.begin()) + 1;
}

std::vector<uint8_t> makeTexture(const std::string& name, int size) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres, so u and v stay strictly between 0 and 1. Row 0 has the
            // smallest v, unlike makeSprite, which puts the top there.
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            Rgb c = texel(name, u, v, x, y);
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Clamping comes before the cast because converting an out-of-range float to uint8_t
            // is undefined; adding 0.5 rounds to nearest.
            p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = 255;
        }
    }
    return px;
}

}  // namespace rk::gl
