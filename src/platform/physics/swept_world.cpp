#include "platform/physics/swept_world.h"

#include <unordered_map>

#include "platform/physics/physics_internal.h"

namespace rk {

namespace {

// The closest hit of the sweep on anything but the body itself that would
// push back on it: triggers, filtered pairs and contacts the body is moving
// away from do not stop it. Against a moving body the motion that counts is
// the one relative to it, and one too slow to pass through it is left to
// the solver: rocks riding in a truck's bed at speed were stopped against
// each other for most of a step while the bed moved on, and the rear one
// was pressed through the back of the bed.
struct SweepHit final : btCollisionWorld::ClosestConvexResultCallback {
    SweepHit(btCollisionObject* me, const btVector3& from, const btVector3& to, btScalar step, btScalar threshold,
             btOverlappingPairCache* pairs, btDispatcher* dispatcher)
        : ClosestConvexResultCallback(from, to), me_(me), step_(step), threshold_(threshold), pairs_(pairs),
          dispatcher_(dispatcher) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == me_ || !r.m_hitCollisionObject->hasContactResponse()) return 1.0f;
        btVector3 motion = m_convexToWorld - m_convexFromWorld;
        if (const btRigidBody* other = btRigidBody::upcast(r.m_hitCollisionObject); other && !other->isStaticObject()) {
            // (The sweep's hit point is in world space.)
            motion -= other->getVelocityInLocalPoint(r.m_hitPointLocal - other->getCenterOfMassPosition()) * step_;
            if (motion.length2() <= threshold_ * threshold_) return 1.0f;
        }
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.dot(motion) >= 0) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == me_) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (btOverlapFilterCallback* filter = pairs_->getOverlapFilterCallback())
            if (!filter->needBroadphaseCollision(proxy, me_->getBroadphaseHandle())) return false;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return dispatcher_->needsCollision(me_, other);
    }

private:
    btCollisionObject* me_;
    btScalar step_, threshold_;
    btOverlappingPairCache* pairs_;
    btDispatcher* dispatcher_;
};

// The mass a body is given in the scene; Bullet keeps 0 for a kinematic one
// (it moves as it is told), but a kinematic stone pushes like a stone.
btScalar sceneMass(const btCollisionObject* o) {
    if (const btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) return rb->getMass();
    const auto* rec = static_cast<const ObjectRec*>(o->getUserPointer());
    if (rec && rec->kind == ObjectRec::Kind::Body && rec->body && rec->body->comp) return rec->body->comp->mass;
    if (rec && rec->kind == ObjectRec::Kind::Riders) return rec->riders->heaviest;
    return 0;  // the ground, a wall: not a light body
}

}  // namespace

void configureSweep(btRigidBody& body) {
    btVector3 lo, hi;
    btTransform identity;
    identity.setIdentity();
    body.getCollisionShape()->getAabb(identity, lo, hi);
    const btVector3 extent = hi - lo;
    const btScalar thinnest = extent[extent.minAxis()];
    if (!(thinnest > 0)) {
        body.setCcdMotionThreshold(0);
        return;
    }
    body.setCcdMotionThreshold(thinnest * 0.5f);
    body.setCcdSweptSphereRadius(thinnest * 0.5f * 0.9f);
}

void SweptDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);

    // What the light bodies pushed on each heavy one this step: the linear
    // impulse and its moment about the heavy body's centre.
    struct Push {
        btVector3 impulse{0, 0, 0}, moment{0, 0, 0};
    };
    std::unordered_map<btRigidBody*, Push> pushed;
    btDispatcher* d = getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = d->getManifoldByIndexInternal(m);
        btRigidBody* a = const_cast<btRigidBody*>(btRigidBody::upcast(manifold->getBody0()));
        btRigidBody* b = const_cast<btRigidBody*>(btRigidBody::upcast(manifold->getBody1()));
        if (!a || !b) continue;
        const btScalar ma = sceneMass(a), mb = sceneMass(b);
        btRigidBody* heavy = nullptr;
        btScalar sign = 1;  // impulses on body 0 are as stored, on body 1 reversed
        if (!a->isStaticOrKinematicObject() && mb > 0 && ma >= mb * kLightMassRatio) heavy = a;
        else if (!b->isStaticOrKinematicObject() && ma > 0 && mb >= ma * kLightMassRatio) heavy = b, sign = -1;
        if (!heavy) continue;
        Push& p = pushed[heavy];
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            const btVector3 j = sign * (pt.m_normalWorldOnB * pt.m_appliedImpulse +
                                        pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                        pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2);
            const btVector3& at = heavy == a ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
            p.impulse += j;
            p.moment += (at - heavy->getCenterOfMassPosition()).cross(j);
        }
    }
    const btScalar step = solverInfo.m_timeStep;
    for (auto& [body, p] : pushed) {
        const btScalar allowed = kLightPushLimit * step * body->getMass();
        const btScalar got = p.impulse.length();
        if (!(got > allowed)) continue;
        // Take back the part past the limit, in the same proportion from the
        // turn it gave, so the body keeps what a fair push would have done.
        const btScalar excess = 1 - allowed / got;
        body->setLinearVelocity(body->getLinearVelocity() - p.impulse * (excess * body->getInvMass()));
        body->setAngularVelocity(body->getAngularVelocity() - body->getInvInertiaTensorWorld() * (p.moment * excess));
    }
}

void SweptDynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        body->predictIntegratedTransform(timeStep, predicted);
        const btScalar squareMotion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (getDispatchInfo().m_useContinuous && threshold > 0 && threshold < squareMotion) {
            btSphereShape sphere(body->getCcdSweptSphereRadius());
            SweepHit hit(body, body->getWorldTransform().getOrigin(), predicted.getOrigin(), timeStep,
                         body->getCcdMotionThreshold(), getBroadphase()->getOverlappingPairCache(), getDispatcher());
            hit.m_collisionFilterGroup = body->getBroadphaseHandle()->m_collisionFilterGroup;
            hit.m_collisionFilterMask = body->getBroadphaseHandle()->m_collisionFilterMask;
            btTransform from = body->getWorldTransform();
            btTransform to = predicted;
            to.setBasis(from.getBasis());
            convexSweepTest(&sphere, from, to, hit);
            if (hit.hasHit() && hit.m_closestHitFraction < 1.0f) {
                // Stop where the sweep touched; the solver takes it from there.
                body->setHitFraction(hit.m_closestHitFraction);
                body->predictIntegratedTransform(timeStep * hit.m_closestHitFraction, predicted);
                body->setHitFraction(0.0f);
            }
        }
        body->proceedToTransform(predicted);
    }
}

}  // namespace rk
