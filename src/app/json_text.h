// JSON text with floats written as 9 significant digits (%.9g), enough for
// a float to read back exactly, and never more, so that two identical runs
// give identical bytes. Numbers that are floats always show a '.' or an
// exponent, so a float 1 reads "1.0" and stays apart from an int 1.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace rk::app {

// "%.9g" of the value as a float; NaN and infinities as the JSON strings
// "NaN", "Infinity", "-Infinity" (JSON has no such numbers).
std::string floatText(float v);

// Pretty-printed with two-space indentation; arrays holding only numbers
// stay on one line ([1.0, 2.5, 0.0]).
std::string jsonText(const nlohmann::ordered_json& v);

// One line, for messages.
std::string jsonLine(const nlohmann::ordered_json& v);

}  // namespace rk::app
