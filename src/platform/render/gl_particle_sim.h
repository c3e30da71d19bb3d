// CPU particles for ParticleSystem components: emitted at the system's
// object on scaled time, simulated in world space, drawn as camera-facing
// billboards. Styles: "dust" (drifting, growing, tan), "smoke" (rising,
// grey), "explosion" (a burst of fire fading to smoke when it starts
// playing), "sparks" (fast, small, falling). A system whose start colour is
// left at white gets its style's colour. Emission stops when the system
// stops, is disabled or its emission is off; live particles finish.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/render_components.h"

namespace rk::gl {

struct Billboard {
    Vec3 position;
    float size = 1;
    Color color;
    uint32_t serial = 0;  // the particle's number in its system, stable while it lives
};

class ParticleSim {
public:
    static constexpr int kMaxPerSystem = 400;

    // Advances every system listed (the ones on active objects); state of
    // systems no longer listed is dropped. With `prewarm`, a system seen for
    // the first time is first run for one particle lifetime, so that a
    // single picture (a screenshot of a headless run) shows it in full flow.
    void update(const std::vector<ParticleSystem*>& systems, float dt, bool prewarm = false);
    // Forgets everything (a scene switch frees the systems).
    void reset() { states_.clear(); }
    const std::vector<Billboard>& billboards() const { return billboards_; }
    size_t liveCount(const ParticleSystem* s) const;

private:
    struct Particle {
        Vec3 pos, vel;
        float age = 0, life = 1, size0 = 1;
        Color color;
        uint32_t serial = 0;
    };
    struct State {
        std::vector<Particle> particles;
        float carry = 0;       // fractional particles owed
        int clears = 0;
        uint32_t emitted = 0;  // numbers the system's particles in turn
        bool wasEmitting = false;
        bool seen = false;
    };
    void emit(const ParticleSystem& sys, State& st, int count);
    void step(ParticleSystem& sys, State& st, float dt);
    float rnd();  // 0..1
    Vec3 rndUnit();

    std::unordered_map<const ParticleSystem*, State> states_;
    std::vector<Billboard> billboards_;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace rk::gl
