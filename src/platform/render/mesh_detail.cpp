#include "platform/render/mesh_detail.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/render/render_components.h"

namespace rk::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// How far an n-gon inscribed in a circle of radius 1 strays from it.
float outlineError(int level) { return 1.0f - std::cos(kPi / float(kPrimitiveSegments[level])); }

// The coarsest level whose outline error at `radiusPx` is within `limit`.
int coarsestWithin(float radiusPx, float limit) {
    int level = 0;
    for (int l = 1; l < kPrimitiveLevels; ++l)
        if (radiusPx * outlineError(l) <= limit) level = l;
    return level;
}

}  // namespace

bool hasPrimitiveLevels(MeshKind kind) {
    return kind == MeshKind::Cylinder || kind == MeshKind::Sphere || kind == MeshKind::Capsule;
}

int primitiveLevel(MeshKind kind, float radiusPx, int previous, float errorPx) {
    if (!hasPrimitiveLevels(kind) || !(radiusPx >= 0) || !(errorPx > 0)) return 0;
    const int plain = coarsestWithin(radiusPx, errorPx);
    if (previous < 0 || previous >= kPrimitiveLevels || plain == previous) return plain;
    if (plain > previous) {
        // Coarser only once clearly inside the coarser level's range.
        return std::max(previous, coarsestWithin(radiusPx, errorPx * (1 - kDetailMargin)));
    }
    // Finer only once clearly outside the current level's range.
    return radiusPx * outlineError(previous) <= errorPx * (1 + kDetailMargin) ? previous : plain;
}

int modelLevel(float distance, int previous) {
    if (!(distance >= 0)) return 0;
    auto levelAt = [](float d) {
        int level = 0;
        for (int l = 1; l < kModelLevels; ++l)
            if (d >= kModelDistances[l]) level = l;
        return level;
    };
    const int plain = levelAt(distance);
    if (previous < 0 || previous >= kModelLevels || plain == previous) return plain;
    if (plain > previous) return std::max(previous, levelAt(distance * (1 - kDetailMargin * 0.5f)));
    return std::min(previous, levelAt(distance * (1 + kDetailMargin * 0.5f)));
}

float pixelsPerMetre(float heightPx, float fovDeg, float distance) {
    const float halfTan = std::tan(fovDeg * kPi / 360.0f);
    return heightPx / (2.0f * std::max(distance, 1e-3f) * std::max(halfTan, 1e-4f));
}

int DetailMemory::previous(const void* key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? -1 : it->second.level;
}

void DetailMemory::remember(const void* key, int level) {
    Entry& e = entries_[key];
    e.level = int8_t(level);
    e.frame = frame_;
}

void DetailMemory::endFrame(uint32_t maxAge) {
    ++frame_;
    // Sweep only now and then: most frames draw what the last one drew.
    if (frame_ % 64 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.frame > maxAge ? entries_.erase(it) : std::next(it);
}

}  // namespace rk::gl
