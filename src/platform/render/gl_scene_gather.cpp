#include "platform/render/gl_scene_gather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/gl_texture_data.h"

namespace rk::gl {

size_t FrameScene::instanceCount() const {
    size_t n = terrains.size() + models.size();
    for (auto& v : opaque) n += v.size();
    for (auto& v : transparent) n += v.size();
    return n;
}

void FrameScene::clear() {
    for (auto& v : opaque) v.clear();
    for (auto& v : transparent) v.clear();
    terrains.clear();
    models.clear();
    cameras.clear();
    particles.clear();
    wheels.clear();
    sun = Sun{};
}

// glm's quaternion constructor takes w first.
glm::mat4 toGlm(Quat q) { return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)); }

glm::mat4 localMatrix(const GameObject& o) {
    const Vec3 p = o.localPosition(), s = o.localScale();
    glm::mat4 m = toGlm(o.localRotation());
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts first,
    // then rotation, then the translation in column 3.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p.x, p.y, p.z, 1);
    return m;
}

Vec2 textureTiling(const std::string& texture, MeshKind mesh, Vec3 s) {
    if (texture.empty() || (mesh != MeshKind::Plane && mesh != MeshKind::Box)) return {1, 1};
    const float sx = std::fabs(s.x), sz = std::fabs(s.z);
    // A road 5 wide and 40 long repeats 8 times along z, keeping each tile square; a width near
    // zero falls back to one repeat.
    if (texture == "road") return {1, sx > 1e-4f ? std::max(1.0f, std::round(sz / sx)) : 1.0f};
    // Slabs and ground planes repeat their texture every few metres instead
    // of stretching one tile over the whole surface.
    const float tile = 4.0f;
    // Whole repeats, at least one, avoid a cut tile at the far edge: 12 by 30 gives 3 and 8.
    return {std::max(1.0f, std::round(sx / tile)), std::max(1.0f, std::round(sz / tile))};
}

namespace {

struct Walker {
    Engine& engine;
    FrameScene& out;
    std::vector<const GameObject*> replaced;  // stand-ins of the models drawn

    int layerOf(const Renderer& r) {
        int layer = textureLayer(r.texture);
        if (layer < 0) {
            // The key holds the texture name and not the object, so objects that share an unknown
            // name share one message.
            engine.logOnce("texture:" + r.texture,
                           r.gameObject()->path() + ": Renderer: texture: unknown texture \"" + r.texture +
                               "\", drawn in plain colour");
            layer = 0;
        }
        return layer;
    }

    void fill(Instance& in, const glm::mat4& m, const Renderer* r, Vec2 tiling) {
        std::memcpy(in.model, glm::value_ptr(m), sizeof(in.model));
        const Color c = r ? r->color : Color{0.55f, 0.62f, 0.4f, 1};
        in.color[0] = c.r;
        in.color[1] = c.g;
        in.color[2] = c.b;
        in.color[3] = c.a;
        const Vec2 off = r ? r->mainTextureOffset() : Vec2{};
        in.uv[0] = tiling.x;
        in.uv[1] = tiling.y;
        in.uv[2] = off.x;
        in.uv[3] = off.y;
        in.params[0] = r ? float(layerOf(*r)) : float(textureLayer("grass"));
        in.params[1] = r && r->emissive ? 1.0f : 0.0f;
        in.params[2] = 0;      // metallic
        in.params[3] = 0.6f;   // roughness
    }

    void visit(const GameObject& o, const glm::mat4& parent) {
        if (!o.activeInScene()) return;
        const glm::mat4 world = parent * localMatrix(o);
        const Terrain* terrain = nullptr;
        const Renderer* renderer = nullptr;
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            if (auto* r = dynamic_cast<Renderer*>(c)) {
                if (!renderer) renderer = r;
                if (!r->enabled() || r->mesh == MeshKind::None || r->mesh == MeshKind::Terrain) continue;
                addPrimitive(*r, world);
            } else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                // A model standing in for its own object's box shows only
                // while that box would (the game switches boxes on and off).
                const Renderer* own = o.getComponent<Renderer>();
                if (mr->enabled() && (!own || own->enabled())) addModel(*mr, world);
            } else if (auto* t = dynamic_cast<Terrain*>(c)) {
                if (!terrain && t->enabled()) terrain = t;
            } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
                out.particles.push_back(p);
            } else if (auto* w = dynamic_cast<WheelCollider*>(c)) {
                if (w->enabled()) out.wheels.push_back(w);
            } else if (auto* cam = dynamic_cast<Camera*>(c)) {
                if (cam->enabled()) out.cameras.push_back({cam, o.position(), o.rotation()});
            } else if (auto* l = dynamic_cast<Light*>(c)) {
                if (l->enabled() && l->kind == LightKind::Directional && !out.sun.found) {
                    out.sun.found = true;
                    out.sun.direction = (o.rotation() * Vec3::forward()).normalized();
                    out.sun.color = l->color;
                    out.sun.intensity = std::max(0.0f, l->intensity);
                    out.sun.shadows = l->shadows;
                }
            }
        }
        if (terrain) addTerrain(*terrain, renderer, world);
        for (auto* ch : o.children()) visit(*ch, world);
    }

    void addPrimitive(const Renderer& r, const glm::mat4& world) {
        DrawItem it;
        const Vec3 s{glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))};
        fill(it.instance, world, &r, textureTiling(r.texture, r.mesh, s));
        it.centre = {world[3].x, world[3].y, world[3].z};
        it.scale = std::max({s.x, s.y, s.z});
        it.radial = std::max(s.x, s.z);
        it.castShadows = r.castShadows;
        it.renderer = &r;
        auto& bucket = r.color.a < 0.999f ? out.transparent : out.opaque;
        bucket[size_t(r.mesh)].push_back(it);
    }

    void addModel(MeshRenderer& mr, const glm::mat4& world) {
        const ModelNode* node = mr.resolve();
        if (!node) return;
        ModelItem it;
        it.node = node;
        it.model = mr.resolvedModel();
        it.paint = mr.paint;
        std::memcpy(it.instance.model, glm::value_ptr(world), sizeof(it.instance.model));
        it.instance.uv[0] = it.instance.uv[1] = 1;
        it.instance.uv[2] = it.instance.uv[3] = 0;
        const Vec3 s{glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))};
        it.centre = {world[3].x, world[3].y, world[3].z};
        it.scale = std::max({s.x, s.y, s.z});
        it.castShadows = mr.castShadows;
        it.renderer = &mr;
        out.models.push_back(std::move(it));
        for (GameObject* o : mr.replaces)
            if (o) replaced.push_back(o);
    }

    // The boxes a drawn model stands in for are left out of the picture.
    void dropReplaced() {
        if (replaced.empty()) return;
        std::sort(replaced.begin(), replaced.end());
        auto isReplaced = [&](const DrawItem& d) {
            return d.renderer && std::binary_search(replaced.begin(), replaced.end(), d.renderer->gameObject());
        };
        for (auto* buckets : {&out.opaque, &out.transparent})
            for (auto& b : *buckets) b.erase(std::remove_if(b.begin(), b.end(), isReplaced), b.end());
    }

    void addTerrain(const Terrain& t, const Renderer* r, const glm::mat4& world) {
        // A terrain is placed by its position only, as its collider is.
        if (r && !r->enabled()) return;
        TerrainItem it;
        it.terrain = &t;
        it.origin = {world[3].x, world[3].y, world[3].z};
        glm::mat4 m(1.0f);
        m[3] = world[3];
        // Tiling stays at 1 because makeTerrain already writes the repeats into the mesh's uv
        // values.
        fill(it.instance, m, r, {1, 1});
        if (r && r->texture.empty()) it.instance.params[0] = 0;
        out.terrains.push_back(it);
    }
};

}  // namespace

void gatherScene(Engine& engine, const Scene& scene, FrameScene& out) {
    out.clear();
    out.fog = scene.fog;
    Walker w{engine, out, {}};
    for (auto* root : scene.roots()) w.visit(*root, glm::mat4(1.0f));
    w.dropReplaced();
    std::stable_sort(out.cameras.begin(), out.cameras.end(),
                     [](const CameraItem& a, const CameraItem& b) { return a.camera->depth < b.camera->depth; });
}

}  // namespace rk::gl
