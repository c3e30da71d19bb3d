// A scene: the objects of one loaded scene, in load order, with indexes for
// lookup by tag and by name. The engine holds one scene at a time.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace rk {

class Engine;

struct FogSettings {
    bool enabled = false;
    float start = 0;
    float end = 300;
    Color color{0.6f, 0.7f, 0.8f, 1};
    // Cameras draw a sky behind everything: a gradient from the fog colour
    // at the horizon to the camera's background overhead, with the sun.
    // Off: the background colour alone.
    bool sky = false;
};

// Per-scene state of an engine subsystem (the physics world, say).
struct SceneExtension {
    virtual ~SceneExtension() = default;
};

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    int buildIndex = -1;
    std::string sourceFile;
    FogSettings fog;

    // Creates an object under `parent` (null: a root), last among its siblings.
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Copies a template object with its descendants and component
    // configuration under `parent` at a world pose.
    GameObject* instantiate(const GameObject& templ, GameObject* parent, Vec3 position, Quat rotation);

    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every object, in load order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // First object in load order that is active in the scene with the tag.
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    GameObject* findByName(const std::string& name) const;  // active only
    // "/A/B/C", siblings by first match, "name[2]" picks the third.
    GameObject* findPath(const std::string& path) const;
    std::vector<Component*> allComponentsOfType(const std::type_info& t, bool activeOnly) const;
    // Components of a type (and of types derived from it) in load order.
    // The active ones are found once per structure epoch: components that
    // look for others every frame would otherwise pay for every object of
    // the scene.
    template <class T> std::vector<T*> findAll(bool activeOnly = true) const {
        std::vector<T*> out;
        if (activeOnly) {
            TypedList& list = typed_[std::type_index(typeid(T))];
            if (list.epoch != structureEpoch_) {
                list.epoch = structureEpoch_;
                list.items.clear();
                for (auto& o : objects_) {
                    if (!o->activeInScene()) continue;
                    for (auto& c : o->components())
                        if (auto* t = dynamic_cast<T*>(c.get())) list.items.push_back(t);
                }
            }
            out.reserve(list.items.size());
            for (void* t : list.items) out.push_back(static_cast<T*>(t));
            return out;
        }
        for (auto& o : objects_)
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Subsystem state, keyed by its type.
    template <class T> T* extension() const {
        auto it = extensions_.find(std::type_index(typeid(T)));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> T& setExtension(std::unique_ptr<T> ext) {
        T& ref = *ext;
        extensions_[std::type_index(typeid(T))] = std::move(ext);
        return ref;
    }

    // Engine-internal: components in creation order, per pass.
    std::vector<Component*>& passList(Pass p) { return passLists_[int(p)]; }
    std::vector<Component*>& startPending() { return startPending_; }
    uint64_t nextComponentOrder() { return ++componentOrder_; }
    void tagChanged(GameObject* o, const std::string& oldTag);
    void nameChanged(GameObject* o, const std::string& oldName);
    void registerComponent(Component* c);
    // Bumped whenever objects are created or re-parented, components are
    // added, or anything's activity or working state changes: observers that
    // derive data from the hierarchy (the UI layout) compare it.
    uint64_t structureEpoch() const { return structureEpoch_; }
    void structureChanged() { ++structureEpoch_; }
    // Bumped when a watched object's world transform may have changed (see
    // GameObject::watchWorld); only once per object until it is read again.
    uint64_t watchedMoves() const { return watchedMoves_; }
    // The watched objects that moved since the list was last cleared, each
    // once per move; past a bound only the count is kept (`moversLost`).
    const std::vector<GameObject*>& watchedMovers() const { return watchedMovers_; }
    bool watchedMoversLost() const { return watchedMoversLost_; }
    void clearWatchedMovers() {
        watchedMovers_.clear();
        watchedMoversLost_ = false;
    }
    void watchedMoved(GameObject* o) {
        ++watchedMoves_;
        if (watchedMovers_.size() < kWatchedMoversKept) watchedMovers_.push_back(o);
        else watchedMoversLost_ = true;
    }

private:
    friend class GameObject;
    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::vector<Component*> passLists_[int(Pass::Count)];
    std::vector<Component*> startPending_;
    std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
    uint64_t objectOrder_ = 0;
    uint64_t componentOrder_ = 0;
    uint64_t structureEpoch_ = 0;
    uint64_t watchedMoves_ = 0;
    static constexpr size_t kWatchedMoversKept = 4096;
    std::vector<GameObject*> watchedMovers_;
    bool watchedMoversLost_ = false;
    struct TypedList {
        uint64_t epoch = ~uint64_t(0);
        std::vector<void*> items;  // each a T* of its list's type
    };
    mutable std::unordered_map<std::type_index, TypedList> typed_;
};

}  // namespace rk
