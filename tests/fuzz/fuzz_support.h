// Shared by the fuzz targets: the check that a refusal carries a message,
// and the test support they build on (a throwaway game folder, component
// types that cover every field kind; registered in
// tests/support/scene_test_types.cpp, linked into every target).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/scene_test_types.h"
#include "support/temp_game.h"

namespace rkfuzz {

// A refused input with no message is a fault of its own: the player would be
// left with nothing to go on. Abort so libFuzzer keeps the input.
// RK_FUZZ_VERBOSE=1 prints every message, to see what a seed reaches.
inline void requireMessage(bool refused, const std::string& message, const char* what) {
    if (!refused) return;
    if (message.empty()) {
        std::fprintf(stderr, "%s: refused the input without a message\n", what);
        std::abort();
    }
    static const bool verbose = std::getenv("RK_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%s: %s\n", what, message.c_str());
}

}  // namespace rkfuzz
