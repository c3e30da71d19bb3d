// Scene objects: a name, a tag, an own active flag, a transform relative to
// the parent, ordered children and attached components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class Scene;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Name and tag: exact, case-sensitive texts.
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    // Own flag, and activity in the scene (own flag and all ancestors').
    bool activeSelf() const { return ownActive_; }
    bool activeInScene() const { return activeInScene_; }
    void setActive(bool active);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    GameObject* child(int i) const;  // null out of range
    int siblingIndex() const;
    GameObject* root();
    // Keeps the world placement by default (local scale becomes world scale
    // divided by the new parent's world scale).
    void setParent(GameObject* parent, bool keepWorld = true);
    void detachChildren();
    GameObject* findChild(const std::string& name) const;  // direct child by name
    // "a/b/c" relative to this object.
    GameObject* findPath(const std::string& relPath) const;
    std::string path() const;  // "/Root/Child"
    bool isDescendantOf(const GameObject* other) const;

    // Transform. World = parent's world composed with local.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    // World readings come from a per-object cache, filled from the parent's
    // on first reading and dropped for the whole subtree on any write, so
    // they are the same floats the parent chain would give.
    Vec3 position() const { return world().position; }
    void setPosition(Vec3 p);
    Quat rotation() const { return world().rotation; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const { return world().scale; }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    Vec3 transformPoint(Vec3 local) const {
        const World& w = world();
        return w.position + w.rotation * scale(w.scale, local);
    }
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    // Turns about the own axis: rotation <- rotation * AxisAngle(axis, deg).
    void rotate(Vec3 axis, float degrees);
    void rotate(Vec3 eulerDegrees);  // own axes, Z then X then Y
    void rotateWorld(Vec3 axis, float degrees);
    void translate(Vec3 delta) { setPosition(position() + delta); }  // world
    void translateLocal(Vec3 delta) { setLocalPosition(localPos_ + delta); }
    void lookAt(Vec3 point, Vec3 up = Vec3::up());

    // Components, in attach order.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren() const;  // self first, active only
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;    // self first
    template <class T> T* addComponent();
    // Adds an already-made component (used by the registry).
    Component* addComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t mask);

    Scene& scene() const { return *scene_; }
    uint64_t loadOrder() const { return order_; }
    // Bumped on every write of this object's own transform.
    uint32_t transformVersion() const { return transformVersion_; }
    // From now on any change of this object's world transform (a write to it
    // or to an ancestor) bumps its scene's watchedMoves().
    void watchWorld() { worldWatched_ = true; }

private:
    friend class Scene;
    friend class Engine;
    struct World {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };
    GameObject(Scene* scene, std::string name, uint64_t order);
    void recomputeActivity();
    void changed();
    const World& world() const {
        if (!worldValid_) computeWorld();
        return world_;
    }
    void computeWorld() const;
    void invalidateWorld();

    Scene* scene_;
    std::string name_;
    std::string tag_;
    uint64_t order_;
    bool ownActive_ = true;
    bool activeInScene_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
    uint32_t transformVersion_ = 0;
    // A valid cache implies a valid parent cache, so an invalid object's
    // subtree is invalid and dropping can stop there.
    mutable World world_;
    mutable bool worldValid_ = false;
    bool worldWatched_ = false;
};

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren() const {
    if (!activeInScene_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInScene_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>(), nullptr, momentMaskOf<T>()));
}

}  // namespace rk
