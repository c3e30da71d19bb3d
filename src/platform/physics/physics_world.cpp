#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/swept_world.h"
#include "platform/physics/trigger_overlap.h"

namespace rk {

// ---- Filtering ---------------------------------------------------------------

uint64_t chainVersion(const GameObject* o, const GameObject* stop) {
    // A hash rather than a sum: a re-parented object must not land on the
    // same value by chance.
    uint64_t h = 1469598103934665603ull;
    // Stopping at a body's object leaves the body's own motion out of the hash. A collider on that
    // very object gets the bare start value, so moving the body does not look like moving the
    // collider within it.
    for (; o && o != stop; o = o->parent()) {
        // The address is mixed in with the version, so a new parent that happens to have the same
        // version count still changes the result.
        h ^= uint64_t(reinterpret_cast<uintptr_t>(o)) + 0x9e3779b97f4a7c15ull + uint64_t(o->transformVersion());
        h *= 1099511628211ull;
    }
    // Compare results for equality only; a larger value does not mean a later state.
    return h;
}

// The user pointer is set in buildBody() and addColliderObject(); an object without one yields
// null, which callers treat as not taking part.
static const ObjectRec* recOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectRec*>(o->getUserPointer()) : nullptr;
}

// Keeps layers valid as indices into layerMask and as shift counts: -3 becomes 0 and 40 becomes
// 31.
static int clampLayer(int l) { return l < 0 ? 0 : (l > 31 ? 31 : l); }

static int layerOf(const ObjectRec* r) {
    if (r->kind == ObjectRec::Kind::Riders) return r->riders->layer;
    if (r->kind == ObjectRec::Kind::Body)
        return r->body->solids.empty() ? 0 : clampLayer(r->body->solids.front()->comp->layer);
    return clampLayer(r->collider->comp->layer);
}

namespace {
// One side of a candidate pair, whatever kind of Bullet object it is.
struct Side {
    const void* owner = nullptr;  // the body (or rider group) it belongs to, or null when static
    const RigidBody::Impl* body = nullptr;     // Body: the body
    const RigidBody::Impl* carrier = nullptr;  // a rider's (or rider group's) carrier
    bool isBody = false, kinematic = false, trigger = false, empty = false;
};

Side sideOf(const ObjectRec* r) {
    Side s;
    switch (r->kind) {
        case ObjectRec::Kind::Body:
            s.owner = s.body = r->body;
            s.carrier = r->body->carrier;
            s.isBody = true;
            s.kinematic = r->body->appliedKinematic;
            s.empty = r->body->solids.empty();
            break;
        case ObjectRec::Kind::Riders:
            s.owner = r->riders;
            s.carrier = r->riders->carrier;
            s.isBody = s.kinematic = true;
            break;
        case ObjectRec::Kind::Trigger:
            s.owner = r->body;
            s.trigger = true;
            break;
        case ObjectRec::Kind::Static: break;
    }
    return s;
}
}  // namespace

bool pairAllowed(const PhysicsWorld::Bt& bt, const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectRec* ra = recOf(a);
    const ObjectRec* rb = recOf(b);
    if (!ra || !rb) return false;
    const Side sa = sideOf(ra), sb = sideOf(rb);
    // Colliders of one body never touch each other.
    if (sa.owner && sa.owner == sb.owner) return false;
    if (sa.empty || sb.empty) return false;
    if (sa.isBody && sb.isBody) {
        // Two kinematic bodies never touch; a rider never touches its carrier.
        if (sa.kinematic && sb.kinematic) return false;
        if ((sa.carrier && sa.carrier == sb.body) || (sb.carrier && sb.carrier == sa.body)) return false;
    }
    if (sa.trigger && sb.trigger) return false;
    // Reading a body's layer goes through its first solid; with every layer
    // touching every other (no scene says otherwise) it is not needed.
    if (!bt.everyLayerTouches) {
        const int la = layerOf(ra), lb = layerOf(rb);
        if (!(bt.layerMask[la] & (1u << lb))) return false;
    }
    // A trigger needs a body on at least one side (kinematic counts, so a
    // kinematic piece of cargo still finds a static trigger).
    if (sa.trigger || sb.trigger) return sa.owner || sb.owner;
    return (sa.isBody && !sa.kinematic) || (sb.isBody && !sb.kinematic);
}

// Replaces Bullet's group and mask test for new broadphase pairs. Bullet asks when a pair is about
// to be added and keeps the accepted pair, so a rule that becomes more permissive is seen only
// after an object is taken out and added again.
struct RkFilter : btOverlapFilterCallback {
    const PhysicsWorld::Bt* bt = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(*bt, static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

class RkDispatcher : public btCollisionDispatcher {
public:
    RkDispatcher(btCollisionConfiguration* c, const PhysicsWorld::Bt* bt) : btCollisionDispatcher(c), bt_(bt) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Two objects at rest (sleeping bodies, static colliders) keep the
        // contacts they had: neither moved, and a wake refreshes them.
        if (!a->isActive() && !b->isActive()) return false;
        return pairAllowed(*bt_, a, b);
    }

private:
    const PhysicsWorld::Bt* bt_;
};

// Pairs made or dropped by the broadphase: a rider group's tests of its
// carrier's triggers start afresh.
struct RkPairWatch : btOverlappingPairCallback {
    static void touch(btBroadphaseProxy* p) {
        const ObjectRec* r = p ? recOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
        if (r && r->kind == ObjectRec::Kind::Riders) ++r->riders->revision;
    }
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        touch(a);
        touch(b);
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
        touch(a);
        touch(b);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* a, btDispatcher*) override { touch(a); }
};

// The default narrowphase, except for a rider group against a trigger of
// its own carrier when neither moved within the carrier since the last
// test: its contacts (and so its overlaps) stand as they are.
static void riderAwareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const ObjectRec* r0 = recOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const ObjectRec* r1 = recOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    const ObjectRec* g = r0 && r0->kind == ObjectRec::Kind::Riders ? r0 : (r1 && r1->kind == ObjectRec::Kind::Riders ? r1 : nullptr);
    const ObjectRec* t = g == r0 ? r1 : r0;
    if (g && t && t->kind == ObjectRec::Kind::Trigger && t->body && t->body == g->riders->carrier && pair.m_algorithm) {
        RiderGroup& group = *g->riders;
        const uint64_t pose = chainVersion(&t->collider->gameObject(), &group.carrier->object());
        auto it = std::find_if(group.tested.begin(), group.tested.end(),
                               [&](const RiderGroup::Tested& x) { return x.trigger == t->collider; });
        if (it != group.tested.end() && it->revision == group.revision && it->pose == pose) return;
        if (it == group.tested.end()) group.tested.push_back({t->collider, group.revision, pose});
        else *it = {t->collider, group.revision, pose};
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

Collider* colliderOf(const btCollisionObject* obj, int childIndex) {
    const ObjectRec* r = recOf(obj);
    if (!r) return nullptr;
    if (r->kind == ObjectRec::Kind::Riders) {
        const auto& riders = r->riders->riders;
        return childIndex >= 0 && childIndex < int(riders.size()) ? riders[size_t(childIndex)]->solids[0]->comp : nullptr;
    }
    if (r->kind != ObjectRec::Kind::Body) return r->collider ? r->collider->comp : nullptr;
    const RigidBody::Impl* b = r->body;
    if (b->usesCompound) {
        if (childIndex >= 0 && childIndex < int(b->solids.size())) return b->solids[childIndex]->comp;
        return b->solids.size() == 1 ? b->solids[0]->comp : nullptr;
    }
    return b->solids.size() == 1 ? b->solids[0]->comp : nullptr;
}

// ---- Registration --------------------------------------------------------------

template <class T>
static void insertByLoadOrder(std::vector<T*>& list, T* item, uint64_t order, uint64_t (*orderOf)(T*)) {
    // Registering an item twice has no effect, so it cannot be built or reported twice.
    if (std::find(list.begin(), list.end(), item) != list.end()) return;
    // The binary search relies on the list being sorted already, so an item's load order must not
    // change while it is listed.
    auto it = std::lower_bound(list.begin(), list.end(), order, [&](T* x, uint64_t o) { return orderOf(x) < o; });
    list.insert(it, item);
}

static uint64_t bodyOrder(RigidBody::Impl* b) { return b->comp->loadOrder(); }
static uint64_t colliderOrder(Collider::Impl* c) { return c->comp->loadOrder(); }

// Only lists the body; it joins Bullet in the next prepare(), when its colliders are known.
void PhysicsWorld::Bt::addBody(RigidBody::Impl* b) {
    b->active = true;
    insertByLoadOrder(bodies, b, b->comp->loadOrder(), &bodyOrder);
    structureDirty = true;
}

void PhysicsWorld::Bt::removeBody(RigidBody::Impl* b) {
    b->active = false;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
    if (b->inWorld && b->rb) {
        // A grouped rider's own Bullet body does not follow it: place it first.
        if (b->grouped) b->rb->setWorldTransform(b->bodyTransformFromObject());
        wakeAround(b->rb.get());
        detachBody(b);
        b->inWorld = false;
    }
    if (b->rb) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->clearForces();
    }
    forgetPairsOfBody(b);
    structureDirty = true;
}

void PhysicsWorld::Bt::addCollider(Collider::Impl* c) {
    c->active = true;
    insertByLoadOrder(colliders, c, c->comp->loadOrder(), &colliderOrder);
    structureDirty = true;
}

void PhysicsWorld::Bt::removeCollider(Collider::Impl* c) {
    c->active = false;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
    if (c->object && c->inWorld) {
        wakeAround(c->object.get());
        world->removeCollisionObject(c->object.get());
    }
    c->inWorld = false;
    if (auto* o = c->owner) {
        // The body's shape still holds this collider's shape until the next
        // preparation rebuilds it; the shape lives as long as the collider.
        o->solids.erase(std::remove(o->solids.begin(), o->solids.end(), c), o->solids.end());
        o->triggers.erase(std::remove(o->triggers.begin(), o->triggers.end(), c), o->triggers.end());
        o->shapeDirty = true;
        c->owner = nullptr;
        c->rec.body = nullptr;
    }
    forgetPairsOf(c->comp);
    structureDirty = true;
}

void PhysicsWorld::Bt::forgetPairsOf(const Collider* c) {
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [c](const std::pair<PairKey, PairState>& p) { return p.second.a == c || p.second.b == c; }),
                pairs.end());
    events.erase(std::remove_if(events.begin(), events.end(),
                                [c](const PhysicsEvent& e) { return e.other.collider == c; }),
                 events.end());
}

void PhysicsWorld::Bt::forgetPairsOfBody(const RigidBody::Impl* b) {
    for (auto* c : b->solids) forgetPairsOf(c->comp);
    for (auto* c : b->triggers) forgetPairsOf(c->comp);
}

void RigidBody::Impl::wake() {
    if (!rb) return;
    if (appliedSleep && !appliedKinematic) {
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    } else {
        rb->forceActivationState(DISABLE_DEACTIVATION);
    }
}

void PhysicsWorld::Bt::wakeAround(const btCollisionObject* o) {
    if (!o || !o->getCollisionShape()) return;
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    mn -= slack;
    mx += slack;
    for (auto* body : bodies) {
        if (!body->asleep()) continue;
        btVector3 bmn, bmx;
        body->rb->getAabb(bmn, bmx);
        if (TestAabbAgainstAabb2(mn, mx, bmn, bmx)) body->wake();
    }
}

// Which body object, if any, carries a kinematic body's object: the
// nearest working body above it.
static const RigidBody::Impl* carrierOf(RigidBody::Impl* b) {
    b->carrierFrom = b->object().parent();
    if (!b->comp->isKinematic) return nullptr;
    for (const GameObject* o = b->object().parent(); o; o = o->parent())
        for (auto& comp : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && rb->working() && rb->impl() && rb->impl()->active) return rb->impl();
        }
    return nullptr;
}

// ---- The world -----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), bt_(std::make_unique<Bt>()) {
    Bt& b = *bt_;
    for (auto& m : b.layerMask) m = 0xffffffffu;
    b.dispatcher = std::make_unique<RkDispatcher>(&b.config, &b);
    installTriggerOverlap(*b.dispatcher, b.config, b.createFuncs);
    b.world = std::make_unique<SweptDynamicsWorld>(b.dispatcher.get(), &b.broadphase, &b.solver, &b.config);
    b.filter = std::make_unique<RkFilter>();
    b.filter->bt = &b;
    b.world->getPairCache()->setOverlapFilterCallback(b.filter.get());
    b.pairWatch = std::make_unique<RkPairWatch>();
    b.world->getPairCache()->setInternalGhostPairCallback(b.pairWatch.get());
    b.dispatcher->setNearCallback(&riderAwareNearCallback);
    b.world->setGravity(toBt(gravity_));
    btContactSolverInfo& si = b.world->getSolverInfo();
    si.m_numIterations = 10;
    si.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    b.world->setForceUpdateAllAabbs(false);
    // Loose cargo (the only bodies that may sleep) sleeps after half a
    // second at rest instead of Bullet's two.
    gDeactivationTime = btScalar(0.5);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave at removal; take out whatever is left so
    // Bullet's teardown touches nothing that is gone.
    Bt& b = *bt_;
    auto* w = b.world.get();
    // Goes backwards because Bullet fills the gap of a removed object with the last one; a forward
    // walk would skip objects.
    for (int i = w->getNumCollisionObjects() - 1; i >= 0; --i) w->removeCollisionObject(w->getCollisionObjectArray()[i]);
    for (auto* body : b.bodies) body->inWorld = false;
    for (auto* c : b.colliders) c->inWorld = false;
    // Released by hand because the filter is declared after the world in Bt and would otherwise be
    // destroyed first, while the world's pair cache still points to it.
    b.world.reset();
}

// Creates the world on first use. The engine system and the free cast functions use find()
// instead, so they do not create worlds in scenes without physics.
PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (auto* w = scene.extension<PhysicsWorld>()) return *w;
    return scene.setExtension(std::make_unique<PhysicsWorld>(scene));
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    bt_->world->setGravity(toBt(g));
    // Bodies carry their own gravity (see applyMassAndFlags), so the world's setting does not
    // reach them. Making the applied flag differ from the field forces the next prepare() to apply
    // it again.
    for (auto* b : bt_->bodies) b->appliedGravity = !b->comp->useGravity;  // re-applied in prepare
}

int PhysicsWorld::solverIterations() const { return bt_->world->getSolverInfo().m_numIterations; }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    a = clampLayer(a);
    b = clampLayer(b);
    if (collide) {
        bt_->layerMask[a] |= 1u << b;
        bt_->layerMask[b] |= 1u << a;
    } else {
        bt_->layerMask[a] &= ~(1u << b);
        bt_->layerMask[b] &= ~(1u << a);
    }
    bt_->everyLayerTouches = std::all_of(std::begin(bt_->layerMask), std::end(bt_->layerMask),
                                         [](uint32_t m) { return m == 0xffffffffu; });
    // Cached broadphase pairs were filtered with the old matrix.
    for (auto* body : bt_->bodies) body->shapeDirty = true;
    for (auto* c : bt_->colliders)
        if (c->object && c->inWorld) {
            bt_->world->removeCollisionObject(c->object.get());
            c->inWorld = false;
        }
    bt_->structureDirty = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return (bt_->layerMask[clampLayer(a)] & (1u << clampLayer(b))) != 0;
}

// Counts bodies that have joined Bullet, so one activated since the last prepare() is missing,
// while colliderCount() includes colliders that have not joined yet.
int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto* b : bt_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::colliderCount() const { return int(bt_->colliders.size()); }

// ---- Structure -------------------------------------------------------------------

static RigidBody::Impl* findOwner(const Collider::Impl* c) {
    if (c->isTerrain()) return nullptr;
    // The search starts at the collider's own object. A body that is not working is passed over,
    // so its colliders go to a working body further up or become static.
    for (const GameObject* o = c->comp->gameObject(); o; o = o->parent()) {
        for (auto& comp : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && rb->working() && rb->impl() && rb->impl()->active) return rb->impl();
        }
    }
    return nullptr;
}

btTransform RigidBody::Impl::bodyTransformFromObject() const {
    const GameObject& o = object();
    Quat r = o.rotation();
    // Bullet's origin is the centre of mass: an unrotated object at (0, 1, 0) with a centre of (0,
    // -0.5, 0) gives (0, 0.5, 0). The applied value is used, not the field, so that this and
    // writeBackPose() undo each other exactly.
    Vec3 p = o.position() + r * appliedCom;
    return btTransform(toBt(r), toBt(p));
}

void RigidBody::Impl::writeBackPose() {
    const btTransform& t = rb->getWorldTransform();
    Quat r = fromBt(t.getRotation());
    Vec3 p = fromBt(t.getOrigin()) - r * appliedCom;
    object().setPositionAndRotation(p, r);
    // Records the version after our own write. Otherwise the next prepare() would take it for a
    // scene write and set the body's transform again.
    poseVersion = chainVersion(&object());
}

// The child's transform in the body's Bullet frame (origin at the centre of
// mass), from the current object poses.
static btTransform childTransformOf(const Collider::Impl* c, const RigidBody::Impl* b, Vec3 com) {
    const GameObject& co = c->gameObject();
    const GameObject& bo = b->object();
    Quat rb = bo.rotation();
    Quat rc = co.rotation();
    // The collider's centre is scaled and turned with its own object before it is expressed
    // relative to the body.
    Vec3 centre = co.position() + rc * scale(co.lossyScale(), c->comp->center);
    Quat inv = rb.inverse();
    // Subtracting the centre of mass moves from the object's origin to Bullet's. With the body at
    // the origin, its centre of mass at (0, -0.5, 0) and the collider at (0, 1, 0), the child sits
    // at (0, 1.5, 0).
    Vec3 rel = inv * (centre - bo.position()) - com;
    return btTransform(toBt((inv * rc).normalized()), toBt(rel));
}

// The quaternion's w is not tested: with x, y and z near zero it is 1 or -1, and both mean no
// rotation.
static bool isIdentity(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    const float e = 1e-6f;
    return std::fabs(o.x()) < e && std::fabs(o.y()) < e && std::fabs(o.z()) < e && std::fabs(q.x()) < e &&
           std::fabs(q.y()) < e && std::fabs(q.z()) < e;
}

static void applyMassAndFlags(PhysicsWorld& w, RigidBody::Impl* b) {
    RigidBody& c = *b->comp;
    btRigidBody* rb = b->rb.get();
    const float m = c.mass > 1e-4f ? c.mass : 1e-4f;
    b->appliedMass = c.mass;
    b->appliedKinematic = c.isKinematic;
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (c.isKinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb->setMassProps(m, toBt(b->unitInertia * m));
    }
    rb->setCollisionFlags(flags);
    rb->updateInertiaTensor();
    b->appliedFreeze = c.freezeRotation;
    rb->setAngularFactor(c.freezeRotation ? 0.0f : 1.0f);
    b->appliedGravity = c.useGravity;
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(c.useGravity && !c.isKinematic ? toBt(w.gravity()) : btVector3(0, 0, 0));
    b->appliedDrag = c.drag;
    b->appliedAngularDrag = c.angularDrag;
    auto damping = [](float d) { return d <= 0 ? 0.0f : 1.0f - std::exp(-d); };
    rb->setDamping(damping(c.drag), damping(c.angularDrag));
    b->appliedSleep = c.sleepWhenResting();
    // Loose gravel stops rolling as real gravel does (a sphere alone would
    // roll on for ever) and then rests; resting means slower than a piece
    // visibly creeps.
    rb->setRollingFriction(b->appliedSleep ? 0.1f : 0.0f);
    rb->setSpinningFriction(b->appliedSleep ? 0.1f : 0.0f);
    rb->setSleepingThresholds(0.2f, 0.3f);
    b->wake();
}

// (Re)builds a body's shape from its solid colliders and puts it in the world.
static void buildBody(PhysicsWorld& w, RigidBody::Impl* b, bool keepVelocity) {
    auto& bt = w.bt();
    btVector3 lin(0, 0, 0), ang(0, 0, 0);
    if (b->inWorld) {
        if (keepVelocity) {
            lin = b->rb->getLinearVelocity();
            ang = b->rb->getAngularVelocity();
        }
        bt.detachBody(b);
        b->inWorld = false;
    }
    RigidBody& c = *b->comp;
    b->appliedCom = c.centerOfMass;
    b->appliedScale = b->object().lossyScale();
    for (auto* s : b->solids) {
        s->refreshShape(true);
        s->childTransform = childTransformOf(s, b, b->appliedCom);
        s->poseVersion = chainVersion(s->comp->gameObject(), b->comp->gameObject());
    }
    btCollisionShape* shape = nullptr;
    b->compound.reset();
    b->usesCompound = false;
    const bool direct = b->solids.size() == 1 && b->solids[0]->usedShape() && isIdentity(b->solids[0]->childTransform);
    if (direct) {
        shape = b->solids[0]->usedShape();
    } else if (!b->solids.empty()) {
        b->compound = std::make_unique<btCompoundShape>(b->solids.size() > 8);
        for (auto* s : b->solids) {
            btCollisionShape* cs = s->usedShape();
            // A collider whose shape could not be built keeps its slot so
            // that child indices still match.
            if (!cs) {
                static btSphereShape none(0.001f);
                cs = &none;
            }
            b->compound->addChildShape(s->childTransform, cs);
        }
        shape = b->compound.get();
        b->usesCompound = true;
    }
    if (!shape) {
        if (!b->placeholder) b->placeholder = std::make_unique<btSphereShape>(0.5f);
        shape = b->placeholder.get();
    }
    btVector3 inertia(1, 1, 1);
    shape->calculateLocalInertia(1.0f, inertia);
    b->unitInertia = fromBt(inertia);
    if (!b->rb) {
        btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, shape, inertia);
        b->rb = std::make_unique<btRigidBody>(ci);
        b->rb->setUserPointer(&b->rec);
    } else {
        b->rb->setCollisionShape(shape);
    }
    btRigidBody* rb = b->rb.get();
    float friction = 0.6f, restitution = 0;
    if (!b->solids.empty()) {
        friction = b->solids[0]->comp->friction;
        restitution = b->solids[0]->comp->bounciness;
    }
    rb->setFriction(friction);
    rb->setRestitution(restitution);
    configureSweep(*rb);
    applyMassAndFlags(w, b);
    btTransform t = b->bodyTransformFromObject();
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    if (c.isKinematic) lin = ang = btVector3(0, 0, 0);
    rb->setLinearVelocity(lin);
    rb->setAngularVelocity(c.freezeRotation ? btVector3(0, 0, 0) : ang);
    rb->setInterpolationLinearVelocity(lin);
    rb->setInterpolationAngularVelocity(ang);
    b->group = 1 << layerOf(&b->rec);
    b->carrier = carrierOf(b);
    bt.attachBody(b);
    b->wake();
    b->inWorld = true;
    b->shapeDirty = false;
    b->poseVersion = chainVersion(&b->object());
}

static void addColliderObject(PhysicsWorld& w, Collider::Impl* c) {
    auto& bt = w.bt();
    btCollisionShape* shape = c->usedShape();
    // Without a shape the collider stays out of the world and is tried again at the next structure
    // pass.
    if (!shape) return;
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object.get();
    o->setCollisionShape(shape);
    o->setUserPointer(&c->rec);
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c->comp->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Solids of a body do not come here, so a collider with an owner is a trigger that follows it,
    // and one without is static or a fixed trigger.
    flags |= c->owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->setFriction(c->comp->friction);
    o->setRestitution(c->comp->bounciness);
    btTransform t = c->worldTransform();
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    // Static colliders need no AABB refresh each step: they are refreshed when
    // their object moves. Triggers that follow a body move every step.
    o->setActivationState(c->owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    bt.world->addCollisionObject(o, 1 << clampLayer(c->comp->layer), -1);
    c->inWorld = true;
    c->poseVersion = chainVersion(c->comp->gameObject());
}

void PhysicsWorld::prepare() {
    Bt& b = *bt_;
    // Re-parenting (which can hand a collider to another body) and trigger
    // flags written at run time change the structure too.
    if (!b.structureDirty) {
        for (auto* body : b.bodies) {
            if (!body->inWorld) continue;
            const GameObject& bo = body->object();
            for (auto* s : body->solids)
                if (s->comp->isTrigger ||
                    (chainVersion(s->comp->gameObject(), &bo) != s->poseVersion && findOwner(s) != body))
                    b.structureDirty = true;
        }
        for (auto* c : b.colliders) {
            if (!c->inWorld || !c->object) continue;
            if (c->comp->isTrigger != (c->rec.kind == ObjectRec::Kind::Trigger) ||
                (chainVersion(c->comp->gameObject()) != c->poseVersion && findOwner(c) != c->owner))
                b.structureDirty = true;
        }
    }
    if (b.structureDirty) {
        b.structureDirty = false;
        std::unordered_map<RigidBody::Impl*, std::vector<Collider::Impl*>> solids, triggers;
        for (auto* c : b.colliders) {
            RigidBody::Impl* owner = findOwner(c);
            const bool trig = c->comp->isTrigger;
            const bool rebuilt = c->refreshShape(owner && !trig);
            const ObjectRec::Kind kind = trig ? ObjectRec::Kind::Trigger : (owner ? ObjectRec::Kind::Body : ObjectRec::Kind::Static);
            const bool wasChild = c->owner && !c->object;  // part of a body's shape
            const bool changed = owner != c->owner || kind != c->rec.kind || rebuilt;
            if (changed) {
                if (c->object && c->inWorld) {
                    b.world->removeCollisionObject(c->object.get());
                    c->inWorld = false;
                }
                if (wasChild && c->owner) c->owner->shapeDirty = true;
                if (kind == ObjectRec::Kind::Body) {
                    owner->shapeDirty = true;
                    c->object.reset();
                }
            }
            c->owner = owner;
            c->rec.kind = kind;
            c->rec.body = owner;
            c->rec.collider = c;
            if (kind == ObjectRec::Kind::Body) solids[owner].push_back(c);
            else if (kind == ObjectRec::Kind::Trigger && owner) triggers[owner].push_back(c);
        }
        // Bodies and free-standing colliders join in load order.
        struct Join {
            uint64_t order;
            RigidBody::Impl* body;
            Collider::Impl* collider;
        };
        std::vector<Join> joins;
        for (auto* body : b.bodies) {
            auto& ns = solids[body];
            if (ns != body->solids) body->shapeDirty = true;
            body->solids = ns;
            body->triggers = triggers[body];
            if (!body->inWorld || body->shapeDirty) joins.push_back({body->comp->loadOrder(), body, nullptr});
        }
        for (auto* c : b.colliders)
            if (c->rec.kind != ObjectRec::Kind::Body && !c->inWorld) joins.push_back({c->comp->loadOrder(), nullptr, c});
        std::sort(joins.begin(), joins.end(), [](const Join& x, const Join& y) { return x.order < y.order; });
        for (auto& j : joins) {
            if (j.body) buildBody(*this, j.body, j.body->inWorld);
            else addColliderObject(*this, j.collider);
        }
    }

    // Per-step synchronisation with the scene.
    for (auto* body : b.bodies) {
        RigidBody& c = *body->comp;
        GameObject& bo = body->object();
        if (!body->inWorld) continue;
        // Shapes: children moved relative to the body, or scale changes.
        bool rebuild = body->shapeDirty;
        Vec3 ls = bo.lossyScale();
        if (!(ls == body->appliedScale)) rebuild = true;
        if (!rebuild) {
            bool moved = false;
            for (size_t i = 0; i < body->solids.size(); ++i) {
                Collider::Impl* s = body->solids[i];
                uint64_t v = chainVersion(s->comp->gameObject(), &bo);
                if (v == s->poseVersion) continue;
                s->poseVersion = v;
                if (s->refreshShape(true)) {
                    rebuild = true;
                    break;
                }
                btTransform t = childTransformOf(s, body, body->appliedCom);
                if (body->usesCompound) {
                    s->childTransform = t;
                    body->compound->updateChildTransform(int(i), t, false);
                    moved = true;
                } else if (!isIdentity(t)) {
                    rebuild = true;
                    break;
                }
            }
            if (moved && !rebuild) body->compound->recalculateLocalAabb();
        }
        if (rebuild) buildBody(*this, body, true);
        btRigidBody* rb = body->rb.get();
        // Field writes.
        if (c.isKinematic != body->appliedKinematic) {
            // Flags, mass and broadphase pairs change together: out and back in.
            b.detachBody(body);
            applyMassAndFlags(*this, body);
            btTransform t = body->bodyTransformFromObject();
            rb->setWorldTransform(t);
            rb->setInterpolationWorldTransform(t);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            rb->clearForces();
            body->carrier = carrierOf(body);
            b.attachBody(body);
            body->wake();
            body->poseVersion = chainVersion(&bo);
        } else if (c.mass != body->appliedMass || c.freezeRotation != body->appliedFreeze ||
                   c.useGravity != body->appliedGravity || c.drag != body->appliedDrag ||
                   c.angularDrag != body->appliedAngularDrag || c.sleepWhenResting() != body->appliedSleep) {
            applyMassAndFlags(*this, body);
            if (c.freezeRotation) rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (!(c.centerOfMass == body->appliedCom)) {
            body->wake();
            Vec3 old = body->appliedCom;
            Vec3 now = c.centerOfMass;
            if (!body->usesCompound) {
                body->appliedCom = now;
                buildBody(*this, body, true);
            } else {
                btVector3 shift = toBt(old - now);
                for (size_t i = 0; i < body->solids.size(); ++i) {
                    Collider::Impl* s = body->solids[i];
                    s->childTransform.setOrigin(s->childTransform.getOrigin() + shift);
                    body->compound->updateChildTransform(int(i), s->childTransform, false);
                }
                body->compound->recalculateLocalAabb();
                body->appliedCom = now;
                btTransform t = rb->getWorldTransform();
                t.setOrigin(t.getOrigin() + t.getBasis() * toBt(now - old));
                rb->setWorldTransform(t);
                btTransform it = rb->getInterpolationWorldTransform();
                it.setOrigin(it.getOrigin() + it.getBasis() * toBt(now - old));
                rb->setInterpolationWorldTransform(it);
            }
        }
        // A grouped rider that has not moved within its carrier moves with
        // the group's frame.
        if (body->grouped && chainVersion(&bo, &body->carrier->object()) == body->groupVersion) continue;
        // Transform writes move the body (velocities kept); kinematic bodies
        // follow their object, including motion inherited from ancestors.
        uint64_t v = chainVersion(&bo);
        if (v != body->poseVersion) {
            body->poseVersion = v;
            btTransform t = body->bodyTransformFromObject();
            rb->setWorldTransform(t);
            if (!body->appliedKinematic) rb->setInterpolationWorldTransform(t);
            body->wake();
            // Re-parented under another carrier (or off one): pairs and
            // contacts made under the old rule go, the broadphase refilters.
            const RigidBody::Impl* k = bo.parent() == body->carrierFrom ? body->carrier : carrierOf(body);
            if (k != body->carrier) {
                b.detachBody(body);
                body->carrier = k;
                b.attachBody(body);
                body->wake();
            }
        }
    }
    for (auto* c : b.colliders) {
        if (!c->inWorld || !c->object) continue;
        uint64_t v = chainVersion(c->comp->gameObject());
        if (v == c->poseVersion) continue;
        c->poseVersion = v;
        if (c->refreshShape(false)) {
            b.world->removeCollisionObject(c->object.get());
            c->inWorld = false;
            addColliderObject(*this, c);
            continue;
        }
        btTransform t = c->worldTransform();
        if (!c->owner) b.wakeAround(c->object.get());
        c->object->setWorldTransform(t);
        if (!c->owner) {
            c->object->setInterpolationWorldTransform(t);
            b.wakeAround(c->object.get());
        }
        b.world->updateSingleAabb(c->object.get());
    }
    b.syncGroups();
}

// ---- Rider groups ----------------------------------------------------------------

static bool groupable(const RigidBody::Impl* b) {
    return b->appliedKinematic && b->carrier && b->solids.size() == 1 && !b->usesCompound && b->triggers.empty() &&
           b->rb && b->rb->getCollisionShape() && b->rb->getCollisionShape()->isConvex();
}

void PhysicsWorld::Bt::attachBody(RigidBody::Impl* b) {
    if (!groupable(b)) {
        world->addRigidBody(b->rb.get(), b->group, -1);
        return;
    }
    const int layer = layerOf(&b->rec);
    RiderGroup* g = nullptr;
    for (auto& x : groups)
        if (x->carrier == b->carrier && x->layer == layer) g = x.get();
    if (!g) {
        groups.push_back(std::make_unique<RiderGroup>());
        g = groups.back().get();
        g->carrier = b->carrier;
        g->layer = layer;
        g->rec.kind = ObjectRec::Kind::Riders;
        g->rec.riders = g;
    }
    auto at = std::lower_bound(g->riders.begin(), g->riders.end(), b->comp->loadOrder(),
                               [](const RigidBody::Impl* x, uint64_t o) { return x->comp->loadOrder() < o; });
    g->riders.insert(at, b);
    g->dirty = true;
    b->grouped = g;
    b->groupVersion = ~uint64_t(0);
}

void PhysicsWorld::Bt::detachBody(RigidBody::Impl* b) {
    RiderGroup* g = b->grouped;
    if (!g) {
        world->removeRigidBody(b->rb.get());
        return;
    }
    g->riders.erase(std::remove(g->riders.begin(), g->riders.end(), b), g->riders.end());
    g->dirty = true;
    b->grouped = nullptr;
}

void PhysicsWorld::Bt::syncGroups() {
    for (auto& gp : groups) {
        RiderGroup& g = *gp;
        if (g.riders.empty()) {
            if (g.inWorld) world->removeRigidBody(g.rb.get());
            g.inWorld = false;
            g.dirty = false;
            continue;
        }
        const GameObject& carrier = g.carrier->object();
        const btTransform frame(toBt(carrier.rotation()), toBt(carrier.position()));
        const btTransform toFrame = frame.inverse();
        if (!g.dirty) {
            bool moved = false;
            for (size_t i = 0; i < g.riders.size(); ++i) {
                RigidBody::Impl* r = g.riders[i];
                const uint64_t v = chainVersion(&r->object(), &carrier);
                if (v == r->groupVersion) continue;
                r->groupVersion = v;
                g.shape->updateChildTransform(int(i), toFrame * r->bodyTransformFromObject(), false);
                moved = true;
            }
            if (moved) {
                g.shape->recalculateLocalAabb();
                ++g.revision;
            }
            g.rb->setWorldTransform(frame);
            continue;
        }
        // Membership changed: a fresh shape, and out of the world and back
        // so that no pair keeps collision algorithms made for the old one.
        if (g.inWorld) world->removeRigidBody(g.rb.get());
        auto shape = std::make_unique<btCompoundShape>(true, int(g.riders.size()));
        g.heaviest = 0;
        for (RigidBody::Impl* r : g.riders) {
            r->groupVersion = chainVersion(&r->object(), &carrier);
            shape->addChildShape(toFrame * r->bodyTransformFromObject(), r->rb->getCollisionShape());
            g.heaviest = std::max(g.heaviest, r->comp->mass);
        }
        if (!g.rb) {
            btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape.get(), btVector3(0, 0, 0));
            g.rb = std::make_unique<btRigidBody>(ci);
            g.rb->setUserPointer(&g.rec);
            g.rb->setCollisionFlags(g.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            g.rb->setWorldTransform(frame);
            g.rb->setInterpolationWorldTransform(frame);
        } else {
            g.rb->setCollisionShape(shape.get());
            g.rb->setWorldTransform(frame);
        }
        g.shape = std::move(shape);
        const Collider::Impl* first = g.riders.front()->solids.front();
        g.rb->setFriction(first->comp->friction);
        g.rb->setRestitution(first->comp->bounciness);
        g.rb->forceActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(g.rb.get(), 1 << g.layer, -1);
        g.inWorld = true;
        g.dirty = false;
        ++g.revision;
    }
}

// ---- Stepping ------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    Bt& b = *bt_;
    prepare();

    // Wheels, grouped by the body they act on (in the wheels' load order).
    if (!b.wheels.empty()) {
        std::vector<std::pair<RigidBody*, std::vector<WheelCollider*>>> groups;
        for (auto* w : b.wheels) {
            RigidBody* body = w->body();
            auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == body; });
            if (it == groups.end()) groups.push_back({body, {w}});
            else it->second.push_back(w);
        }
        for (auto& g : groups) stepWheelGroup(*this, g.first, g.second.data(), int(g.second.size()), dt);
    }

    for (auto* body : b.bodies)
        if (body->inWorld) {
            body->preStepVelocity = body->rb->getLinearVelocity();
            body->awakeBeforeStep = body->rb->isActive();
        }
    for (auto& g : b.groups)
        if (g->inWorld) g->preStepVelocity = g->rb->getLinearVelocity();

    b.world->stepSimulation(dt, 0, dt);
    ++steps_;

    // A body asleep through the whole step did not move.
    for (auto* body : b.bodies)
        if (body->dynamic() && (body->awakeBeforeStep || body->rb->isActive())) body->writeBackPose();

    // Touching pairs of this step: one record per touching point, sorted by
    // the pair's key (then manifold order), so each pair's points lie
    // together and the pairs come in key order.
    auto velocityOf = [](const ObjectRec* r) -> btVector3 {
        if (r->kind == ObjectRec::Kind::Riders) return r->riders->preStepVelocity;
        return r->body && r->body->inWorld ? r->body->preStepVelocity : btVector3(0, 0, 0);
    };
    auto& touches = b.touches;
    touches.clear();
    btDispatcher* d = b.world->getDispatcher();
    const int nm = d->getNumManifolds();
    for (int i = 0; i < nm; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const ObjectRec* r0 = recOf(m->getBody0());
        const ObjectRec* r1 = recOf(m->getBody1());
        if (!r0 || !r1) continue;
        const bool trig = r0->kind == ObjectRec::Kind::Trigger || r1->kind == ObjectRec::Kind::Trigger;
        const btVector3 v0 = velocityOf(r0), v1 = velocityOf(r1);
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float dist = pt.getDistance();
            bool touching;
            if (trig) {
                touching = dist < 0;
            } else {
                // Touching, or close enough that the solver acts on it this
                // step (so the enter carries the speed before the impact).
                const float approach = -(v0 - v1).dot(pt.m_normalWorldOnB);
                touching = dist <= 0.005f || approach * dt >= dist;
            }
            if (!touching) continue;
            Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c1->loadOrder() < c0->loadOrder();
            // Made in place: a copy of a whole point was a tenth of the step.
            TouchPoint& t = touches.emplace_back();
            t.key = swap ? PairKey{c1->loadOrder(), c0->loadOrder()} : PairKey{c0->loadOrder(), c1->loadOrder()};
            t.seq = uint32_t(touches.size() - 1);
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.trigger = trig;
            t.relativeSpeed = (v0 - v1).length();
            Vec3 p = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
            Vec3 n = fromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            t.point = {p, swap ? -n : n};
        }
    }
    // Sorted as small (key, manifold order) entries rather than whole points.
    auto& order = b.touchOrder;
    order.clear();
    for (const TouchPoint& t : touches) order.push_back({t.key, t.seq});
    std::sort(order.begin(), order.end(), [](const TouchOrder& x, const TouchOrder& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });
    // One entry per pair, with the first point's pair data and the pair's
    // points in manifold order.
    auto& points = b.touchPoints;
    points.clear();
    auto& cur = b.currentPairs;
    cur.clear();
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        const size_t from = points.size();
        for (; j < order.size() && order[j].key == order[i].key; ++j) points.push_back(touches[order[j].seq].point);
        cur.push_back({order[i].key, &touches[order[i].seq], from, points.size()});
        i = j;
    }
    // Both lists are sorted by key and asked in key order: each lookup goes
    // on from where the last one stopped.
    size_t prevAt = 0, curAt = 0;
    auto findPrev = [&](const PairKey& k) -> const PairState* {
        while (prevAt < b.pairs.size() && b.pairs[prevAt].first < k) ++prevAt;
        return prevAt < b.pairs.size() && b.pairs[prevAt].first == k ? &b.pairs[prevAt].second : nullptr;
    };
    auto findCur = [&](const PairKey& k) -> const CurrentPair* {
        while (curAt < cur.size() && cur[curAt].key < k) ++curAt;
        return curAt < cur.size() && cur[curAt].key == k ? &cur[curAt] : nullptr;
    };

    // Compare with the last step.
    auto bodyComp = [](Collider* c) -> RigidBody* {
        auto* impl = c->impl();
        return impl && impl->owner ? impl->owner->comp : nullptr;
    };
    auto emit = [&](Collider* self, Collider* other, PhysicsEvent::Kind kind, float speed, const ContactPoint* pts,
                    size_t npts, bool flip) {
        uint32_t bit = kind == PhysicsEvent::TriggerEnter    ? kMomentTriggerEnter
                       : kind == PhysicsEvent::TriggerLeave  ? kMomentTriggerLeave
                       : kind == PhysicsEvent::CollisionEnter ? kMomentCollisionEnter
                                                              : kMomentCollisionStay;
        GameObject* own = self->gameObject();
        RigidBody* ownBody = bodyComp(self);
        GameObject* bodyObj = ownBody ? ownBody->gameObject() : nullptr;
        bool built = false;
        Collision info;
        auto visit = [&](GameObject* o) {
            for (auto& comp : o->components()) {
                if (!(comp->momentMask() & bit)) continue;
                if (!built) {
                    info.collider = other;
                    info.gameObject = other->gameObject();
                    info.body = bodyComp(other);
                    info.relativeSpeed = speed;
                    info.contacts.assign(pts, pts + npts);
                    if (flip)
                        for (auto& cp : info.contacts) cp.normal = -cp.normal;
                    built = true;
                }
                b.events.push_back({kind, comp.get(), comp->loadOrder(), other->loadOrder(), info});
            }
        };
        visit(own);
        if (bodyObj && bodyObj != own) visit(bodyObj);
    };
    // A trigger arriving or leaving wakes a sleeping body on either side
    // (contacts from moving bodies wake sleepers in the simulation itself).
    auto wakePair = [](Collider* x, Collider* y) {
        for (Collider* c : {x, y})
            if (auto* impl = c->impl(); impl && impl->owner && impl->owner->asleep()) impl->owner->wake();
    };
    for (const CurrentPair& e : cur) {
        const TouchPoint& t = *e.first;
        const PairState* prev = findPrev(e.key);
        // A pair whose kind changed (a trigger flag written) starts afresh.
        if (prev && prev->trigger != t.trigger) prev = nullptr;
        if (t.trigger) {
            if (prev) continue;
            wakePair(t.a, t.b);
            emit(t.a, t.b, PhysicsEvent::TriggerEnter, t.relativeSpeed, nullptr, 0, false);
            emit(t.b, t.a, PhysicsEvent::TriggerEnter, t.relativeSpeed, nullptr, 0, false);
        } else {
            auto kind = prev ? PhysicsEvent::CollisionStay : PhysicsEvent::CollisionEnter;
            emit(t.a, t.b, kind, t.relativeSpeed, points.data() + e.from, e.to - e.from, false);
            emit(t.b, t.a, kind, t.relativeSpeed, points.data() + e.from, e.to - e.from, true);
        }
    }
    for (auto& [key, p] : b.pairs) {
        if (!p.trigger) continue;
        const CurrentPair* now = findCur(key);
        if (now && now->first->trigger) continue;
        wakePair(p.a, p.b);
        emit(p.a, p.b, PhysicsEvent::TriggerLeave, 0, nullptr, 0, false);
        emit(p.b, p.a, PhysicsEvent::TriggerLeave, 0, nullptr, 0, false);
    }
    b.pairs.clear();
    for (const CurrentPair& e : cur) b.pairs.push_back({e.key, PairState{e.first->a, e.first->b, e.first->trigger}});
    std::stable_sort(b.events.begin(), b.events.end(), [](const PhysicsEvent& x, const PhysicsEvent& y) {
        if (x.toOrder != y.toOrder) return x.toOrder < y.toOrder;
        return x.otherOrder < y.otherOrder;
    });
}

void PhysicsWorld::dispatch() {
    Bt& b = *bt_;
    if (b.events.empty()) return;
    std::vector<PhysicsEvent> evs;
    // Handlers may remove colliders, which edits b.events; looping over a separate list keeps that
    // from invalidating the loop.
    evs.swap(b.events);
    Engine& e = scene_.engine();
    for (auto& ev : evs) {
        switch (ev.kind) {
            case PhysicsEvent::TriggerEnter: e.deliverTrigger(ev.to, ev.other, true); break;
            case PhysicsEvent::TriggerLeave: e.deliverTrigger(ev.to, ev.other, false); break;
            case PhysicsEvent::CollisionEnter: e.deliverCollision(ev.to, ev.other, true); break;
            case PhysicsEvent::CollisionStay: e.deliverCollision(ev.to, ev.other, false); break;
        }
    }
}

// ---- Casts -----------------------------------------------------------------------

namespace {
// Keeps the nearest solid hit and remembers which child of a compound it was, which the base class
// does not store.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    int childIndex = -1;
    SolidRayCallback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectRec* r = recOf(o);
        if (!r || r->kind == ObjectRec::Kind::Trigger) return false;
        // Leaves out the placeholder sphere of a body without solids.
        if (r->kind == ObjectRec::Kind::Body && r->body->solids.empty()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A hit at the very start is the inside of a collider containing
        // the start point: not reported.
        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal pointing along the ray means the ray is leaving. For a convex shape the start
        // was inside it, so the hit is dropped; returning the unchanged fraction lets Bullet go on
        // looking.
        if (n.dot(m_rayToWorld - m_rayFromWorld) > 0) {
            // Leaving a shape from inside (meshes report back faces).
            const ObjectRec* rec = recOf(r.m_collisionObject);
            bool concave = r.m_collisionObject->getCollisionShape()->isConcave();
            if (!concave || !rec) return m_closestHitFraction;
        }
        // For compounds Bullet puts the child index in m_triangleIndex, which is what colliderOf()
        // expects. For a static mesh it is a triangle number, and colliderOf() ignores it.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

bool PhysicsWorld::lineCast(Vec3 a, Vec3 b, RaycastHit* hit) {
    // Makes objects moved or loaded since the last step visible to the cast.
    prepare();
    if ((b - a).sqrLength() == 0) return false;
    btVector3 from = toBt(a), to = toBt(b);
    SolidRayCallback cb(from, to);
    bt_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->collider = colliderOf(cb.m_collisionObject, cb.childIndex);
        hit->point = fromBt(cb.m_hitPointWorld);
        Vec3 n = fromBt(cb.m_hitNormalWorld).normalized();
        // A mesh triangle hit from behind reports its front normal; it is turned so that the
        // result faces the start point.
        if (dot(n, b - a) > 0) n = -n;
        hit->normal = n;
        // The fraction runs along the segment: 0.25 of a 10 m cast is 2.5 m.
        hit->distance = (b - a).length() * cb.m_closestHitFraction;
    }
    return true;
}

// Null without a current engine, a scene or a world in that scene; the casts then report no hit.
static PhysicsWorld* currentWorld() {
    if (!Engine::hasCurrent()) return nullptr;
    Scene* s = Engine::current().scene();
    return s ? PhysicsWorld::find(*s) : nullptr;
}

bool lineCast(Vec3 a, Vec3 b, RaycastHit* hit) {
    PhysicsWorld* w = currentWorld();
    return w ? w->lineCast(a, b, hit) : false;
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) {
    Vec3 d = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return false;
    return lineCast(origin, origin + d * maxDistance, hit);
}

// ---- The engine system ---------------------------------------------------------

void PhysicsSystem::simulate(Scene& scene, float stepLength) {
    if (auto* w = PhysicsWorld::find(scene)) w->step(stepLength);
}

void PhysicsSystem::dispatchPhysicsEvents(Scene& scene) {
    if (auto* w = PhysicsWorld::find(scene)) w->dispatch();
}

// Finds the system whichever way it was installed, through installPhysics() or the factory, so
// that the two do not both step a scene.
static PhysicsSystem* installedIn(Engine& e) {
    for (auto* s : e.systems())
        if (auto* p = dynamic_cast<PhysicsSystem*>(s)) return p;
    return nullptr;
}

EngineSystem* installPhysics(Engine& engine) {
    if (auto* p = installedIn(engine)) return p;
    // The system holds no state (each scene owns its world), so one serves
    // every engine.
    static PhysicsSystem shared;
    engine.addSystem(&shared);
    return &shared;
}

// Initialising this constant registers the factory at program start; the value itself carries no
// information.
static const bool kPhysicsFactory = [] {
    Engine::registerSystemFactory("physics", [](Engine& e) -> std::unique_ptr<EngineSystem> {
        // Returns null when the engine already has the system, because a second one would step
        // each world twice.
        if (installedIn(e)) return nullptr;
        return std::make_unique<PhysicsSystem>();
    });
    return true;
}();

}  // namespace rk
