#include "platform/render/tyre_marks.h"

#include <algorithm>
#include <cmath>

namespace rk::gl {

void TyreMarks::update(const std::vector<WheelContact>& contacts, float dt) {
    for (Strip& s : strips_) s.age += dt;
    while (!strips_.empty() && strips_.front().age >= kLifetime) strips_.pop_front();
    std::unordered_map<const void*, Vec3> next;
    for (const WheelContact& c : contacts) {
        if (!c.wheel || !c.grounded || c.paved) continue;
        auto it = last_.find(c.wheel);
        if (it == last_.end()) {
            next[c.wheel] = c.point;
            continue;
        }
        const float d = (c.point - it->second).length();
        if (d > kJump) {
            next[c.wheel] = c.point;
        } else if (d >= kSpacing) {
            strips_.push_back({it->second, c.point, c.normal, c.width, 0});
            next[c.wheel] = c.point;
        } else {
            next[c.wheel] = it->second;
        }
    }
    last_ = std::move(next);
    while (strips_.size() > kCapacity) strips_.pop_front();
}

void TyreMarks::clear() {
    strips_.clear();
    last_.clear();
}

void TyreMarks::instances(std::vector<Instance>& out) const {
    for (const Strip& s : strips_) {
        Vec3 along = s.to - s.from;
        const float len = along.length();
        if (len <= 1e-4f) continue;
        along = along * (1.0f / len);
        const Vec3 up = s.normal.normalized();
        Vec3 side = cross(up, along);
        if (side.length() <= 1e-4f) continue;
        side = side.normalized();
        const Vec3 centre = (s.from + s.to) * 0.5f + up * 0.04f;
        // Columns of the model matrix: the box's x across the strip, y along
        // the ground's normal (paper thin), z along the travel.
        const Vec3 cols[3] = {side * s.width, up * 0.01f, along * (len + 0.05f)};
        Instance in{};
        for (int c = 0; c < 3; ++c) {
            in.model[c * 4 + 0] = cols[c].x;
            in.model[c * 4 + 1] = cols[c].y;
            in.model[c * 4 + 2] = cols[c].z;
            in.model[c * 4 + 3] = 0;
        }
        in.model[12] = centre.x;
        in.model[13] = centre.y;
        in.model[14] = centre.z;
        in.model[15] = 1;
        const float fade = std::clamp((kLifetime - s.age) / (kLifetime * 0.3f), 0.0f, 1.0f);
        in.color[0] = 0.2f;
        in.color[1] = 0.16f;
        in.color[2] = 0.12f;
        in.color[3] = 0.42f * fade;
        in.uv[0] = in.uv[1] = 1;
        in.params[3] = 1;  // rough: no highlight on a rut
        out.push_back(in);
    }
}

}  // namespace rk::gl
