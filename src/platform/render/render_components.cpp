#include "platform/render/render_components.h"

#include <algorithm>

#include "platform/assets/model_file.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace rk {

// ---- Camera -------------------------------------------------------------------

Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    Scene* s = Engine::current().scene();
    if (!s) return nullptr;
    for (auto& o : s->objects()) {
        if (!o->activeInScene()) continue;
        for (auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && cam->isMain) return cam;
    }
    return nullptr;
}

std::vector<Camera*> Camera::drawOrder() {
    std::vector<Camera*> out;
    if (!Engine::hasCurrent() || !Engine::current().scene()) return out;
    for (auto* cam : Engine::current().scene()->findAll<Camera>(true))
        if (cam->enabled()) out.push_back(cam);
    // The stable sort keeps cameras of equal depth in the order findAll returned them.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::screenView() {
    Camera* seen = nullptr;
    for (Camera* c : drawOrder())
        if (c->viewportX <= 0 && c->viewportY <= 0 && c->viewportW >= 1 && c->viewportH >= 1) seen = c;
    return seen;
}

// ---- MeshRenderer -------------------------------------------------------------

namespace {
// Why a model reference cannot be drawn; empty when it can.
std::string modelProblem(const std::string& model, const std::string& node, std::shared_ptr<const Model>& out,
                         const ModelNode*& found) {
    found = nullptr;
    std::string error;
    out = ModelLibrary::shared().get(model, error);
    if (!out) return "model: " + error;
    found = out->node(node);
    if (found) return {};
    std::string names;
    for (auto& n : out->nodes) names += (names.empty() ? "" : ", ") + n.name;
    return "node: no node \"" + node + "\" in " + model + " (it has " + names + ")";
}
}  // namespace

const ModelNode* MeshRenderer::resolve() {
    const std::string key = model + '\n' + node;
    if (key == resolvedFor_) return node_;
    resolvedFor_ = key;
    const std::string problem = modelProblem(model, node, model_, node_);
    if (!problem.empty() && Engine::hasCurrent())
        Engine::current().logOnce("mesh-renderer:" + obj().path() + ":" + key,
                                  "MeshRenderer on " + obj().path() + ": " + problem + "; not drawn");
    return node_;
}

// ---- Animator -----------------------------------------------------------------

void Animator::checkKnown(const std::string& name) const {
    // The empty test matters when drivesBool is unset, as an empty name would otherwise match it
    // and pass as known.
    if (name == drivesBool && !name.empty()) return;
    if (std::find(parameters.begin(), parameters.end(), name) != parameters.end()) return;
    const std::string path = obj().path();
    // The key holds both path and name, so each unknown name is reported separately for each
    // object path.
    engine().logOnce("animator-parameter:" + path + ":" + name,
                     "Animator on " + path + " has no parameter \"" + name + "\"");
}

void Animator::setBool(const std::string& name, bool value) {
    checkKnown(name);
    values_[name] = value;
    // Recorded even when the value does not change, so the list grows with every call.
    writes.push_back({name, value});
}

// A parameter never written reads as false, and reading does not create an entry.
bool Animator::getBool(const std::string& name) const {
    checkKnown(name);
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

void Animator::onStart() { rest_ = obj().localPosition(); }

// Steps from the current position, so flipping the parameter midway turns back without a jump. At
// speed 2 and a frame of 0.02 the step is 0.04 units.
void Animator::onFrame() {
    if (drivesBool.empty()) return;
    auto it = values_.find(drivesBool);
    const bool on = it != values_.end() && it->second;
    const Vec3 target = on ? rest_ + offset : rest_;
    const Vec3 cur = obj().localPosition();
    // Once at the target the position is no longer written.
    if (cur == target) return;
    obj().setLocalPosition(moveTowards(cur, target, speed * engine().deltaTime()));
}

}  // namespace rk

using namespace rk;

RK_COMPONENT_AS(Renderer, Renderer, "Renderer") {
    // The labels follow the declaration order of MeshKind, with no values given beside them, so a
    // kind added or moved there must be added or moved here.
    t.enumField("mesh", &Renderer::mesh, {"None", "Box", "Cylinder", "Sphere", "Plane", "Capsule", "Terrain"});
    t.field("color", &Renderer::color);
    t.field("texture", &Renderer::texture);
    t.field("emissive", &Renderer::emissive);
    t.field("castShadows", &Renderer::castShadows);
    t.op<bool>("setEnabled", &Renderer::setEnabled);
}

RK_COMPONENT_AS(MeshRenderer, MeshRenderer, "MeshRenderer") {
    t.field("model", &MeshRenderer::model);
    t.field("node", &MeshRenderer::node);
    t.field("paint", &MeshRenderer::paint);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("replaces", &MeshRenderer::replaces);
    t.op<bool>("setEnabled", &MeshRenderer::setEnabled);
    t.validate([](const rk::Component* c) {
        auto* m = static_cast<const MeshRenderer*>(c);
        std::shared_ptr<const Model> model;
        const ModelNode* node = nullptr;
        std::string problem = modelProblem(m->model, m->node, model, node);
        return problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{"MeshRenderer: " + problem};
    });
}

RK_COMPONENT_AS(ParticleSystem, ParticleSystem, "ParticleSystem") {
    t.field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.field("rateOverTime", &ParticleSystem::rateOverTime);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("playOnActivate", &ParticleSystem::playOnActivate);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("style", &ParticleSystem::style);
    t.op("play", &ParticleSystem::play);
    t.op("stop", &ParticleSystem::stop);
    t.op("clear", &ParticleSystem::clear);
}

RK_COMPONENT_AS(Light, Light, "Light") {
    // These labels follow LightKind's order in the same way.
    t.enumField("kind", &Light::kind, {"Directional", "Point", "Spot"});
    t.field("intensity", &Light::intensity);
    t.field("color", &Light::color);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
    t.op<bool>("setEnabled", &Light::setEnabled);
}

RK_COMPONENT_AS(Camera, Camera, "Camera") {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("depth", &Camera::depth);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("viewportX", &Camera::viewportX);
    t.field("viewportY", &Camera::viewportY);
    t.field("viewportW", &Camera::viewportW);
    t.field("viewportH", &Camera::viewportH);
    t.field("isMain", &Camera::isMain);
    t.field("background", &Camera::background);
    t.field("mirror", &Camera::mirror);
}

RK_COMPONENT_AS(Animator, Animator, "Animator") {
    t.field("parameters", &Animator::parameters);
    t.field("drivesBool", &Animator::drivesBool);
    t.field("offset", &Animator::offset);
    t.field("speed", &Animator::speed);
    t.state("values", [](const Animator& a) { return a.values(); });
}
