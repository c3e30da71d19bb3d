// Running an engine for a number of frames, the one loop every world of the
// tests uses.
#pragma once

#include "platform/core/engine.h"

namespace rktest {

// Binary fractions of a second (1/64) keep the clocks exact.
constexpr double kFrameSeconds = 1.0 / 64;

// Runs `n` frames of `dt` seconds of real time each.
inline void runFrames(rk::Engine& e, int n, double dt = kFrameSeconds) {
    for (int i = 0; i < n; ++i) e.runFrame(dt);
}

}  // namespace rktest
