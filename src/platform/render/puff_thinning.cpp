#include "platform/render/puff_thinning.h"

#include <algorithm>

namespace rk::gl {

float thinnedPuffAlpha(float alpha, float sizePx, float distance, uint32_t serial) {
    const float bySize = (kPuffWholePx - sizePx) / (kPuffWholePx - kPuffThinnedPx);
    const float byDistance = (distance - kPuffNearM) / (kPuffFarM - kPuffNearM);
    const float w = std::clamp(std::min(bySize, byDistance), 0.0f, 1.0f);
    if (w <= 0) return alpha;
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    const float fading = a * (1 - w);
    if (serial & 1u) return fading;
    // Two puffs of alpha a cover 1 - (1 - a)^2; with one fading, the other
    // makes up the rest: (1 - kept)(1 - fading) = (1 - a)^2.
    return std::clamp(1 - (1 - a) * (1 - a) / std::max(1 - fading, 1e-6f), 0.0f, 1.0f);
}

}  // namespace rk::gl
