#include "app/dump.h"

#include <algorithm>
#include <fstream>
#include <variant>

#include "app/json_text.h"
#include "app/shared_table.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"

namespace rk::app {

namespace {
using json = nlohmann::ordered_json;

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

template <class List, class F>
json strings(const List& list, F describe) {
    // Starting from array() rather than a default json keeps an empty list as [] instead of null.
    json a = json::array();
    for (auto& e : list) a.push_back(describe(e));
    return a;
}
}  // namespace

std::string sceneBuildName(const Engine& engine) {
    const Scene* s = engine.scene();
    if (!s) return {};
    int i = engine.sceneIndex();
    // The index may lie outside the list, as for a scene without a build index. Both ends are
    // checked before the cast to size_t, which would turn -1 into a huge number.
    if (i >= 0 && i < int(engine.buildList.size())) return engine.buildList[size_t(i)].name;
    return s->name();
}

json dumpObject(const GameObject& o) {
    json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["own"] = o.activeSelf();
    j["active"] = o.activeInScene();
    j["position"] = vec(o.position());
    j["euler"] = vec(o.eulerAngles());
    j["localPosition"] = vec(o.localPosition());
    j["localEuler"] = vec(o.localEulerAngles());
    j["localScale"] = vec(o.localScale());
    if (const auto* body = o.getComponent<RigidBody>()) {
        j["velocity"] = vec(body->velocity());
        j["angularVelocity"] = vec(body->angularVelocity());
    }
    json comps = json::array();
    for (auto& c : o.components()) {
        json cj;
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        json fields = json::object();
        if (const TypeInfo* t = c->typeInfo())
            for (auto& f : t->fields) fields[f.name] = f.get ? f.get(c.get()) : json(nullptr);
        cj["fields"] = std::move(fields);
        if (const TypeInfo* t = c->typeInfo(); t && !t->state.empty()) {
            json state = json::object();
            for (auto& e : t->state) state[e.name] = e.get(c.get());
            cj["state"] = std::move(state);
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json kids = json::array();
    for (auto* ch : o.children()) kids.push_back(dumpObject(*ch));
    j["children"] = std::move(kids);
    return j;
}

json dumpState(const Engine& engine) {
    json d;
    const Scene* scene = engine.scene();
    // Null marks the absence of a scene, where sceneBuildName alone would give an empty string.
    d["scene"] = scene ? json(sceneBuildName(engine)) : json(nullptr);
    d["frame"] = engine.frameCount();
    d["physicsSteps"] = engine.physicsStepCount();
    d["time"] = engine.timeSinceSceneLoad();
    d["timeScale"] = engine.timeScale();

    json shared;
    for (auto& m : sharedMembers()) shared[m.name] = m.get();
    d["shared"] = std::move(shared);

    json prefs = json::object();
    // const_cast: reading the values is const in effect; prefs() has no
    // const overload.
    for (auto& [key, value] : const_cast<Engine&>(engine).prefs().values())
        prefs[key] = std::holds_alternative<int>(value) ? json(std::get<int>(value)) : json(std::get<float>(value));
    d["prefs"] = std::move(prefs);

    json objects = json::array();
    if (scene) {
        // Roots in load order (a root made by detaching comes where it was
        // loaded); children in their sibling order.
        std::vector<const GameObject*> roots(scene->roots().begin(), scene->roots().end());
        // The roots were copied so that sorting leaves the scene's own order alone; the sort is
        // stable, so equal load orders keep that order.
        std::stable_sort(roots.begin(), roots.end(),
                         [](const GameObject* a, const GameObject* b) { return a->loadOrder() < b->loadOrder(); });
        for (auto* r : roots) objects.push_back(dumpObject(*r));
    }
    d["objects"] = std::move(objects);

    d["log"] = strings(engine.log.entries(), [](const std::string& s) { return s; });
    d["ads"] = strings(engine.ads.requests(), [](const AdRequest& r) { return r.describe(); });
    d["events"] = strings(engine.analytics.events(), [](const std::string& s) { return s; });
    d["urls"] = strings(engine.urls.opened(), [](const std::string& s) { return s; });
    return d;
}

std::string dumpText(const Engine& engine) { return jsonText(dumpState(engine)); }

bool writeWholeFile(const std::string& path, const std::string& text, const std::string& failure, std::ostream& err) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (f) return true;
    err << failure << " to " << path << "\n";
    return false;
}

}  // namespace rk::app
