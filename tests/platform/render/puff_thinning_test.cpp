// Thinning far dust: what stays as it was, what half the puffs become, and
// that a pair of puffs keeps its coverage at every step of the fade.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/puff_thinning.h"

namespace {

using rk::gl::kPuffFarM;
using rk::gl::kPuffNearM;
using rk::gl::kPuffThinnedPx;
using rk::gl::kPuffWholePx;
using rk::gl::thinnedPuffAlpha;

float pairCoverage(float alpha, float px, float distance) {
    const float even = thinnedPuffAlpha(alpha, px, distance, 0), odd = thinnedPuffAlpha(alpha, px, distance, 1);
    return 1 - (1 - even) * (1 - odd);
}

TEST(PuffThinning, NearOrLargePuffsAreDrawnAsTheyAre) {
    struct Case {
        float px, distance;
    } cases[] = {
        {kPuffWholePx, 100},         // large on screen, far away
        {kPuffWholePx * 3, 100},     // larger still
        {4, kPuffNearM},             // tiny but near (the player's own machine)
        {4, 1},
    };
    for (const Case& c : cases)
        for (uint32_t serial : {0u, 1u, 7u, 8u}) {
            EXPECT_FLOAT_EQ(thinnedPuffAlpha(0.45f, c.px, c.distance, serial), 0.45f)
                << "px " << c.px << " distance " << c.distance << " serial " << serial;
        }
}

TEST(PuffThinning, SmallFarPuffsHalveAndTheRestCarryBoth) {
    for (float a : {0.05f, 0.3f, 0.6f, 1.0f}) {
        EXPECT_EQ(thinnedPuffAlpha(a, kPuffThinnedPx, kPuffFarM, 3), 0.0f);
        EXPECT_NEAR(thinnedPuffAlpha(a, kPuffThinnedPx * 0.5f, kPuffFarM * 2, 4), 1 - (1 - a) * (1 - a), 1e-6f);
    }
}

TEST(PuffThinning, APairKeepsItsCoverageThroughTheFade) {
    const float mid = 0.5f * (kPuffWholePx + kPuffThinnedPx), midM = 0.5f * (kPuffNearM + kPuffFarM);
    for (float a : {0.1f, 0.5f, 0.9f})
        for (float px : {kPuffWholePx, mid, kPuffThinnedPx, 2.0f})
            for (float d : {kPuffNearM, midM, kPuffFarM, 300.0f})
                EXPECT_NEAR(pairCoverage(a, px, d), 1 - (1 - a) * (1 - a), 1e-5f) << a << " " << px << " " << d;
}

TEST(PuffThinning, AlphaChangesGraduallyAsAPuffShrinks) {
    // Stepping the size down through the fade, no step jumps by more than a
    // small share of the alpha: nothing pops as the camera pulls away.
    for (uint32_t serial : {0u, 1u}) {
        float last = thinnedPuffAlpha(0.6f, kPuffWholePx + 4, 100, serial);
        for (float px = kPuffWholePx + 4; px >= kPuffThinnedPx - 4; px -= 1) {
            const float a = thinnedPuffAlpha(0.6f, px, 100, serial);
            EXPECT_LT(std::abs(a - last), 0.02f) << "px " << px << " serial " << serial;
            last = a;
        }
    }
}

}  // namespace
