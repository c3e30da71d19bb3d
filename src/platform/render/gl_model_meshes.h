// The GPU copies of model parts, made on first use and kept while the
// renderer lives, and the per-frame grouping of drawn model nodes into one
// instanced call per part (every cone of the site in one call).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/assets/model_file.h"
#include "platform/render/gl_mesh.h"
#include "platform/render/gl_scene_gather.h"
#include "platform/render/mesh_detail.h"

namespace rk::gl {

struct PartBatch {
    GpuMesh* mesh = nullptr;
    bool blend = false;
    bool castShadows = true;
    std::vector<Instance> instances;
};

class ModelMeshes {
public:
    // The part's mesh at a level of detail (mesh_detail.h; 0 = full), made
    // once from the part clustered with `cell` and kept with the full one.
    // A level that clusters to nothing falls back to the full mesh.
    GpuMesh* mesh(const std::shared_ptr<const Model>& model, const ModelPart& part, int level = 0, float cell = 0);
    // The same level with its vertices welded by position, for the
    // depth-only shadow pass (weldPositions in gl_mesh_data.h).
    GpuMesh* shadowMesh(const std::shared_ptr<const Model>& model, const ModelPart& part, int level = 0, float cell = 0);
    void clear() { meshes_.clear(); }

private:
    struct Slot;
    Slot& slot(const std::shared_ptr<const Model>& model, const ModelPart& part);
    struct Slot {
        std::shared_ptr<const Model> model;  // keeps the part's memory alive
        std::unique_ptr<GpuMesh> levels[kModelLevels];
        std::unique_ptr<GpuMesh> shadow[kModelLevels];
    };
    std::map<const ModelPart*, Slot> meshes_;
};

// The instance of one part of a drawn node: the item's matrix with the
// part's material (colour, emissive, metallic, roughness).
Instance partInstance(const ModelItem& item, const ModelPart& part);

}  // namespace rk::gl
