// Tyre and track marks: a trail of dark strips laid where grounded wheels
// roll over unpaved ground, fading out over half a minute. Pure CPU (the
// renderer draws the strips as flat boxes in its blended pass), so tests
// check it without a GL context.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gl_mesh.h"

namespace rk::gl {

// Where one wheel touches the ground this frame.
struct WheelContact {
    const void* wheel = nullptr;  // identifies the wheel between frames
    bool grounded = false;
    bool paved = false;           // on a surface tagged "street": leaves no mark
    Vec3 point;
    Vec3 normal{0, 1, 0};
    float width = 0.3f;
};

class TyreMarks {
public:
    static constexpr size_t kCapacity = 1500;  // strips kept; the oldest go first
    static constexpr float kSpacing = 0.6f;    // metres of travel a strip covers
    static constexpr float kLifetime = 30.0f;  // seconds until a strip is gone
    static constexpr float kJump = 3.0f;       // a wheel moved farther in a frame was put there: no strip

    struct Strip {
        Vec3 from, to, normal;
        float width = 0.3f;
        float age = 0;
    };

    // Ages the strips by dt and lays new ones for wheels that rolled at
    // least kSpacing on unpaved ground since their last strip. A wheel in
    // the air, on paved ground or missing this frame starts a new trail.
    void update(const std::vector<WheelContact>& contacts, float dt);
    void clear();
    const std::deque<Strip>& strips() const { return strips_; }

    // The strips as instances of a unit box, darkening the ground, fading
    // with age.
    void instances(std::vector<Instance>& out) const;

private:
    std::deque<Strip> strips_;
    std::unordered_map<const void*, Vec3> last_;  // each wheel's end of trail
};

}  // namespace rk::gl
