// Draws a scene's 3D content with OpenGL 3.3: every active camera in depth
// order into its viewport (side-mirror insets, cabin views), primitive meshes
// batched per kind in one instanced call each, heightfield terrain, per-pixel
// light from the directional sun with a shadow map, linear fog, procedural
// textures with scrolling offsets, emissive lights and particle billboards.
// Built for Mesa's llvmpipe: one shader, few state changes, culling per
// camera.
#pragma once

#include "platform/render/gl_api.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/gl_mesh.h"
#include "platform/render/gl_model_meshes.h"
#include "platform/render/gl_particle_sim.h"
#include "platform/render/gl_scene_gather.h"
#include "platform/render/gl_shader.h"
#include "platform/render/mesh_detail.h"
#include "platform/render/tyre_marks.h"

namespace rk {
class Engine;
}

namespace rk::gl {

struct RenderTarget {
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
};

struct RenderStats {
    int cameras = 0;
    int camerasHidden = 0;  // covered by a later camera's viewport
    int drawCalls = 0;
    size_t instancesDrawn = 0;  // in the cameras' views
    size_t trianglesDrawn = 0;  // every pass, the shadow map's included
    size_t shadowTriangles = 0;
    size_t particles = 0;
    size_t puffsDrawn = 0;  // billboards drawn, over all cameras (those out of a view are left out)
    bool shadows = false;
    int terrainChunks = 0;  // terrain chunks drawn, over all cameras
    int terrainCellsHidden = 0;  // terrain cells inside opaque boxes, not drawn
    int skyRows = 0;  // viewport rows the sky was drawn over, all cameras
    int width = 0, height = 0;  // pixels the 3D view was drawn at
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds programs, meshes and textures; needs a current GL 3.3 context.
    bool init(std::string& error);
    // Gathers the engine's current scene, advances particles by the frame
    // time (when `advance`), and draws. Without a scene or camera the target
    // is cleared.
    void render(Engine& engine, const RenderTarget& target, bool advance = true);
    // Draws from an already gathered scene (particles as they stand).
    void draw(const FrameScene& scene, const RenderTarget& target);
    const RenderStats& stats() const { return stats_; }
    int shadowMapSize = 1024;  // read by init()
    bool shadowsEnabled = true;
    // Shadow distance from the camera, metres (capped by fog and far clip).
    float shadowDistance = 70;
    // Told the name of each pass as it begins ("shadow", "models",
    // "primitives", "terrain", "sky", "blended"), and null once the scene's
    // last pass has ended; the frame painter adds "stretch" and "ui".
    // Benchmarks count fragments and time per pass with it.
    std::function<void(const char* pass)> onPass;

private:
    struct TerrainMesh;
    void drawCamera(const FrameScene& scene, const CameraItem& cam, const RenderTarget& target);
    // `mainHeight`: the main view's height in pixels, which sizes the
    // casters' outlines on screen.
    void renderShadowMap(const FrameScene& scene, const CameraItem* main, int mainHeight);
    // Only the puffs whose square can reach the view of `viewProj`.
    void drawParticles(const glm::mat4& viewProj, Vec3 right, Vec3 up, Vec3 camPos, float heightPx, float fovDeg,
                       const FrameScene& scene);
    GpuMesh* terrainMesh(const TerrainItem& t);
    // Groups the model parts inside `visible` into one batch per part and
    // level of detail, the items nearest `eye` first; the level follows the
    // distance from `detailEye`, remembered in `memory`. Glass goes to its
    // own batches unless `shadow` (the shadow pass leaves glass out).
    template <class Visible>
    void batchModels(const FrameScene& scene, Vec3 eye, Vec3 detailEye, bool shadow, const Visible& visible,
                     DetailMemory& memory);
    void drawBatches(bool blend);
    // Draws `drawOrder_` in one call per run of a level, with the
    // position-only meshes when `shadow`.
    void drawPrimitiveRuns(MeshKind kind, bool shadow = false);
    // Feeds the tyre marks this frame's wheel contacts.
    void layTyreMarks(float dt);
    // Leaves out of each terrain the cells inside opaque boxes (the ground
    // under roads and pads), found again when a box or the terrain moves.
    void hideCoveredTerrain(const FrameScene& scene);
    // The sky over the rows of the camera's viewport (x, y, w, h in the
    // target) that can see more than its flat colour below the horizon.
    void drawSky(const FrameScene& scene, const CameraItem& ci, const glm::mat4& viewProj, int x, int y, int w, int h);
    // The sky's colour looking steeply down: the clear under a sky.
    static Color skyBelow(const FrameScene& scene, const Camera& cam);
    void newScene(const void* scene);
    void pass(const char* name) {
        if (onPass) onPass(name);
    }

    Program sceneProg_, depthProg_, particleProg_, skyProg_;
    GLuint skyVao_ = 0;
    // Per kind and level of detail (only round kinds have more than one).
    std::array<std::array<std::unique_ptr<GpuMesh>, kPrimitiveLevels>, kMeshKindCount> meshes_;
    // The same welded by position, for the depth-only shadow pass.
    std::array<std::array<std::unique_ptr<GpuMesh>, kPrimitiveLevels>, kMeshKindCount> shadowMeshes_;
    std::map<const void*, std::unique_ptr<TerrainMesh>> terrains_;
    GLuint textures_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    size_t particleCapacity_ = 0;
    glm::mat4 lightViewProj_{1.0f};
    float shadowTexelWorld_ = 0.05f;
    bool shadowValid_ = false;
    FrameScene frame_;
    ParticleSim particles_;
    TyreMarks marks_;
    std::vector<WheelContact> contacts_;
    std::vector<Instance> markInstances_;
    const void* lastScene_ = nullptr;
    uint64_t lastGeneration_ = 0;
    RenderStats stats_;
    std::vector<Instance> scratch_;
    struct Drawn {
        int level;
        float key;     // sort key within a level (signed squared distance)
        uint32_t seq;  // ties keep gathering order
        const Instance* instance;
        bool operator<(const Drawn& o) const {
            if (level != o.level) return level < o.level;
            if (key != o.key) return key < o.key;
            return seq < o.seq;
        }
    };
    std::vector<Drawn> drawOrder_;
    // The level each item had last in each view, so none flickers at a
    // switching point.
    std::map<const Camera*, DetailMemory> viewDetail_;
    DetailMemory shadowDetail_;
    std::vector<float> particleData_;
    std::vector<std::pair<float, uint32_t>> chunkKeys_;
    std::vector<uint32_t> chunkOrder_;
    std::vector<const float*> coverBoxes_;
    ModelMeshes modelMeshes_;
    std::vector<PartBatch> batches_;
    std::map<GpuMesh*, size_t> batchOf_;
    std::vector<std::pair<float, uint32_t>> modelOrder_;
};

}  // namespace rk::gl
