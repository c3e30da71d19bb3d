/*
 * Turns an ordered JSON value into text with one recursive writer that serves two layouts.
 * jsonText and jsonLine start it at level 0 with pretty on or off, and it appends everything to
 * one output string. Strings go through stringText; numbers go through numberText, which leaves
 * integers alone and passes floats to floatText. Object keys keep their stored order.
 */
#include "app/json_text.h"

#include <cmath>
#include <cstdio>

namespace rk::app {

namespace {

using json = nlohmann::ordered_json;

std::string stringText(const std::string& s) {
    // nlohmann's escaping, with bad UTF-8 replaced rather than thrown.
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string numberText(const json& v) {
    if (v.is_number_integer()) return v.dump();
    // The value is narrowed to float before printing, so a double 0.1 comes out as 0.100000001,
    // the nine digits of the nearest float.
    double d = v.get<double>();
    if (!std::isfinite(d)) return floatText(float(d));
    return floatText(float(d));
}

bool allNumbers(const json& a) {
    if (a.empty()) return true;
    for (auto& e : a)
        if (!e.is_number()) return false;
    return true;
}

void write(std::string& out, const json& v, int indent, bool pretty) {
    auto newline = [&](int level) {
        if (!pretty) return;
        out += '\n';
        out.append(size_t(level) * 2, ' ');
    };
    switch (v.type()) {
        case json::value_t::null: out += "null"; break;
        case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: out += numberText(v); break;
        case json::value_t::string: out += stringText(v.get_ref<const std::string&>()); break;
        case json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                break;
            }
            // In pretty mode only arrays of numbers stay on one line: [[1, 2], [3, 4]] puts each
            // inner pair on a line of its own.
            const bool inlineArray = !pretty || allNumbers(v);
            out += '[';
            bool first = true;
            for (auto& e : v) {
                if (!first) out += inlineArray ? ", " : ",";
                first = false;
                if (!inlineArray) newline(indent + 1);
                write(out, e, indent + 1, pretty);
            }
            if (!inlineArray) newline(indent);
            out += ']';
            break;
        }
        case json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                // In the one-line layout newline() adds nothing, so the separator has to bring its
                // own space.
                if (!first) out += pretty ? "," : ", ";
                first = false;
                newline(indent + 1);
                out += stringText(it.key());
                out += ": ";
                write(out, it.value(), indent + 1, pretty);
            }
            newline(indent);
            out += '}';
            break;
        }
        default: out += "null"; break;  // binary and discarded values never occur here
    }
}

}  // namespace

std::string floatText(float v) {
    if (std::isnan(v)) return "\"NaN\"";
    if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    std::string s = buf;
    // 1 prints as "1" and becomes "1.0", while "1e+20" already has an exponent and stays. NaN and
    // infinities must have returned earlier, or "inf" would turn into "inf.0" here.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string jsonText(const json& v) {
    std::string out;
    write(out, v, 0, true);
    out += '\n';
    return out;
}

std::string jsonLine(const json& v) {
    std::string out;
    write(out, v, 0, false);
    return out;
}

}  // namespace rk::app
