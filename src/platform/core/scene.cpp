#include "platform/core/scene.h"

#include <algorithm>
#include <typeindex>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace rk {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// Left to themselves, members are destroyed in reverse order of declaration, which would take
// extensions_ before objects_; hence the explicit clearing.
Scene::~Scene() {
    // Objects go before the extensions (a physics world outlives its bodies).
    objects_.clear();
    extensions_.clear();
}

// Needs a list already sorted by load order. An object with order 3 that takes over a tag held by
// 2 and 5 lands between them, not at the end.
static void insertByOrder(std::vector<GameObject*>& list, GameObject* o) {
    auto it = std::lower_bound(list.begin(), list.end(), o,
                               [](GameObject* a, GameObject* b) { return a->loadOrder() < b->loadOrder(); });
    list.insert(it, o);
}

static void eraseFrom(std::unordered_map<std::string, std::vector<GameObject*>>& index, const std::string& key,
                      GameObject* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), o), v.end());
    // Dropping emptied lists keeps the index from growing with every name or tag once used.
    if (v.empty()) index.erase(it);
}

GameObject* Scene::createObject(const std::string& name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(this, name, ++objectOrder_));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    structureChanged();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(raw);
    insertByOrder(byName_[name], raw);
    insertByOrder(byTag_[""], raw);
    // Created at run time in the running scene: active at once under an
    // active parent (it has no components yet, so no moments).
    if (engine_.scene() == this) raw->activeInScene_ = !parent || parent->activeInScene_;
    return raw;
}

// Runs after the object has taken its new tag, so the old one must be passed in to find the entry
// to remove.
void Scene::tagChanged(GameObject* o, const std::string& oldTag) {
    eraseFrom(byTag_, oldTag, o);
    insertByOrder(byTag_[o->tag()], o);
}

void Scene::nameChanged(GameObject* o, const std::string& oldName) {
    eraseFrom(byName_, oldName, o);
    insertByOrder(byName_[o->name()], o);
}

void Scene::registerComponent(Component* c) {
    // A component joins one list per matching bit, always at the end, so each list follows
    // registration order. Start, trigger and collision bits have no list here.
    const uint32_t m = c->momentMask();
    if (m & kMomentFrame) passLists_[int(Pass::Frame)].push_back(c);
    if (m & kMomentPhysicsStep) passLists_[int(Pass::PhysicsStep)].push_back(c);
    if (m & kMomentAfterFrame) passLists_[int(Pass::AfterFrame)].push_back(c);
    if (m & kMomentOverlay) passLists_[int(Pass::Overlay)].push_back(c);
    if (m & kMomentFocus) passLists_[int(Pass::Focus)].push_back(c);
    if (m & kMomentPause) passLists_[int(Pass::Pause)].push_back(c);
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    // Inactive objects stay indexed, so activity is checked at lookup.
    for (auto* o : it->second)
        if (o->activeInScene()) return o;
    return nullptr;
}

// Returns a separate list, so a caller may retag objects while going through it.
std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (auto* o : it->second)
        if (o->activeInScene()) out.push_back(o);
    return out;
}

GameObject* Scene::findByName(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto* o : it->second)
        if (o->activeInScene()) return o;
    return nullptr;
}

// One path segment: "name" or "name[k]" (the k-th sibling of that name).
static GameObject* pickNamed(const std::vector<GameObject*>& list, const std::string& segment) {
    std::string name = segment;
    int index = 0;
    if (!segment.empty() && segment.back() == ']') {
        auto open = segment.rfind('[');
        if (open != std::string::npos) {
            std::string num = segment.substr(open + 1, segment.size() - open - 2);
            // Only one to eight digits count as an index, which keeps stoi within int range.
            // Otherwise the brackets belong to the name: "Box[a]" is looked up literally.
            if (!num.empty() && std::all_of(num.begin(), num.end(), ::isdigit) && num.size() < 9) {
                name = segment.substr(0, open);
                index = std::stoi(num);
            }
        }
    }
    // The index counts down only on matching names. For "Box[1]" the first Box lowers it from 1 to
    // 0 and the second is returned.
    for (auto* o : list)
        if (o->name() == name && index-- == 0) return o;
    return nullptr;
}

// The leading slash is optional, but an empty segment fails the lookup, so "/A//B" and "/A/" give
// null. Inactive objects are found as well.
GameObject* Scene::findPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    size_t pos = path[0] == '/' ? 1 : 0;
    const std::vector<GameObject*>* level = &roots_;
    GameObject* cur = nullptr;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        std::string seg = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (seg.empty()) return nullptr;
        cur = pickNamed(*level, seg);
        if (!cur) return nullptr;
        level = &cur->children();
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return cur;
}

// Matches the exact class only; components of derived classes are left out, unlike in findAll,
// which uses dynamic_cast.
std::vector<Component*> Scene::allComponentsOfType(const std::type_info& t, bool activeOnly) const {
    std::vector<Component*> out;
    for (auto& o : objects_) {
        if (activeOnly && !o->activeInScene()) continue;
        for (auto& c : o->components())
            if (typeid(*c) == t) out.push_back(c.get());
    }
    return out;
}

GameObject* Scene::instantiate(const GameObject& templ, GameObject* parent, Vec3 position, Quat rotation) {
    // Objects first (so references inside the copy can be remapped), then
    // components with their configuration, then the pose and activity.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::function<GameObject*(const GameObject&, GameObject*)> copyTree = [&](const GameObject& src, GameObject* dstParent) {
        GameObject* dst = new GameObject(this, src.name(), ++objectOrder_);
        objects_.push_back(std::unique_ptr<GameObject>(dst));
        dst->parent_ = dstParent;
        (dstParent ? dstParent->children_ : roots_).push_back(dst);
        dst->tag_ = src.tag_;
        dst->ownActive_ = src.ownActive_;
        dst->localPos_ = src.localPos_;
        dst->localRot_ = src.localRot_;
        dst->localScale_ = src.localScale_;
        insertByOrder(byName_[dst->name_], dst);
        insertByOrder(byTag_[dst->tag_], dst);
        pairs.push_back({&src, dst});
        for (auto* ch : src.children_) copyTree(*ch, dst);
        return dst;
    };
    GameObject* top = copyTree(templ, parent);
    structureChanged();
    auto remap = [&](GameObject* o) -> GameObject* {
        for (auto& [s, d] : pairs)
            if (s == o) return d;
        return o;
    };
    FieldContext ctx;
    ctx.resolveObject = [&](const std::string& p) -> GameObject* {
        GameObject* o = findPath(p);
        return remap(o);
    };
    for (auto& [src, dst] : pairs) {
        for (auto& c : src->components()) {
            const TypeInfo* t = c->typeInfo();
            if (!t) continue;
            auto made = t->create();
            made->enabled_ = c->enabled_;
            Component* raw = made.get();
            // Configure before attaching so that loaded sees the copy's values.
            for (auto& f : t->fields) {
                try {
                    f.set(raw, f.get(c.get()), ctx);
                } catch (const FieldError&) {
                }
            }
            raw->object_ = dst;
            raw->type_ = t;
            raw->mask_ = t->mask;
            raw->order_ = nextComponentOrder();
            dst->components_.push_back(std::move(made));
            registerComponent(raw);
        }
    }
    structureChanged();
    top->setPositionAndRotation(position, rotation);
    if (engine_.scene() == this) {
        top->recomputeActivity();
        if (top->activeInScene()) engine_.activationWave(top, true);
    }
    return top;
}

}  // namespace rk
