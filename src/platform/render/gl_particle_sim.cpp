#include "platform/render/gl_particle_sim.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace rk::gl {

namespace {
// Alpha is not looked at: a white start colour takes the style's alpha as well as its colour.
bool isWhite(Color c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

Color styleColor(const std::string& style) {
    if (style == "smoke") return {0.5f, 0.5f, 0.52f, 0.7f};
    if (style == "explosion") return {1.0f, 0.62f, 0.18f, 1};
    if (style == "sparks") return {1.0f, 0.85f, 0.4f, 1};
    return {0.72f, 0.62f, 0.47f, 0.6f};  // dust
}
}  // namespace

// A xorshift generator, which never leaves zero once there, so the seed must start non-zero. The
// low 24 bits fit a float exactly, and both 0 and 1 can come out.
float ParticleSim::rnd() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xffffff) / float(0xffffff);
}

// Draws points in a cube and keeps the first inside the unit ball, which favours no direction as
// normalising any cube point would. Very short vectors are refused before the division; after
// eight misses the answer is up.
Vec3 ParticleSim::rndUnit() {
    for (int i = 0; i < 8; ++i) {
        Vec3 v{rnd() * 2 - 1, rnd() * 2 - 1, rnd() * 2 - 1};
        const float l = v.length();
        if (l > 0.05f && l <= 1) return v / l;
    }
    return Vec3::up();
}

size_t ParticleSim::liveCount(const ParticleSystem* s) const {
    auto it = states_.find(s);
    return it == states_.end() ? 0 : it->second.particles.size();
}

void ParticleSim::emit(const ParticleSystem& sys, State& st, int count) {
    const GameObject& o = *sys.gameObject();
    const Vec3 origin = o.position();
    const Vec3 up = o.up(), fwd = o.forward();
    const Color base = isWhite(sys.startColor) ? styleColor(sys.style) : sys.startColor;
    const float speed = std::max(0.0f, sys.startSpeed);
    for (int i = 0; i < count && int(st.particles.size()) < kMaxPerSystem; ++i) {
        Particle p;
        p.life = std::max(0.05f, sys.startLifetime * (0.75f + 0.5f * rnd()));
        p.size0 = std::max(0.01f, sys.startSize * (0.7f + 0.6f * rnd()));
        p.color = base;
        p.serial = st.emitted++;
        const Vec3 r = rndUnit();
        if (sys.style == "explosion") {
            p.pos = origin + r * (0.3f * p.size0);
            p.vel = r * (speed * (2.0f + 3.0f * rnd())) + Vec3::up() * 1.5f;
        } else if (sys.style == "sparks") {
            p.pos = origin;
            p.vel = (fwd * 0.5f + r).normalized() * (speed * (3 + 3 * rnd())) + Vec3::up() * 2.0f;
            p.size0 *= 0.25f;
        } else if (sys.style == "smoke") {
            p.pos = origin + r * 0.1f;
            p.vel = up * (speed * (0.8f + 0.4f * rnd())) + r * (0.3f * speed);
        } else {  // dust
            Vec3 h = r;
            h.y = std::fabs(h.y) * 0.5f;
            p.pos = origin + Vec3{r.x, 0, r.z} * 0.3f;
            p.vel = h * (speed * 0.8f) + Vec3::up() * (0.3f * speed);
        }
        st.particles.push_back(p);
    }
}

void ParticleSim::step(ParticleSystem& sys, State& st, float dt) {
    // A changed clear count empties the pool and forgets that the system was emitting, so an
    // explosion that is still playing bursts again.
    if (st.clears != sys.clearCount()) {
        st.clears = sys.clearCount();
        st.particles.clear();
        st.carry = 0;
        st.wasEmitting = false;
    }
    const bool emitting = sys.enabled() && sys.isPlaying() && sys.emissionEnabled;
    if (emitting) {
        // The burst belongs to the change from silent to emitting, and happens even when dt is 0.
        if (sys.style == "explosion" && !st.wasEmitting) emit(sys, st, std::max(24, int(sys.rateOverTime)));
        // Whole particles are emitted and the fraction is carried over: 25 per second at dt 0.05
        // gives 1.25, so one now and 0.25 kept.
        st.carry += std::max(0.0f, sys.rateOverTime) * dt;
        const int n = int(st.carry);
        st.carry -= float(n);
        emit(sys, st, n);
    } else {
        st.carry = 0;
    }
    st.wasEmitting = emitting;

    const bool fire = sys.style == "explosion";
    const float gravity = sys.style == "sparks" ? -9.81f : (sys.style == "dust" ? -0.4f : 0.0f);
    const float lift = sys.style == "smoke" || fire ? 0.6f : 0.0f;
    // An exponential makes the damping independent of the frame rate: two half steps slow a
    // particle as much as one whole step.
    const float damping = std::exp(-(fire ? 2.5f : 1.2f) * dt);
    auto& ps = st.particles;
    for (auto& p : ps) {
        p.age += dt;
        p.vel = p.vel * damping + Vec3{0, (gravity + lift) * dt, 0};
        p.pos += p.vel * dt;
    }
    ps.erase(std::remove_if(ps.begin(), ps.end(), [](const Particle& p) { return p.age >= p.life; }), ps.end());
}

void ParticleSim::update(const std::vector<ParticleSystem*>& systems, float dt, bool prewarm) {
    for (auto& [k, st] : states_) st.seen = false;
    billboards_.clear();
    dt = std::max(0.0f, dt);
    for (ParticleSystem* sys : systems) {
        auto [it, fresh] = states_.try_emplace(sys);
        State& st = it->second;
        st.seen = true;
        if (fresh) st.clears = sys->clearCount();
        if (fresh && prewarm) {
            const float warm = std::clamp(sys->startLifetime, 0.1f, 5.0f);
            for (float t = 0; t < warm; t += 1.0f / 30.0f) step(*sys, st, 1.0f / 30.0f);
        }
        step(*sys, st, dt);

        const bool fire = sys->style == "explosion";
        for (auto& p : st.particles) {
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            Billboard b;
            b.position = p.pos;
            b.serial = p.serial;
            Color c = p.color;
            if (fire) {
                // Yellow-white core cooling to dark smoke.
                const float k = std::clamp(t * 1.6f, 0.0f, 1.0f);
                c = {c.r + (0.25f - c.r) * k, c.g + (0.23f - c.g) * k, c.b + (0.22f - c.b) * k, c.a};
                b.size = p.size0 * (1.0f + 2.5f * std::sqrt(t));
            } else if (sys->style == "sparks") {
                b.size = p.size0;
            } else {
                b.size = p.size0 * (1.0f + 1.8f * t);
            }
            c.a *= (1.0f - t) * std::min(1.0f, t * 8.0f + 0.2f);
            b.color = c;
            billboards_.push_back(b);
        }
    }
    for (auto it = states_.begin(); it != states_.end();)
        it = it->second.seen ? std::next(it) : states_.erase(it);
}

}  // namespace rk::gl
