#include "platform/render/gl_scene_renderer.h"

#include "platform/assets/model_detail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/gl_scene_shaders.h"
#include "platform/render/gl_texture_data.h"
#include "platform/render/puff_thinning.h"
#include "platform/render/terrain_chunks.h"

namespace rk::gl {

namespace {

// Side of each texture layer in texels. The array's storage and the pixels from makeTexture must
// agree on it.
constexpr int kTextureSize = 128;

glm::vec3 v3(Vec3 v) { return {v.x, v.y, v.z}; }

// The six planes of a view volume, their normals pointing inwards. They come straight from the
// combined matrix: a point is inside when -w <= x, y, z <= w in clip space, and each of those
// tests is a sum or difference of two matrix rows.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // Rows of the matrix (glm is column-major).
        auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
        // With unit normals the plane equation gives a real distance, which can be compared with a
        // radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. Near a corner of the volume a
    // sphere outside may still pass, which costs some drawing but loses nothing visible.
    bool sphereVisible(Vec3 c, float r) const {
        for (const auto& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// Squared distance from `eye` to the nearest point of the unit box (a
// plane: its unit square) that the column-major `model` places.
float nearestSqrDistance(const float* model, Vec3 eye, bool flat) {
    const glm::mat4 m = glm::make_mat4(model);
    const glm::vec4 local = glm::inverse(m) * glm::vec4(eye.x, eye.y, eye.z, 1);
    const glm::vec3 q = glm::clamp(glm::vec3(local), glm::vec3(-0.5f, flat ? 0.0f : -0.5f, -0.5f),
                                   glm::vec3(0.5f, flat ? 0.0f : 0.5f, 0.5f));
    const glm::vec3 p = glm::vec3(m * glm::vec4(q, 1));
    const glm::vec3 d = p - glm::vec3(eye.x, eye.y, eye.z);
    return glm::dot(d, d);
}

// The view of a camera looking along its own +Z with +X to the right of
// the picture. glm's look-at builds a right-handed eye space whose right is
// the world's -X for that view, so the picture is flipped back unless the
// camera is a mirror. The flip reverses triangle winding; see frontFace.
glm::mat4 cameraView(Vec3 pos, Quat rot, bool mirror) {
    const Vec3 f = rot * Vec3::forward(), u = rot * Vec3::up();
    glm::mat4 v = glm::lookAt(v3(pos), v3(pos + f), v3(u));
    // The flip stands to the left of the view matrix, so it acts in eye space and mirrors about
    // the camera's own vertical axis, wherever the camera points.
    if (!mirror) v = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * v;
    return v;
}

}  // namespace

struct SceneRenderer::TerrainMesh {
    GpuMesh mesh;
    TerrainChunks chunks;
    int madeRes = 0;
    Vec3 madeSize;
    uint64_t madeRevision = 0;
    uint64_t boxesHash = 0;  // of the boxes its hidden cells were found under
    float radius = 0;
    Vec3 centre;  // local
    std::vector<uint32_t> drawnOrder;  // the chunks the index buffer holds, in order
    std::vector<uint32_t> indices;
};

// Defined here, as the destructor is, because terrains_ owns TerrainMesh objects and can destroy
// them only where that type is complete.
SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    if (textures_) glDeleteTextures(1, &textures_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::init(std::string& error) {
    if (!sceneProg_.build(shaders::kSceneVs, shaders::kSceneFs, error)) return false;
    if (!depthProg_.build(shaders::kDepthVs, shaders::kDepthFs, error)) return false;
    if (!particleProg_.build(shaders::kParticleVs, shaders::kParticleFs, error)) return false;
    if (!skyProg_.build(shaders::kSkyVs, shaders::kSkyFs, error)) return false;
    glGenVertexArrays(1, &skyVao_);

    for (int k = 0; k < kMeshKindCount; ++k) {
        const int levels = hasPrimitiveLevels(MeshKind(k)) ? kPrimitiveLevels : 1;
        for (int l = 0; l < levels; ++l) {
            auto& mesh = meshes_[size_t(k)][size_t(l)];
            auto& shadow = shadowMeshes_[size_t(k)][size_t(l)];
            mesh = std::make_unique<GpuMesh>();
            shadow = std::make_unique<GpuMesh>();
            MeshData d = makePrimitive(MeshKind(k), l);
            if (d.indices.empty()) continue;
            mesh->upload(d);
            shadow->upload(weldPositions(d));
        }
    }

    const auto& names = textureNames();
    const int layers = int(names.size()) + 1;
    glGenTextures(1, &textures_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kTextureSize, kTextureSize, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    for (int l = 0; l < layers; ++l) {
        auto px = makeTexture(l == 0 ? std::string() : names[size_t(l - 1)], kTextureSize);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, l, kTextureSize, kTextureSize, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        px.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum noColour = GL_NONE;  // GLES has only the plural form
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete";
        return false;
    }

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);

    sceneProg_.use();
    glUniform1i(sceneProg_.uniform("uTex"), 0);
    glUniform1i(sceneProg_.uniform("uShadow"), 1);
    return true;
}

void SceneRenderer::newScene(const void* scene) {
    terrains_.clear();
    frame_.clear();  // drops the last scene's model references
    particles_.reset();
    marks_.clear();
    viewDetail_.clear();
    shadowDetail_.clear();
    lastScene_ = scene;
}

GpuMesh* SceneRenderer::terrainMesh(const TerrainItem& t) {
    const auto& samples = t.terrain->samples();
    // The grid as generated (the terrain clamps its resolution).
    const int res = int(std::lround(std::sqrt(double(samples.size()))));
    const Vec3 size = t.terrain->size;
    // A regenerated terrain (new samples) or a new size re-uploads.
    auto& slot = terrains_[t.terrain];
    if (!slot) slot = std::make_unique<TerrainMesh>();
    const uint64_t revision = t.terrain->revision();
    const bool same = !slot->mesh.empty() && slot->madeRevision == revision && slot->madeRes == res &&
                      std::memcmp(&slot->madeSize, &size, sizeof size) == 0;
    if (!same) {
        MeshData d = makeTerrain(samples, res, size);
        if (d.indices.empty()) {
            Engine::current().logOnce("terrain-grid:" + t.terrain->gameObject()->path(),
                                      t.terrain->gameObject()->path() +
                                          ": Terrain: samples: fewer than resolution x resolution, not drawn");
            return nullptr;
        }
        slot->mesh.upload(d);
        slot->chunks.build(samples, res, size);
        slot->boxesHash = 0;
        slot->drawnOrder.clear();
        slot->madeRes = res;
        slot->madeSize = size;
        slot->madeRevision = revision;
        slot->centre = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
        slot->radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    }
    return &slot->mesh;
}

void SceneRenderer::render(Engine& engine, const RenderTarget& target, bool advance) {
    Scene* scene = engine.scene();
    if (scene != lastScene_ || engine.sceneGeneration() != lastGeneration_) {
        newScene(scene);
        lastGeneration_ = engine.sceneGeneration();
    }
    if (scene) gatherScene(engine, *scene, frame_);
    else frame_.clear();
    particles_.update(frame_.particles, advance ? engine.frameTime() : 0.0f, !advance);
    if (advance) layTyreMarks(engine.frameTime());
    markInstances_.clear();
    marks_.instances(markInstances_);
    for (const Instance& in : markInstances_) {
        DrawItem it;
        it.instance = in;
        it.centre = {in.model[12], in.model[13], in.model[14]};
        it.scale = TyreMarks::kSpacing * 2;
        it.castShadows = false;
        frame_.transparent[size_t(MeshKind::Box)].push_back(it);
    }
    draw(frame_, target);
}

void SceneRenderer::layTyreMarks(float dt) {
    contacts_.clear();
    for (const WheelCollider* w : frame_.wheels) {
        WheelContact c;
        c.wheel = w;
        WheelHit hit;
        c.grounded = w->getGroundHit(hit);
        if (c.grounded) {
            c.point = hit.point;
            c.normal = hit.normal;
            c.paved = hit.collider && hit.collider->gameObject() && hit.collider->gameObject()->compareTag("street");
        }
        c.width = w->radius * 0.55f;
        contacts_.push_back(c);
    }
    marks_.update(contacts_, dt);
}

template <class Visible>
void SceneRenderer::batchModels(const FrameScene& scene, Vec3 eye, Vec3 detailEye, bool shadow, const Visible& visible,
                                DetailMemory& memory) {
    for (auto& b : batches_) b.instances.clear();
    batches_.clear();
    batchOf_.clear();
    modelOrder_.clear();
    for (size_t i = 0; i < scene.models.size(); ++i) {
        const ModelItem& it = scene.models[i];
        if (shadow && !it.castShadows) continue;
        if (!visible(it.centre, it.node->radius * it.scale)) continue;
        modelOrder_.push_back({(it.centre - eye).sqrLength(), uint32_t(i)});
    }
    std::sort(modelOrder_.begin(), modelOrder_.end());
    for (auto& [dist, i] : modelOrder_) {
        const ModelItem& it = scene.models[i];
        const int level = modelLevel((it.centre - detailEye).length(), memory.previous(it.renderer));
        if (it.renderer) memory.remember(it.renderer, level);
        const float cell = level > 0 ? lowDetailCell(*it.node, level) : 0.0f;
        for (const ModelPart& part : it.node->parts) {
            const bool blend = it.model && part.material >= 0 && size_t(part.material) < it.model->materials.size() &&
                               it.model->materials[size_t(part.material)].blend;
            if (shadow && blend) continue;
            GpuMesh* mesh = shadow ? modelMeshes_.shadowMesh(it.model, part, level, cell)
                                   : modelMeshes_.mesh(it.model, part, level, cell);
            if (!mesh) continue;
            auto [slot, fresh] = batchOf_.try_emplace(mesh, batches_.size());
            if (fresh) batches_.push_back({mesh, blend, it.castShadows, {}});
            batches_[slot->second].instances.push_back(partInstance(it, part));
        }
    }
}

void SceneRenderer::drawBatches(bool blend) {
    for (auto& b : batches_) {
        if (b.blend != blend || b.instances.empty()) continue;
        b.mesh->draw(b.instances);
        stats_.drawCalls++;
        stats_.instancesDrawn += b.instances.size();
        stats_.trianglesDrawn += b.mesh->triangleCount() * b.instances.size();
    }
}

void SceneRenderer::drawPrimitiveRuns(MeshKind kind, bool shadow) {
    for (size_t a = 0; a < drawOrder_.size();) {
        const int level = drawOrder_[a].level;
        scratch_.clear();
        size_t b = a;
        for (; b < drawOrder_.size() && drawOrder_[b].level == level; ++b) scratch_.push_back(*drawOrder_[b].instance);
        a = b;
        GpuMesh* mesh = (shadow ? shadowMeshes_ : meshes_)[size_t(kind)][size_t(level)].get();
        if (!mesh || mesh->empty()) continue;
        mesh->draw(scratch_);
        stats_.drawCalls++;
        stats_.instancesDrawn += scratch_.size();
        stats_.trianglesDrawn += mesh->triangleCount() * scratch_.size();
    }
}

namespace {

// The radius of a round primitive's outline: a cylinder is round in its own
// x and z only (a long exhaust pipe is thin); spheres and capsules in all.
float roundRadius(MeshKind kind, const DrawItem& it) { return 0.5f * (kind == MeshKind::Cylinder ? it.radial : it.scale); }

}  // namespace

void SceneRenderer::renderShadowMap(const FrameScene& scene, const CameraItem* main, int mainHeight) {
    shadowValid_ = false;
    if (!shadowsEnabled || !main || !scene.sun.shadows || scene.sun.intensity <= 0) return;
    const Camera& cam = *main->camera;
    float reach = std::min(shadowDistance, cam.farClip);
    if (scene.fog.enabled) reach = std::min(reach, std::max(10.0f, scene.fog.end));
    const Vec3 fwd = main->rotation * Vec3::forward();
    const Vec3 focus = main->position + fwd * (reach * 0.45f);
    const float radius = reach * 0.6f;
    Vec3 dir = scene.sun.direction;
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up();
    glm::mat4 view = glm::lookAt(v3(focus - dir * 400.0f), v3(focus), v3(up));
    // Snap the box to whole shadow texels so edges do not crawl as the
    // camera moves.
    const float texel = 2 * radius / float(shadowMapSize);
    glm::vec4 fl = view * glm::vec4(v3(focus), 1);
    glm::vec2 snapped = glm::floor(glm::vec2(fl) / texel) * texel;
    glm::mat4 proj = glm::ortho(snapped.x - radius, snapped.x + radius, snapped.y - radius, snapped.y + radius,
                                -fl.z - 600.0f, -fl.z + 600.0f);
    lightViewProj_ = proj * view;
    shadowTexelWorld_ = texel;
    const float nearClip = std::max(0.01f, cam.nearClip);
    const float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    Frustum fr(lightViewProj_);

    pass("shadow");
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // thin parts (planes) still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depthProg_.use();
    glUniformMatrix4fv(depthProg_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    const size_t before = stats_.trianglesDrawn, instancesBefore = stats_.instancesDrawn;
    // Light-space winding is that of an unflipped (mirror) view.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    for (int k = 0; k < kMeshKindCount; ++k) {
        const MeshKind kind = MeshKind(k);
        GpuMesh* mesh = meshes_[size_t(k)][0].get();
        if (!mesh || mesh->empty()) continue;
        drawOrder_.clear();
        uint32_t seq = 0;
        for (const auto* bucket : {&scene.opaque[size_t(k)], &scene.transparent[size_t(k)]})
            for (const DrawItem& it : *bucket) {
                if (!it.castShadows || !fr.sphereVisible(it.centre, mesh->boundingRadius() * it.scale)) continue;
                // Sized in shadow texels near the eye, where the map is
                // magnified, and in the main view's pixels far off, where
                // a texel is less than a pixel.
                const float d = std::max((it.centre - main->position).length(), nearClip);
                const float units = std::min(1.0f / texel, pixelsPerMetre(float(mainHeight), fov, d));
                const int level = primitiveLevel(kind, roundRadius(kind, it) * units, shadowDetail_.previous(it.renderer),
                                                 kShadowOutlineErrorPx);
                if (it.renderer) shadowDetail_.remember(it.renderer, level);
                drawOrder_.push_back({level, 0.0f, seq++, &it.instance});
            }
        if (drawOrder_.empty()) continue;
        std::sort(drawOrder_.begin(), drawOrder_.end());
        // A closed mesh's faces turned from the light lie behind its lit
        // ones: culling them leaves the map as it was at half the work.
        // Planes are open and still cast from either side.
        if (kind == MeshKind::Plane) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        drawPrimitiveRuns(kind, true);
    }
    glDisable(GL_CULL_FACE);
    batchModels(scene, focus, main->position, true, [&](Vec3 c, float r) { return fr.sphereVisible(c, r); },
                shadowDetail_);
    drawBatches(false);
    shadowDetail_.endFrame();
    stats_.shadowTriangles = stats_.trianglesDrawn - before;
    stats_.instancesDrawn = instancesBefore;  // instances count the views' only
    // Terrain receives shadows but casts none: its gentle hills hardly
    // shade themselves, and leaving it out keeps the depth pass to the
    // machines instead of the whole map.
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowValid_ = true;
    stats_.shadows = true;
}

void SceneRenderer::draw(const FrameScene& scene, const RenderTarget& target) {
    stats_ = {};
    stats_.width = target.width;
    stats_.height = target.height;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.18f, 0.2f, 0.23f, 1);
    if (scene.cameras.empty()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    // Each camera clears its whole viewport, so one that a later camera's
    // viewport covers entirely would be painted over: it is not drawn.
    auto covers = [](const Camera& a, const Camera& b) {
        return a.viewportX <= b.viewportX && a.viewportY <= b.viewportY &&
               a.viewportX + a.viewportW >= b.viewportX + b.viewportW &&
               a.viewportY + a.viewportH >= b.viewportY + b.viewportH;
    };
    const size_t n = scene.cameras.size();
    std::vector<bool> hidden(n, false);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n && !hidden[i]; ++j) hidden[i] = covers(*scene.cameras[j].camera, *scene.cameras[i].camera);
    // The first camera drawn clears its viewport; when that is the whole
    // target, clearing it here as well would touch every pixel twice.
    auto whole = [](const Camera& c) {
        return c.viewportX <= 0 && c.viewportY <= 0 && c.viewportX + c.viewportW >= 1 && c.viewportY + c.viewportH >= 1;
    };
    size_t first = 0;
    while (first < n && hidden[first]) ++first;
    if (first == n || !whole(*scene.cameras[first].camera)) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The shadow map follows the drawn main camera, else the drawn camera
    // with the largest viewport, and serves every inset.
    const CameraItem* main = nullptr;
    float area = -1;
    for (size_t i = 0; i < n; ++i) {
        if (hidden[i]) continue;
        const Camera& c = *scene.cameras[i].camera;
        const float a = c.viewportW * c.viewportH + (c.isMain ? 10.0f : 0.0f);
        if (a > area) {
            area = a;
            main = &scene.cameras[i];
        }
    }
    const int mainHeight =
        main ? int(std::lround(std::clamp(main->camera->viewportH, 0.0f, 1.0f) * float(target.height))) : target.height;
    renderShadowMap(scene, main, mainHeight);
    hideCoveredTerrain(scene);
    for (size_t i = 0; i < n; ++i) {
        if (hidden[i]) {
            stats_.camerasHidden++;
            continue;
        }
        drawCamera(scene, scene.cameras[i], target);
    }
    pass(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target.width, target.height);
}

void SceneRenderer::drawCamera(const FrameScene& scene, const CameraItem& ci, const RenderTarget& target) {
    const Camera& cam = *ci.camera;
    const int x = int(std::lround(std::clamp(cam.viewportX, 0.0f, 1.0f) * float(target.width)));
    const int y = int(std::lround(std::clamp(cam.viewportY, 0.0f, 1.0f) * float(target.height)));
    const int x1 = int(std::lround(std::clamp(cam.viewportX + cam.viewportW, 0.0f, 1.0f) * float(target.width)));
    const int y1 = int(std::lround(std::clamp(cam.viewportY + cam.viewportH, 0.0f, 1.0f) * float(target.height)));
    const int w = x1 - x, h = y1 - y;
    if (w <= 0 || h <= 0) return;
    stats_.cameras++;

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    // Under the sky the clear shows only where the sky is not drawn: the
    // rows that look down more steeply than its lowest shade (drawSky).
    const Color clear = scene.fog.sky ? skyBelow(scene, cam) : cam.background;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float nearClip = std::max(0.01f, cam.nearClip);
    const float farClip = std::max(nearClip + 0.1f, cam.farClip);
    const float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    const glm::mat4 proj = glm::perspective(glm::radians(fov), float(w) / float(h), nearClip, farClip);
    const glm::mat4 view = cameraView(ci.position, ci.rotation, cam.mirror);
    const glm::mat4 viewProj = proj * view;
    const Frustum fr(viewProj);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise in a right-handed sense; the world is
    // left-handed, so through a normal camera front faces turn clockwise.
    glFrontFace(cam.mirror ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);

    sceneProg_.use();
    glUniformMatrix4fv(sceneProg_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(sceneProg_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform1f(sceneProg_.uniform("uNormalOffset"), shadowTexelWorld_ * 1.5f);
    glUniform1i(sceneProg_.uniform("uShadowOn"), shadowValid_ ? 1 : 0);
    const Sun& sun = scene.sun;
    glUniform3f(sceneProg_.uniform("uLightDir"), sun.direction.x, sun.direction.y, sun.direction.z);
    const float li = sun.intensity;
    glUniform3f(sceneProg_.uniform("uLightColor"), sun.color.r * li, sun.color.g * li, sun.color.b * li);
    glUniform3f(sceneProg_.uniform("uSky"), 0.42f, 0.46f, 0.52f);
    glUniform3f(sceneProg_.uniform("uGround"), 0.27f, 0.25f, 0.22f);
    glUniform3f(sceneProg_.uniform("uCameraPos"), ci.position.x, ci.position.y, ci.position.z);
    const FogSettings& fog = scene.fog;
    glUniform3f(sceneProg_.uniform("uFog"), fog.start, fog.end, fog.enabled ? 1.0f : 0.0f);
    glUniform3f(sceneProg_.uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);

    // Opaque instances front to back, so the software rasteriser's early
    // depth test skips the shading of what is hidden; terrain, which covers
    // most of the picture, comes after the machines standing on it.
    DetailMemory& detail = viewDetail_[&cam];
    auto drawBuckets = [&](const std::array<std::vector<DrawItem>, kMeshKindCount>& buckets, bool opaque) {
        for (int k = 0; k < kMeshKindCount; ++k) {
            const MeshKind kind = MeshKind(k);
            GpuMesh* mesh = meshes_[size_t(k)][0].get();
            if (!mesh || mesh->empty() || buckets[size_t(k)].empty()) continue;
            const bool levels = hasPrimitiveLevels(kind);
            drawOrder_.clear();
            for (size_t i = 0; i < buckets[size_t(k)].size(); ++i) {
                const DrawItem& it = buckets[size_t(k)][i];
                const float radius = mesh->boundingRadius() * it.scale;
                if (!fr.sphereVisible(it.centre, radius)) continue;
                const float d2 = (it.centre - ci.position).sqrLength();
                int level = 0;
                if (levels) {
                    // Sized where the item comes nearest the eye.
                    const float nearest = std::max(std::sqrt(d2) - radius, nearClip);
                    const float px = roundRadius(kind, it) * pixelsPerMetre(float(h), fov, nearest);
                    level = primitiveLevel(kind, px, detail.previous(it.renderer));
                    if (it.renderer) detail.remember(it.renderer, level);
                }
                // Flat boxes and planes (road slabs, pads, walls) lie across
                // each other with centres far apart: ordered by their nearest
                // point, the slab a road lays over a pad is drawn first, so
                // the pad is not shaded under it.
                const float key = !opaque ? -d2
                                  : (kind == MeshKind::Box || kind == MeshKind::Plane)
                                      ? nearestSqrDistance(it.instance.model, ci.position, kind == MeshKind::Plane)
                                      : d2;
                drawOrder_.push_back({level, key, uint32_t(i), &it.instance});
            }
            if (drawOrder_.empty()) continue;
            if (opaque) std::sort(drawOrder_.begin(), drawOrder_.end());  // per level, front to back
            else
                std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Drawn& a, const Drawn& b) {
                    return a.key != b.key ? a.key < b.key : a.seq > b.seq;  // back to front for blending
                });
            drawPrimitiveRuns(kind);
        }
    };
    pass("models");
    batchModels(scene, ci.position, ci.position, false, [&](Vec3 c, float r) { return fr.sphereVisible(c, r); },
                detail);
    drawBatches(false);
    pass("primitives");
    drawBuckets(scene.opaque, true);
    pass("terrain");
    for (const TerrainItem& t : scene.terrains) {
        GpuMesh* m = terrainMesh(t);
        if (!m) continue;
        TerrainMesh& slot = *terrains_[t.terrain];
        if (!fr.sphereVisible(t.origin + slot.centre, slot.radius)) continue;
        // The chunks in view, nearest first, in one draw.
        const glm::mat4 world = glm::make_mat4(t.instance.model);
        const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                      glm::length(glm::vec3(world[2]))});
        chunkKeys_.clear();
        const auto& chunks = slot.chunks.chunks();
        for (size_t c = 0; c < chunks.size(); ++c) {
            if (chunks[c].indices.empty()) continue;
            const Vec3 lc = (chunks[c].min + chunks[c].max) * 0.5f;
            const glm::vec4 wc = world * glm::vec4(lc.x, lc.y, lc.z, 1);
            const Vec3 centre{wc.x, wc.y, wc.z};
            if (!fr.sphereVisible(centre, (chunks[c].max - chunks[c].min).length() * 0.5f * scale)) continue;
            chunkKeys_.push_back({(centre - ci.position).sqrLength(), uint32_t(c)});
        }
        if (chunkKeys_.empty()) continue;
        std::sort(chunkKeys_.begin(), chunkKeys_.end());
        chunkOrder_.clear();
        for (auto& [dist, c] : chunkKeys_) chunkOrder_.push_back(c);
        if (chunkOrder_ != slot.drawnOrder) {
            slot.chunks.gather(chunkOrder_, slot.indices);
            m->setIndices(slot.indices);
            slot.drawnOrder = chunkOrder_;
        }
        m->draw(&t.instance, 1);
        stats_.drawCalls++;
        stats_.instancesDrawn++;
        stats_.terrainChunks += int(chunkOrder_.size());
        stats_.trianglesDrawn += m->triangleCount();
    }
    pass("sky");
    if (scene.fog.sky) drawSky(scene, ci, viewProj, x, y, w, h);
    pass("blended");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(true);  // glass
    drawBuckets(scene.transparent, false);  // back to front for blending

    const Vec3 right = ci.rotation * Vec3::right(), up = ci.rotation * Vec3::up();
    drawParticles(viewProj, right, up, ci.position, float(h), fov, scene);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    detail.endFrame();
}

void SceneRenderer::hideCoveredTerrain(const FrameScene& scene) {
    if (scene.terrains.empty()) return;
    // Opaque boxes large enough to hold a whole cell of some terrain; their
    // matrices decide, so a moved box finds its cells again.
    float cell = 1e30f;
    for (const TerrainItem& t : scene.terrains) {
        const auto& s = t.terrain->samples();
        const int res = int(std::lround(std::sqrt(double(s.size()))));
        if (res >= 2) cell = std::min({cell, t.terrain->size.x / float(res - 1), t.terrain->size.z / float(res - 1)});
    }
    coverBoxes_.clear();
    uint64_t h = 1469598103934665603ull;
    for (const DrawItem& it : scene.opaque[size_t(MeshKind::Box)]) {
        if (it.scale < cell) continue;
        coverBoxes_.push_back(it.instance.model);
        const auto* b = reinterpret_cast<const unsigned char*>(it.instance.model);
        for (size_t i = 0; i < sizeof it.instance.model; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    for (const TerrainItem& t : scene.terrains) {
        if (!terrainMesh(t)) continue;
        TerrainMesh& slot = *terrains_[t.terrain];
        uint64_t th = h;
        const auto* b = reinterpret_cast<const unsigned char*>(t.instance.model);
        for (size_t i = 0; i < sizeof t.instance.model; ++i) th = (th ^ b[i]) * 1099511628211ull;
        if (th != slot.boxesHash) {
            slot.boxesHash = th;
            if (slot.chunks.hideInside(coverBoxes_, t.instance.model)) slot.drawnOrder.clear();
        }
        stats_.terrainCellsHidden += slot.chunks.cellsHidden();
    }
}

namespace {

Color skyHorizon(const FrameScene& scene, const Camera& cam) {
    const Color bg = cam.background;
    const Color h = scene.fog.enabled ? scene.fog.color : Color{bg.r * 1.08f, bg.g * 1.05f, bg.b * 1.02f, 1};
    return {std::min(1.0f, h.r), std::min(1.0f, h.g), std::min(1.0f, h.b), 1};
}

// Below this slope (the sine of the angle under the horizon) the sky shader
// gives one colour: the horizon's darkened, and no sun.
constexpr float kSkyFlatBelow = -0.25f;

// The lowest row of a viewport h rows high (from its bottom) that sees a
// direction above kSkyFlatBelow, h when none does. Sampled every few
// pixels with a margin in slope and rows: the rows left out see only the
// flat colour.
int lowestSkyRow(const glm::mat4& invViewProj, Vec3 eye, int h) {
    constexpr int kRowStep = 8, kColumns = 16;
    const glm::vec3 e(eye.x, eye.y, eye.z);
    for (int row = 0; row < h + kRowStep; row += kRowStep) {
        const float ny = (float(std::min(row, h - 1)) + 0.5f) / float(h) * 2.0f - 1.0f;
        for (int c = 0; c <= kColumns; ++c) {
            const float nx = float(c) / float(kColumns) * 2.0f - 1.0f;
            const glm::vec4 far = invViewProj * glm::vec4(nx, ny, 1.0f, 1.0f);
            const glm::vec3 d = glm::normalize(glm::vec3(far) / far.w - e);
            if (d.y > kSkyFlatBelow - 0.05f) return std::max(0, row - kRowStep);
        }
    }
    return h;
}

}  // namespace

Color SceneRenderer::skyBelow(const FrameScene& scene, const Camera& cam) {
    const Color h = skyHorizon(scene, cam);
    return {h.r * 0.92f, h.g * 0.92f, h.b * 0.92f, 1};
}

void SceneRenderer::drawSky(const FrameScene& scene, const CameraItem& ci, const glm::mat4& viewProj, int x, int y,
                            int w, int h) {
    const Camera& cam = *ci.camera;
    const Color bg = cam.background;
    const Color horizon = skyHorizon(scene, cam);
    const glm::mat4 inv = glm::inverse(viewProj);
    // The rows under the lowest that sees the sky's shading hold its flat
    // colour already (the camera's clear): no need to rasterise them.
    const int cut = lowestSkyRow(inv, ci.position, h);
    if (cut >= h) return;
    glScissor(x, y + cut, w, h - cut);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProg_.use();
    glUniformMatrix4fv(skyProg_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(skyProg_.uniform("uCameraPos"), ci.position.x, ci.position.y, ci.position.z);
    glUniform3f(skyProg_.uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    glUniform3f(skyProg_.uniform("uZenith"), bg.r * 0.62f, bg.g * 0.78f, std::min(1.0f, bg.b * 1.02f));
    const Sun& sun = scene.sun;
    glUniform3f(skyProg_.uniform("uSunDir"), sun.direction.x, sun.direction.y, sun.direction.z);
    const float k = sun.intensity;
    glUniform3f(skyProg_.uniform("uSunColor"), sun.color.r * k, sun.color.g * k, sun.color.b * k);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    stats_.drawCalls++;
    stats_.skyRows += h - cut;
    glScissor(x, y, w, h);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    sceneProg_.use();
}

void SceneRenderer::drawParticles(const glm::mat4& viewProj, Vec3 right, Vec3 up, Vec3 camPos, float heightPx,
                                  float fovDeg, const FrameScene& scene) {
    const auto& bb = particles_.billboards();
    if (bb.empty()) return;
    stats_.particles = bb.size();
    particleData_.clear();
    particleData_.reserve(bb.size() * 8);
    // Every camera is handed every system's puffs: a mirror looking back
    // would otherwise shade and clip the whole yard's dust behind it.
    const Frustum fr(viewProj);
    for (const Billboard& b : bb) {
        // The square faces the camera, half its size to each side: its
        // corners lie within size / sqrt(2) of the centre.
        if (!fr.sphereVisible(b.position, b.size * 0.7072f)) continue;
        const float d = (b.position - camPos).length();
        const float a = thinnedPuffAlpha(b.color.a, b.size * pixelsPerMetre(heightPx, fovDeg, d), d, b.serial);
        if (a <= 0) continue;
        particleData_.insert(particleData_.end(),
                             {b.position.x, b.position.y, b.position.z, b.size, b.color.r, b.color.g, b.color.b, a});
    }
    const size_t drawn = particleData_.size() / 8;
    if (drawn == 0) return;
    glDisable(GL_CULL_FACE);
    particleProg_.use();
    glUniformMatrix4fv(particleProg_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(particleProg_.uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(particleProg_.uniform("uUp"), up.x, up.y, up.z);
    glUniform3f(particleProg_.uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
    const FogSettings& fog = scene.fog;
    glUniform3f(particleProg_.uniform("uFog"), fog.start, fog.end, fog.enabled ? 1.0f : 0.0f);
    glUniform3f(particleProg_.uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t bytes = particleData_.size() * sizeof(float);
    if (bytes > particleCapacity_) particleCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleData_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(drawn));
    glBindVertexArray(0);
    stats_.drawCalls++;
    stats_.puffsDrawn += drawn;
}

}  // namespace rk::gl
