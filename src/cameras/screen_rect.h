// A screen rectangle in pixels, written in scene files as [x, y, width, height].
#pragma once

#include "platform/scene/registry.h"

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    // Exact float comparison, member by member, with no tolerance.
    bool operator==(const ScreenRect&) const = default;
};

namespace rk {
template <> struct FieldCodec<ScreenRect> {
    static constexpr const char* kind = "floats";
    static void set(ScreenRect& f, const json& v, FieldContext&) {
        if (!v.is_array() || v.size() != 4) throw FieldError("expected [x, y, width, height], found " + describeJson(v));
        // Each element is checked before `f` is assigned, so a bad value such as [0, 0, "a", 50]
        // throws and leaves the old rectangle whole.
        for (const auto& n : v)
            if (!n.is_number()) throw FieldError("expected [x, y, width, height], found " + describeJson(v));
        f = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }
    // Writes the order that set() reads, so each number returns to its own member.
    static json get(const ScreenRect& f) { return json::array({f.x, f.y, f.width, f.height}); }
};
}  // namespace rk
