// Wheel colliders: a ray from the suspension mount along its down axis, a
// spring and damper carrying the wheel's share of the body's weight, and a
// tyre that couples the wheel's spin with the ground.
//
// All wheels of one body are solved together before the Bullet step, on a
// copy of the body's velocities predicted over the step (gravity and the
// forces gathered so far included): a few sweeps of sequential impulses
// over a bump-stop row, a sideways row, a rolling row that couples the body
// with the wheel's spin, and a brake row on the spin. Each row's impulse is
// bounded (tyre rows by the curve's force factor times the normal load,
// saturated at the grip limit; the brake by its torque) and never exceeds
// what stops the sliding, which keeps any stiffness stable. The sum is then
// handed to Bullet as forces over the step.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"

namespace rk {

static float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Stiffness as the tyre uses it: an infinite or undefined value (a slip sum
// of exactly 0 in the controller) is the largest finite one.
static float usableStiffness(float k) {
    if (std::isnan(k) || k == INFINITY) return FLT_MAX;
    return k < 0 ? 0.0f : k;
}

float FrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (std::isnan(s)) return 0;
    const float xe = std::max(finiteOr(extremumSlip, 0), 0.0f);
    const float ve = finiteOr(extremumValue, 0);
    const float xa = finiteOr(asymptoteSlip, xe);
    const float va = finiteOr(asymptoteValue, 0);
    if (s < xe) {
        float t = s / xe;
        return ve * t * (2 - t);  // rises from 0, level at the extremum
    }
    if (xa > xe && s < xa) {
        float u = (s - xe) / (xa - xe);
        u = u * u * (3 - 2 * u);
        return ve + (va - ve) * u;
    }
    return va;
}

// ---- The component ---------------------------------------------------------

RigidBody* WheelCollider::body() const { return gameObject()->getComponentInParent<RigidBody>(); }

void WheelCollider::onActivated() {
    auto& bt = PhysicsWorld::of(gameObject()->scene()).bt();
    auto& list = bt.wheels;
    if (std::find(list.begin(), list.end(), this) != list.end()) return;
    auto it = std::lower_bound(list.begin(), list.end(), loadOrder(),
                               [](WheelCollider* w, uint64_t o) { return w->loadOrder() < o; });
    list.insert(it, this);
}

void WheelCollider::onDeactivated() {
    if (auto* w = PhysicsWorld::find(gameObject()->scene())) {
        auto& list = w->bt().wheels;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::onRemoved() { onDeactivated(); }

void WheelCollider::getWorldPose(Vec3& pos, Quat& rot) const {
    const GameObject* o = gameObject();
    Quat r = o->rotation();
    pos = o->position() - (r * Vec3::up()) * travel_;
    rot = r * Quat::axisAngle(Vec3::up(), finiteOr(steerAngle, 0)) * Quat::axisAngle(Vec3::right(), spin_);
}

void WheelCollider::simulateStep(float dt) {
    WheelCollider* self = this;
    PhysicsWorld& w = PhysicsWorld::of(gameObject()->scene());
    w.prepare();
    stepWheelGroup(w, body(), &self, 1, dt);
}

// ---- The solver --------------------------------------------------------------

namespace {
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    const RigidBody::Impl* own;
    int childIndex = -1;
    GroundRay(const btVector3& a, const btVector3& b, const RigidBody::Impl* o) : ClosestRayResultCallback(a, b), own(o) {
        // The exact convex cast: the default one is off by up to a margin.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<const ObjectRec*>(o->getUserPointer());
        if (!r || r->kind == ObjectRec::Kind::Trigger) return false;
        if (r->kind == ObjectRec::Kind::Body && (r->body == own || r->body->solids.empty())) return false;
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        // The library's cast misses a long, thin box (a road slab) now and
        // then, and the wheel falls through to the ground under it: boxes
        // are tested exactly here instead.
        const_cast<GroundRay*>(this)->hitBox(o);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    // Slab test in the box's frame; a ray starting inside it hits nothing.
    void hitBox(const btCollisionObject* o) {
        const btVector3 h = static_cast<const btBoxShape*>(o->getCollisionShape())->getHalfExtentsWithMargin();
        const btTransform inv = o->getWorldTransform().inverse();
        const btVector3 a = inv * m_rayFromWorld, d = inv * m_rayToWorld - a;
        float t0 = 0, t1 = 1, face = 0;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-9f) {
                if (a[i] < -h[i] || a[i] > h[i]) return;
                continue;
            }
            float enter = (-h[i] - a[i]) / d[i], leave = (h[i] - a[i]) / d[i], side = -1;
            if (enter > leave) std::swap(enter, leave), side = 1;
            if (enter > t0) t0 = enter, axis = i, face = side;
            t1 = std::min(t1, leave);
            if (t0 > t1) return;
        }
        if (axis < 0 || t0 >= m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = face;
        btCollisionWorld::LocalRayResult r(o, nullptr, o->getWorldTransform().getBasis() * n, t0);
        addSingleResult(r, true);
    }
};

struct Row {
    WheelCollider* w = nullptr;
    bool grounded = false;
    btVector3 point, normal, up, fwd, side, arm;  // arm: application point from the centre of mass
    btRigidBody* ground = nullptr;                // a body under the wheel
    float radius = 0.4f, inertia = 1, travel = 0, penetration = 0;
    float spring = 0;  // spring and damper force, N
    float massN = 0, massF = 0, massS = 0;
    float omega = 0;
    float boundF = 0, boundS = 0, factorF = 0, factorS = 0;
    float lamN = 0, lamF = 0, lamS = 0, lamB = 0;
    float slipF = 0, slipS = 0;
    float targetF = 0, targetS = 0;  // velocities the rows aim for (drift correction)
};
// What a tyre pushes back on a body it stands on. A light body under a
// heavy vehicle's wheel (a stone on the road) cannot take the wheel's load:
// it is pressed into whatever holds it up, not fired off. Given the whole
// tyre force, a stone of a few kilograms left at 270 m/s in one step.
btVector3 groundReaction(const btVector3& force, const btRigidBody& ground, const btRigidBody& vehicle) {
    const btScalar m = ground.getMass();
    if (!(m * kLightMassRatio <= vehicle.getMass())) return force;
    const btScalar cap = m * kLightPushLimit, got = force.length();
    return got > cap ? force * (cap / got) : force;
}

}  // namespace

struct WheelSolver {
    static void run(PhysicsWorld& world, RigidBody* body, WheelCollider* const* ws, int n, float dt);
};

void stepWheelGroup(PhysicsWorld& world, RigidBody* body, WheelCollider* const* ws, int n, float dt) {
    WheelSolver::run(world, body, ws, n, dt);
}

void WheelSolver::run(PhysicsWorld& world, RigidBody* body, WheelCollider* const* ws, int n, float dt) {
    if (n <= 0 || !(dt > 0)) return;
    RigidBody::Impl* bi = body ? body->impl() : nullptr;
    btRigidBody* rb = bi && bi->inWorld ? bi->rb.get() : nullptr;
    const bool dynamic = rb && !bi->appliedKinematic;
    if (!body && Engine::hasCurrent())
        Engine::current().logOnce("wheel without body:" + ws[0]->gameObject()->path(),
                                  ws[0]->gameObject()->path() + ": WheelCollider: no RigidBody above it; it only reads the ground");
    auto* bw = world.bt().world.get();

    std::vector<Row> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Row& r = rows[size_t(i)];
        WheelCollider* w = ws[i];
        r.w = w;
        const GameObject* o = w->gameObject();
        const Quat rot = o->rotation();
        const btVector3 mount = toBt(o->position());
        r.up = toBt(rot * Vec3::up());
        const float steer = finiteOr(w->steerAngle, 0);
        r.fwd = toBt(Quat::axisAngle(rot * Vec3::up(), steer) * (rot * Vec3::forward()));
        r.radius = std::max(finiteOr(w->radius, 0.5f), 0.01f);
        r.travel = std::max(finiteOr(w->suspensionDistance, 0), 0.0f);
        r.inertia = std::max(0.5f * std::max(finiteOr(w->mass, 20), 0.0f) * r.radius * r.radius, 1e-3f);
        r.omega = finiteOr(w->angularVelocity_, 0);
        const btVector3 to = mount - r.up * (r.travel + r.radius);
        GroundRay ray(mount, to, bi && bi->inWorld ? bi : nullptr);
        bw->rayTest(mount, to, ray);
        w->lastCompression_ = w->compression_;
        if (ray.hasHit()) {
            r.grounded = true;
            r.point = ray.m_hitPointWorld;
            r.normal = ray.m_hitNormalWorld.normalized();
            if (r.normal.dot(r.up) < 0) r.normal = -r.normal;
            const float dist = ray.m_closestHitFraction * (r.travel + r.radius);
            const float x = dist - r.radius;  // wheel centre below the mount
            w->travel_ = std::clamp(x, 0.0f, r.travel);
            w->compression_ = r.travel - w->travel_;
            r.penetration = std::max(0.0f, -x);
            auto* gr = static_cast<const ObjectRec*>(ray.m_collisionObject->getUserPointer());
            if (gr && gr->kind == ObjectRec::Kind::Body && gr->body->inWorld) r.ground = gr->body->rb.get();
            w->hit_ = WheelHit{};
            w->hit_.collider = colliderOf(ray.m_collisionObject, ray.childIndex);
            w->hit_.point = fromBt(r.point);
            w->hit_.normal = fromBt(r.normal);
        } else {
            w->travel_ = r.travel;
            w->compression_ = 0;
        }
        w->grounded_ = r.grounded;
    }

    auto finishSpin = [dt](Row& r) {
        WheelCollider* w = r.w;
        if (!std::isfinite(r.omega)) r.omega = 0;
        w->angularVelocity_ = r.omega;
        w->rpm_ = r.omega * 60.0f / (2.0f * kPi);
        w->spin_ = std::fmod(w->spin_ + r.omega * dt * kRad2Deg, 360.0f);
    };

    if (!dynamic) {
        // No forces; the spin runs down (brake, or a slow natural decay).
        for (auto& r : rows) {
            float brake = std::max(finiteOr(r.w->brakeTorque, 0), 0.0f);
            r.omega = moveTowards(r.omega * std::exp(-2.0f * dt), 0, brake * dt / r.inertia);
            if (r.grounded) {
                r.w->hit_.forwardDir = fromBt(r.fwd);
                r.w->hit_.sidewaysDir = fromBt(r.normal.cross(r.fwd).normalized());
            }
            finishSpin(r);
        }
        return;
    }

    // The body's velocities predicted over the step.
    const float invMass = rb->getInvMass();
    const btMatrix3x3 invI = rb->getInvInertiaTensorWorld();
    const btVector3 angFactor = rb->getAngularFactor();
    const btVector3 com = rb->getCenterOfMassPosition();
    btVector3 v = rb->getLinearVelocity() + (rb->getTotalForce() * invMass + rb->getGravity()) * dt;
    btVector3 av = rb->getAngularVelocity() + (invI * rb->getTotalTorque()) * angFactor * dt;
    auto velAt = [&](const btVector3& arm) { return v + av.cross(arm); };
    auto apply = [&](const btVector3& J, const btVector3& arm) {
        v += J * invMass;
        av += (invI * arm.cross(J)) * angFactor;
    };
    auto effMass = [&](const btVector3& arm, const btVector3& d) {
        btVector3 rxd = arm.cross(d);
        float k = invMass + rxd.dot((invI * rxd) * angFactor);
        return k > 1e-12f ? 1.0f / k : 0.0f;
    };
    auto groundVel = [](const Row& r, const btVector3& p) {
        if (!r.ground) return btVector3(0, 0, 0);
        return r.ground->getVelocityInLocalPoint(p - r.ground->getCenterOfMassPosition());
    };

    const float mass = invMass > 0 ? 1.0f / invMass : 0.0f;
    const float share = mass / float(n);
    const float weight = share * rb->getGravity().length();

    for (auto& r : rows) {
        WheelCollider* w = r.w;
        const float motor = finiteOr(w->motorTorque, 0);
        r.omega += motor * dt / r.inertia;
        if (!r.grounded) continue;
        // Tyre frame in the contact plane.
        btVector3 f = r.fwd - r.normal * r.fwd.dot(r.normal);
        if (f.length2() < 1e-8f) f = r.normal.cross(r.up.cross(r.normal));
        r.fwd = f.normalized();
        r.side = r.normal.cross(r.fwd).normalized();
        const float lift = finiteOr(w->forceAppPointDistance, 0);
        r.arm = r.point + r.up * lift - com;
        r.massN = effMass(r.arm, r.normal);
        r.massF = effMass(r.arm, r.fwd);
        r.massS = effMass(r.arm, r.side);
        const btVector3 vc = velAt(r.arm) - groundVel(r, r.point);
        // Spring and damper; both limited to what the wheel's share of the
        // body can follow within a step.
        const float k = std::min(std::max(finiteOr(w->spring, 0), 0.0f), 0.25f * share / (dt * dt));
        const float c = std::min(std::max(finiteOr(w->damper, 0), 0.0f), 0.5f * share / dt);
        const float target = std::clamp(finiteOr(w->targetPosition, 0.5f), 0.0f, 1.0f);
        const float compressionSpeed = -vc.dot(r.up);
        r.spring = std::max(0.0f, weight + k * (w->compression_ - target * r.travel) + c * compressionSpeed);
        // Slips, before the tyre acts.
        const float vf = vc.dot(r.fwd), vs = vc.dot(r.side);
        const float ref = std::max(std::fabs(vf), 1.0f);
        r.slipF = (r.omega * r.radius - vf) / ref;
        r.slipS = vs / ref;
        // The grip the tyre brings to this step is that of the larger slip
        // the step could give it: the engine's kick (already in the spin) or
        // the brake's pull. Otherwise a rolling wheel, at no slip, offers no
        // grip against the brake and creeps towards locking every step.
        const float brakeDv = std::max(finiteOr(w->brakeTorque, 0), 0.0f) * dt / r.inertia;
        const float slipBraked = (moveTowards(r.omega, 0, brakeDv) * r.radius - vf) / ref;
        const float slipForGrip = std::max(std::fabs(r.slipF), std::fabs(slipBraked));
        const float grip = std::max(finiteOr(w->gripLimit, 1.5f), 0.0f);
        r.factorF = std::clamp(w->forwardFriction.evaluate(slipForGrip * usableStiffness(w->forwardFriction.stiffness)), 0.0f, grip);
        r.factorS = std::clamp(w->sidewaysFriction.evaluate(std::fabs(r.slipS) * usableStiffness(w->sidewaysFriction.stiffness)), 0.0f, grip);
        // At walking pace the tyre holds statically.
        const btVector3 planar = vc - r.normal * vc.dot(r.normal);
        const float hold = std::clamp((1.0f - planar.length()) / 0.5f, 0.0f, 1.0f) * grip;
        r.factorF = std::max(r.factorF, hold);
        r.factorS = std::max(r.factorS, hold);
        // A stopped, undriven tyre on fixed ground keeps its place: the rows
        // aim back at the anchor (along the rolling direction only while
        // braked), so small solver residues do not add up to a creep.
        // (Measured on the velocity before this step's gravity, which alone
        // adds several cm/s on a slope.)
        const btVector3 now = rb->getLinearVelocity() + rb->getAngularVelocity().cross(r.arm);
        const btVector3 nowPlanar = now - r.normal * now.dot(r.normal);
        const bool still = nowPlanar.length() < 0.05f && motor == 0 && !r.ground;
        if (!still) {
            w->anchored_ = false;
        } else {
            Vec3 p = fromBt(r.point);
            if (!w->anchored_ || (p - w->anchor_).length() > 0.1f) {
                w->anchor_ = p;
                w->anchored_ = true;
            }
            const btVector3 err = r.point - toBt(w->anchor_);
            r.targetS = -0.2f * err.dot(r.side) / dt;
            if (w->brakeTorque > 0) r.targetF = -0.2f * err.dot(r.fwd) / dt;
        }
    }
    // Springs act first; the rows then share out the rest.
    for (auto& r : rows)
        if (r.grounded) apply(r.normal * (r.spring * dt), r.arm);

    for (int it = 0; it < 8; ++it) {
        for (auto& r : rows) {
            WheelCollider* w = r.w;
            if (r.grounded) {
                const btVector3 vg = groundVel(r, r.point);
                if (r.penetration > 0 && r.massN > 0) {
                    const float vn = (velAt(r.arm) - vg).dot(r.normal);
                    const float want = std::min(r.penetration * 0.2f / dt, 2.0f);
                    const float nl = std::max(0.0f, r.lamN + (want - vn) * r.massN);
                    apply(r.normal * (nl - r.lamN), r.arm);
                    r.lamN = nl;
                }
                const float load = r.spring * dt + r.lamN;
                r.boundS = r.factorS * load;
                r.boundF = r.factorF * load;
                {
                    const float vs = (velAt(r.arm) - vg).dot(r.side);
                    const float nl = std::clamp(r.lamS + (r.targetS - vs) * r.massS, -r.boundS, r.boundS);
                    apply(r.side * (nl - r.lamS), r.arm);
                    r.lamS = nl;
                }
                if (r.massF > 0) {
                    const float u = (velAt(r.arm) - vg).dot(r.fwd) - r.omega * r.radius - r.targetF;
                    const float k = 1.0f / r.massF + r.radius * r.radius / r.inertia;
                    const float nl = std::clamp(r.lamF - u / k, -r.boundF, r.boundF);
                    const float d = nl - r.lamF;
                    apply(r.fwd * d, r.arm);
                    r.omega -= d * r.radius / r.inertia;
                    r.lamF = nl;
                }
            }
            const float brake = std::max(finiteOr(w->brakeTorque, 0), 0.0f) * dt;
            const float nl = std::clamp(r.lamB - r.omega * r.inertia, -brake, brake);
            r.omega += (nl - r.lamB) / r.inertia;
            r.lamB = nl;
        }
    }

    for (auto& r : rows) {
        WheelCollider* w = r.w;
        if (r.grounded) {
            const btVector3 J = r.normal * (r.spring * dt + r.lamN) + r.fwd * r.lamF + r.side * r.lamS;
            const btVector3 F = J / dt;
            if (std::isfinite(F.x()) && std::isfinite(F.y()) && std::isfinite(F.z())) {
                rb->applyForce(F, r.arm);
                if (r.ground && !r.ground->isStaticOrKinematicObject())
                    r.ground->applyForce(groundReaction(-F, *r.ground, *rb), r.point - r.ground->getCenterOfMassPosition());
            }
            w->hit_.forwardDir = fromBt(r.fwd);
            w->hit_.sidewaysDir = fromBt(r.side);
            w->hit_.force = r.spring + r.lamN / dt;
            // The slips read back are those the step ends with: a tyre that
            // held rolls without slip, whatever the engine's kick or the
            // brake did to the spin at the start of the step.
            const btVector3 vc = velAt(r.arm) - groundVel(r, r.point);
            const float vf = vc.dot(r.fwd), ref = std::max(std::fabs(vf), 1.0f);
            w->hit_.forwardSlip = (r.omega * r.radius - vf) / ref;
            w->hit_.sidewaysSlip = vc.dot(r.side) / ref;
        } else {
            r.omega *= std::exp(-0.1f * dt);  // bearing drag of a free wheel
            w->anchored_ = false;
        }
        finishSpin(r);
    }
}

}  // namespace rk
