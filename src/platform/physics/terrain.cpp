// Terrain heights from a few numbers. Every generator is deterministic (the
// seed drives the phases of the hills), so a scene rebuilds identically.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace rk {

// Turns a handful of terrain settings into a square grid of heights from 0 to 1 and answers height
// queries in world units. Both public readers call the generator first, which compares the current
// settings with those of the last build and refills the shared sample cache only when something
// differs. Samples lie row by row, x running fastest, and vertical size is applied only when a
// height is read. Flattened areas are stamped on after the base shape, so they work with any
// generator.
static int clampedResolution(int r) { return std::clamp(r, 2, 1025); }

// A small deterministic generator for the phases (no global state).
static float unitHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // The low 24 bits fit a float exactly, so the result stays below 1.
    return float(x & 0xffffff) / float(0x1000000);
}

static bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void Terrain::generate() const {
    if (!samples_.empty() && std::memcmp(&size, &madeSize_, sizeof(Vec3)) == 0 && resolution == madeResolution_ &&
        std::memcmp(&seed, &madeSeed_, sizeof(float)) == 0 && generator == madeGenerator_ &&
        sameBits(heights, madeHeights_) && sameBits(flats, madeFlats_))
        return;
    madeSize_ = size;
    madeResolution_ = resolution;
    madeSeed_ = seed;
    madeGenerator_ = generator;
    madeHeights_ = heights;
    madeFlats_ = flats;
    problem_.clear();
    static std::atomic<uint64_t> made{0};
    revision_ = ++made;

    const int res = clampedResolution(resolution);
    if (res != resolution) problem_ = "resolution: " + std::to_string(resolution) + " is outside 2..1025; " + std::to_string(res) + " used";
    samples_.assign(size_t(res) * size_t(res), 0.0f);
    const float inv = 1.0f / float(res - 1);

    if (generator == "flat") {
        // all zero
    } else if (generator == "ramp") {
        for (int j = 0; j < res; ++j)
            for (int i = 0; i < res; ++i) samples_[size_t(j) * res + i] = float(i) * inv;
    } else if (generator == "hill") {
        // One round hill in the middle, its foot at 0.4 of the shorter side.
        const float cx = size.x * 0.5f, cz = size.z * 0.5f;
        const float r = 0.4f * std::min(size.x, size.z);
        for (int j = 0; j < res; ++j)
            for (int i = 0; i < res; ++i) {
                float x = float(i) * inv * size.x - cx, z = float(j) * inv * size.z - cz;
                float d = std::sqrt(x * x + z * z);
                samples_[size_t(j) * res + i] = d < r ? 0.5f * (1.0f + std::cos(kPi * d / r)) : 0.0f;
            }
    } else if (generator == "heights") {
        if (heights.size() == samples_.size()) {
            for (size_t k = 0; k < samples_.size(); ++k)
                samples_[k] = std::isfinite(heights[k]) ? std::clamp(heights[k], 0.0f, 1.0f) : 0.0f;
        } else {
            problem_ = "heights: expected " + std::to_string(samples_.size()) + " values (resolution²), found " +
                       std::to_string(heights.size()) + "; flat terrain used";
        }
    } else {
        if (generator != "hills")
            problem_ = "generator: unknown \"" + generator + "\" (flat, hills, hill, ramp, heights); hills used";
        const uint32_t s = uint32_t(int64_t(std::floor(seed * 1000.0f)));
        const float freq[4] = {1.3f, 2.7f, 5.1f, 9.7f};
        const float amp[4] = {0.5f, 0.25f, 0.12f, 0.06f};
        float lo = 1e30f, hi = -1e30f;
        for (int j = 0; j < res; ++j)
            for (int i = 0; i < res; ++i) {
                float u = float(i) * inv, v = float(j) * inv, h = 0;
                for (int k = 0; k < 4; ++k) {
                    float px = unitHash(s * 4 + uint32_t(k) * 2 + 1), pz = unitHash(s * 4 + uint32_t(k) * 2 + 2);
                    h += amp[k] * std::sin(2 * kPi * (freq[k] * u + px)) * std::cos(2 * kPi * (freq[k] * v + pz));
                }
                samples_[size_t(j) * res + i] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        const float span = hi - lo > 1e-6f ? hi - lo : 1.0f;
        for (auto& h : samples_) h = (h - lo) / span;
    }

    // Flattened areas, blended into the surroundings over a quarter radius.
    if (flats.size() % 4 != 0 && problem_.empty())
        problem_ = "flats: the count is not a multiple of 4; the last entry is ignored";
    for (size_t f = 0; f + 3 < flats.size(); f += 4) {
        const float fx = flats[f], fz = flats[f + 1], fr = std::max(flats[f + 2], 0.0f), fh = std::clamp(flats[f + 3], 0.0f, 1.0f);
        const float edge = std::max(fr * 0.25f, 1e-3f);
        for (int j = 0; j < res; ++j)
            for (int i = 0; i < res; ++i) {
                float x = float(i) * inv * size.x - fx, z = float(j) * inv * size.z - fz;
                float d = std::sqrt(x * x + z * z);
                if (d >= fr + edge) continue;
                float& h = samples_[size_t(j) * res + i];
                if (d <= fr) {
                    h = fh;
                } else {
                    float t = (d - fr) / edge;
                    t = t * t * (3 - 2 * t);
                    h = fh + (h - fh) * t;
                }
            }
    }
}

// The reference points into the cache, whose contents are replaced when a later call finds changed
// settings.
const std::vector<float>& Terrain::samples() const {
    generate();
    return samples_;
}

float Terrain::heightAt(float worldX, float worldZ) const {
    generate();
    // Taken from the grid itself, so it is the clamped resolution.
    const int res = int(std::lround(std::sqrt(double(samples_.size()))));
    Vec3 o = gameObject() ? gameObject()->position() : Vec3{};
    const float dx = std::max(size.x, 1e-3f) / float(res - 1);
    const float dz = std::max(size.z, 1e-3f) / float(res - 1);
    // Positions outside the terrain read the height of the nearest edge. With size 100 and 5
    // samples, an offset of 60 gives 2.4: cell 2, fraction 0.4.
    float u = std::clamp((worldX - o.x) / dx, 0.0f, float(res - 1));
    float v = std::clamp((worldZ - o.z) / dz, 0.0f, float(res - 1));
    // Stopping at res - 2 keeps the i + 1 and j + 1 neighbours in range; on the far edge the
    // fraction becomes 1 instead.
    int i = std::min(int(u), res - 2), j = std::min(int(v), res - 2);
    float fu = u - float(i), fv = v - float(j);
    auto at = [&](int a, int b) { return samples_[size_t(b) * res + a]; };
    float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
    // The same split of each cell into two triangles as the collision surface.
    float h = fu + fv <= 1.0f ? h00 + fu * (h10 - h00) + fv * (h01 - h00)
                              : h11 + (1 - fu) * (h01 - h11) + (1 - fv) * (h10 - h11);
    return o.y + h * size.y;
}

}  // namespace rk
