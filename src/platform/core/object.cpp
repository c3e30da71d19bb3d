#include "platform/core/object.h"

#include <algorithm>
#include <typeindex>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/registry.h"

namespace rk {

GameObject::GameObject(Scene* scene, std::string name, uint64_t order)
    : scene_(scene), name_(std::move(name)), order_(order) {}

GameObject::~GameObject() = default;

void GameObject::setName(const std::string& name) {
    if (name == name_) return;
    // The scene finds the index entry by its old key, so the old name has to be kept before it is
    // overwritten.
    std::string old = name_;
    name_ = name;
    scene_->nameChanged(this, old);
}

void GameObject::setTag(const std::string& tag) {
    if (tag == tag_) return;
    std::string old = tag_;
    tag_ = tag;
    scene_->tagChanged(this, old);
}

void GameObject::setActive(bool active) {
    if (ownActive_ == active) return;
    ownActive_ = active;
    scene_->structureChanged();
    const bool parentActive = !parent_ || parent_->activeInScene_;
    if (!parentActive) return;  // only stored under an inactive ancestor
    if (active) {
        recomputeActivity();
        scene_->engine().activationWave(this, true);
    } else {
        scene_->engine().deactivationWave(this);
    }
}

// Sets activeInScene for this subtree from the flags.
void GameObject::recomputeActivity() {
    scene_->structureChanged();
    activeInScene_ = ownActive_ && (!parent_ || parent_->activeInScene_);
    for (auto* c : children_) c->recomputeActivity();
}

GameObject* GameObject::child(int i) const {
    return i >= 0 && i < int(children_.size()) ? children_[i] : nullptr;
}

int GameObject::siblingIndex() const {
    const auto& sibs = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(sibs.begin(), sibs.end(), this);
    return it == sibs.end() ? 0 : int(it - sibs.begin());
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool GameObject::isDescendantOf(const GameObject* other) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    auto& oldSibs = parent_ ? parent_->children_ : scene_->roots_;
    oldSibs.erase(std::remove(oldSibs.begin(), oldSibs.end(), this), oldSibs.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
    invalidateWorld();
    scene_->structureChanged();

    if (keepWorld) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        setPositionAndRotation(wp, wr);
    }
    changed();

    const bool wasActive = activeInScene_;
    const bool nowActive = ownActive_ && (!parent_ || parent_->activeInScene_);
    if (wasActive == nowActive) return;
    if (nowActive) {
        recomputeActivity();
        scene_->engine().activationWave(this, true);
    } else {
        scene_->engine().deactivationWave(this);
    }
}

void GameObject::detachChildren() {
    // setParent removes each child from children_, so the loop has to run over a copy.
    auto copy = children_;
    for (auto* c : copy) c->setParent(nullptr, true);
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Empty segments are skipped, so "a//b" equals "a/b" and an empty path returns this object.
// Segments are compared as whole names; the "name[k]" form is not parsed here.
GameObject* GameObject::findPath(const std::string& relPath) const {
    const GameObject* o = this;
    size_t start = 0;
    while (o && start <= relPath.size()) {
        size_t end = relPath.find('/', start);
        std::string part = relPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) o = o->findChild(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return const_cast<GameObject*>(o);
}

std::string GameObject::path() const {
    // Siblings that share a name are told apart as "name[k]", the k-th of
    // that name, so that the path finds this object again.
    std::string p;
    for (const GameObject* o = this; o; o = o->parent_) {
        const auto& sibs = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
        // Only earlier siblings of the same name count. The second "Door" under "Hall" gives
        // "/Hall/Door[1]", while the first has k = 0 and gets no suffix.
        int k = 0;
        for (auto* s : sibs) {
            if (s == o) break;
            if (s->name_ == o->name_) ++k;
        }
        p = "/" + o->name_ + (k ? "[" + std::to_string(k) + "]" : std::string()) + p;
    }
    return p;
}

void GameObject::changed() {
    ++transformVersion_;
    invalidateWorld();
}

void GameObject::invalidateWorld() {
    if (!worldValid_) return;
    worldValid_ = false;
    if (worldWatched_) scene_->watchedMoved(this);
    for (auto* c : children_) c->invalidateWorld();
}

// The same expressions, in the same order, as composing the parent's world
// transform with the local one on every reading.
void GameObject::computeWorld() const {
    if (!parent_) {
        world_ = {localPos_, localRot_, localScale_};
    } else {
        const World& p = parent_->world();
        world_.position = p.position + p.rotation * scale(p.scale, localPos_);
        world_.rotation = p.rotation * localRot_;
        world_.scale = scale(p.scale, localScale_);
    }
    worldValid_ = true;
}

void GameObject::setLocalPosition(Vec3 p) { localPos_ = p; changed(); }
void GameObject::setLocalRotation(Quat q) { localRot_ = q.normalized(); changed(); }
void GameObject::setLocalScale(Vec3 s) { localScale_ = s; changed(); }

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint in reverse order: offset, rotation, then scale. For an unrotated
    // object at x = 10 with scale 2, world x = 14 becomes (14 - 10) / 2 = 2. An axis with zero
    // scale yields 0.
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void GameObject::setPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    changed();
}

void GameObject::setRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    localRot_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    changed();
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void GameObject::rotate(Vec3 axis, float degrees) {
    setLocalRotation(localRot_ * Quat::axisAngle(axis, degrees));
}

void GameObject::rotate(Vec3 e) {
    setLocalRotation(localRot_ * Quat::euler(e));
}

void GameObject::rotateWorld(Vec3 axis, float degrees) {
    // Multiplying on the left turns about world axes; rotate multiplies on the right to turn about
    // the object's own.
    setRotation(Quat::axisAngle(axis, degrees) * rotation());
}

void GameObject::lookAt(Vec3 point, Vec3 upHint) {
    Vec3 d = point - position();
    // A point at the object's own position gives no direction, so the rotation is left alone.
    if (d.sqrLength() == 0.0f) return;
    setRotation(lookRotation(d, upHint));
}

Component* GameObject::addComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t mask) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = type ? type : Registry::instance().findByType(std::type_index(typeid(*raw)));
    raw->mask_ = mask;
    raw->order_ = scene_->nextComponentOrder();
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    scene_->structureChanged();
    // On an object active in the scene a new component gets loaded and
    // activation inside the call; start follows in the next sweep.
    if (activeInScene_ && scene_->engine().scene() == scene_) scene_->engine().activationWave(this, false);
    return raw;
}

GameObject* ContactOther::root() const { return gameObject ? gameObject->root() : nullptr; }

}  // namespace rk
