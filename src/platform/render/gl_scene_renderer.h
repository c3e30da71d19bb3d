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
    size_t instancesDrawn = 0;
    size_t particles = 0;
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
    void renderShadowMap(const FrameScene& scene, const CameraItem* main);
    void drawParticles(const glm::mat4& viewProj, Vec3 right, Vec3 up, Vec3 camPos, const FrameScene& scene);
    GpuMesh* terrainMesh(const TerrainItem& t);
    // Groups the model parts inside `visible` into one batch per part, the
    // nearest items first; glass goes to its own batches unless `shadow`
    // (the shadow pass leaves glass out).
    template <class Visible>
    void batchModels(const FrameScene& scene, Vec3 eye, bool shadow, const Visible& visible);
    void drawBatches(bool blend);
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
    std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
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
    std::vector<std::pair<float, uint32_t>> sortKeys_;
    std::vector<float> particleData_;
    std::vector<uint32_t> chunkOrder_;
    std::vector<const float*> coverBoxes_;
    ModelMeshes modelMeshes_;
    std::vector<PartBatch> batches_;
    std::map<GpuMesh*, size_t> batchOf_;
    std::vector<std::pair<float, uint32_t>> modelOrder_;
};

}  // namespace rk::gl
