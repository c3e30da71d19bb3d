// Rigid bodies: moments join and leave the world; reads and writes go to
// Bullet when the body is in the world and are stored otherwise.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"

namespace rk {

RigidBody::RigidBody() = default;

// Normally the body has left at removal; a destructor without removal
// (a scene torn down half-built) still leaves Bullet consistent.
RigidBody::~RigidBody() {
    if (!impl_ || !impl_->world) return;
    auto& bt = impl_->world->bt();
    bt.bodies.erase(std::remove(bt.bodies.begin(), bt.bodies.end(), impl_.get()), bt.bodies.end());
    if (impl_->inWorld) bt.detachBody(impl_.get());
    for (auto* c : bt.colliders)
        if (c->owner == impl_.get()) c->owner = nullptr;
}

void RigidBody::onLoaded() {
    if (impl_) return;
    impl_ = std::make_unique<Impl>();
    impl_->comp = this;
    impl_->world = &PhysicsWorld::of(gameObject()->scene());
    impl_->rec.kind = ObjectRec::Kind::Body;
    impl_->rec.body = impl_.get();
}

void RigidBody::onActivated() {
    if (impl_) impl_->world->bt().addBody(impl_.get());
}

void RigidBody::onDeactivated() {
    if (impl_) impl_->world->bt().removeBody(impl_.get());
}

void RigidBody::onRemoved() {
    if (!impl_) return;
    if (impl_->active) impl_->world->bt().removeBody(impl_.get());
    impl_->rb.reset();
    impl_->compound.reset();
}

bool RigidBody::inWorld() const { return impl_ && impl_->inWorld; }

// The Bullet body, joining the world first if the body became working
// since the last step (so a force in its first physics step is not lost).
// A body written to through a setter is awake for the next step.
static btRigidBody* written(const RigidBody* b);

bool RigidBody::sleeping() const { return impl_ && impl_->asleep(); }

static btRigidBody* live(const RigidBody* b) {
    auto* i = b->impl();
    if (!i) return nullptr;
    if (i->active && !i->inWorld) i->world->prepare();
    return i->inWorld ? i->rb.get() : nullptr;
}

static btRigidBody* written(const RigidBody* b) {
    btRigidBody* rb = live(b);
    if (rb && !rb->isActive()) b->impl()->wake();
    return rb;
}

Vec3 RigidBody::velocity() const {
    if (isKinematic) return {};
    auto* rb = live(this);
    return rb ? fromBt(rb->getLinearVelocity()) : Vec3{};
}

void RigidBody::setVelocity(Vec3 v) {
    if (isKinematic) return;
    if (auto* rb = written(this)) rb->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const {
    if (isKinematic) return {};
    auto* rb = live(this);
    return rb ? fromBt(rb->getAngularVelocity()) : Vec3{};
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (isKinematic || freezeRotation) return;
    if (auto* rb = written(this)) rb->setAngularVelocity(toBt(w));
}

void RigidBody::setMass(float m) { mass = m; }
void RigidBody::setCenterOfMass(Vec3 local) { centerOfMass = local; }
void RigidBody::setKinematic(bool k) {
    // Setting the flag stops the body at once (its velocities read 0 from
    // now on), even if the flag is cleared again before the next step; the
    // world applies the flag itself at the next simulation.
    if (k && !isKinematic)
        if (auto* rb = live(this)) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
    isKinematic = k;
}
void RigidBody::setFreezeRotation(bool f) {
    freezeRotation = f;
    if (f)
        if (auto* rb = live(this)) rb->setAngularVelocity(btVector3(0, 0, 0));
}
void RigidBody::setUseGravity(bool g) { useGravity = g; }

Vec3 RigidBody::worldCenterOfMass() const {
    const GameObject* o = gameObject();
    return o->position() + o->rotation() * centerOfMass;
}

// Forces gather on the Bullet body, which clears them after its step.
static btRigidBody* forceTarget(const RigidBody* b) {
    if (b->isKinematic) return nullptr;
    return written(b);
}

void RigidBody::addForce(Vec3 f) {
    if (auto* rb = forceTarget(this)) rb->applyCentralForce(toBt(f));
}

void RigidBody::addRelativeForce(Vec3 f) { addForce(gameObject()->rotation() * f); }

void RigidBody::addTorque(Vec3 t) {
    if (freezeRotation) return;
    if (auto* rb = forceTarget(this)) rb->applyTorque(toBt(t));
}

void RigidBody::addRelativeTorque(Vec3 t) { addTorque(gameObject()->rotation() * t); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 p) {
    auto* rb = forceTarget(this);
    if (!rb) return;
    btVector3 rel = toBt(p) - rb->getCenterOfMassPosition();
    rb->applyCentralForce(toBt(f));
    if (!freezeRotation) rb->applyTorque(rel.cross(toBt(f)));
}

Vec3 RigidBody::pointVelocity(Vec3 p) const {
    if (isKinematic) return {};
    auto* rb = live(this);
    if (!rb) return {};
    return fromBt(rb->getVelocityInLocalPoint(toBt(p) - rb->getCenterOfMassPosition()));
}

// ---- Colliders ---------------------------------------------------------------

Collider::Collider() = default;

Collider::~Collider() {
    if (!impl_ || !impl_->world) return;
    auto& bt = impl_->world->bt();
    bt.colliders.erase(std::remove(bt.colliders.begin(), bt.colliders.end(), impl_.get()), bt.colliders.end());
    if (impl_->object && impl_->inWorld) bt.world->removeCollisionObject(impl_->object.get());
    if (auto* o = impl_->owner) {
        o->solids.erase(std::remove(o->solids.begin(), o->solids.end(), impl_.get()), o->solids.end());
        o->triggers.erase(std::remove(o->triggers.begin(), o->triggers.end(), impl_.get()), o->triggers.end());
        o->shapeDirty = true;
    }
    bt.forgetPairsOf(this);
}

void Collider::onLoaded() {
    if (impl_) return;
    impl_ = std::make_unique<Impl>();
    impl_->comp = this;
    impl_->world = &PhysicsWorld::of(gameObject()->scene());
    impl_->rec.collider = impl_.get();
}

void Collider::onActivated() {
    if (impl_) impl_->world->bt().addCollider(impl_.get());
}

void Collider::onDeactivated() {
    if (impl_) impl_->world->bt().removeCollider(impl_.get());
}

void Collider::onRemoved() {
    if (!impl_) return;
    if (impl_->active) impl_->world->bt().removeCollider(impl_.get());
    impl_->object.reset();
}

RigidBody* Collider::attachedBody() const {
    if (dynamic_cast<const Terrain*>(this)) return nullptr;
    for (const GameObject* o = gameObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->working()) return rb;
    return nullptr;
}

}  // namespace rk
