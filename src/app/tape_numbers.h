// How numbers are written on an input tape: shortest text that reads back
// to the same value (nine significant digits for a float), so a tape made by
// the recorder and one written by headless play replay identically.
#pragma once

#include <cstdio>
#include <string>

namespace rk::app {

inline std::string tapeNumber(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    return b;
}

inline std::string tapeFloat(float v) { return tapeNumber(double(v), 9); }

}  // namespace rk::app
