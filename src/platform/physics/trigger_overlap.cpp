#include "platform/physics/trigger_overlap.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <new>

namespace rk {

namespace {

// The box is Bullet's rounded box (its inner box grown by the margin), the
// sphere a centre grown by its radius: the same solids the general test
// compares, so the same pairs overlap.
class SphereBoxOverlap : public btCollisionAlgorithm {
public:
    SphereBoxOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b)
        : btCollisionAlgorithm(ci), manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~SphereBoxOverlap() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        const bool sphereFirst = a->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* sw = sphereFirst ? a : b;
        const btCollisionObjectWrapper* bw = sphereFirst ? b : a;
        const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();

        const btTransform& boxPose = bw->getWorldTransform();
        const btVector3 centre = sw->getWorldTransform().getOrigin();
        const btVector3 local = boxPose.invXform(centre);
        const btVector3 h = box->getHalfExtentsWithoutMargin();
        const btVector3 nearest(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                                btClamped(local.z(), -h.z(), h.z()));
        const btVector3 off = local - nearest;
        const btScalar len = off.length();
        const btScalar reach = sphere->getRadius() + box->getMargin();
        const btScalar depth = len - reach;
        if (depth >= 0) return;
        // Normal from the box towards the sphere (any direction when the
        // centre is inside the inner box).
        const btVector3 nBox = boxPose.getBasis() * (len > SIMD_EPSILON ? off / len : btVector3(0, 1, 0));
        const btVector3 onBox = boxPose * nearest + nBox * box->getMargin();
        // The result wants body 1's normal (towards body 0) and a point on body 1.
        if (sphereFirst) out->addContactPoint(nBox, onBox, depth);
        else out->addContactPoint(-nBox, centre - nBox * sphere->getRadius(), depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_;
};

struct TriggerAwareSphereBox : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* general = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        const bool trigger =
            !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
        if (!trigger) return general->CreateCollisionAlgorithm(ci, a, b);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxOverlap));
        return new (mem) SphereBoxOverlap(ci, a, b);
    }
};

}  // namespace

void installTriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration&,
                           std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep) {
    for (auto [t0, t1] : {std::pair{SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                          std::pair{BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}}) {
        auto f = std::make_unique<TriggerAwareSphereBox>();
        // Solid sphere-box contacts use Bullet's dedicated algorithm, which
        // its default configuration leaves out (the general one runs GJK and
        // EPA for every piece of gravel resting on a box).
        auto g = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
        g->m_swapped = t0 == BOX_SHAPE_PROXYTYPE;
        f->general = g.get();
        keep.push_back(std::move(g));
        dispatcher.registerCollisionCreateFunc(t0, t1, f.get());
        keep.push_back(std::move(f));
    }
}

}  // namespace rk
