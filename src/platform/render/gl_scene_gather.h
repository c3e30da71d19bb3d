// One walk over the scene per frame collects what the GL renderer draws:
// world matrices (parent before child, so each object costs one multiply),
// the instances of every primitive mesh kind, terrains, the sun, the cameras
// in draw order and the particle systems. Pure CPU work: tests check it
// without a GL context.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/assets/model_file.h"
#include "platform/math/math.h"
#include "platform/render/gl_mesh.h"
#include "platform/render/render_components.h"

namespace rk {
class Engine;
class Terrain;
class WheelCollider;
}  // namespace rk

namespace rk::gl {

inline constexpr int kMeshKindCount = int(MeshKind::Terrain) + 1;

struct DrawItem {
    Instance instance;
    Vec3 centre;        // bounding sphere, world
    float scale = 1;    // largest axis scale, times the mesh radius gives the sphere
    float radial = 1;   // larger of the x and z scales: a cylinder's round width
    bool castShadows = true;
    const Renderer* renderer = nullptr;
};

// One drawn model node: the instance holds the object's world matrix; each
// part's material fills in colour and surface when it is drawn.
struct ModelItem {
    const ModelNode* node = nullptr;
    std::shared_ptr<const Model> model;  // keeps the node alive
    Instance instance;
    Color paint{0, 0, 0, 0};
    Vec3 centre;
    float scale = 1;
    bool castShadows = true;
    const MeshRenderer* renderer = nullptr;  // names the item from frame to frame
};

struct TerrainItem {
    const Terrain* terrain = nullptr;
    Instance instance;
    Vec3 origin;
};

struct CameraItem {
    Camera* camera = nullptr;
    Vec3 position;
    Quat rotation;
};

struct Sun {
    bool found = false;       // false: the default sun lights the scene
    Vec3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels, normalised
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
};

struct FrameScene {
    std::array<std::vector<DrawItem>, kMeshKindCount> opaque;
    std::array<std::vector<DrawItem>, kMeshKindCount> transparent;
    std::vector<TerrainItem> terrains;
    std::vector<ModelItem> models;
    std::vector<CameraItem> cameras;  // active, enabled, by depth then load order
    std::vector<ParticleSystem*> particles;  // on active objects
    std::vector<const WheelCollider*> wheels;  // enabled, on active objects: they leave tyre marks
    Sun sun;
    FogSettings fog;
    size_t instanceCount() const;
    void clear();
};

// The uv scale a texture gets on a mesh of that world size: ground textures
// repeat every few metres, the road runs once across its width.
Vec2 textureTiling(const std::string& texture, MeshKind mesh, Vec3 worldScale);

glm::mat4 localMatrix(const GameObject& o);
glm::mat4 toGlm(Quat q);

void gatherScene(Engine& engine, const Scene& scene, FrameScene& out);

}  // namespace rk::gl
