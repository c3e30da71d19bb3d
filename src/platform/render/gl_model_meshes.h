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

namespace rk::gl {

struct PartBatch {
    GpuMesh* mesh = nullptr;
    bool blend = false;
    bool castShadows = true;
    std::vector<Instance> instances;
};

// Beyond this distance from the eye (metres) a model node draws its lower
// level of detail (model_detail.h): a truck there is a few dozen pixels tall.
inline constexpr float kLowDetailDistance = 60.0f;

class ModelMeshes {
public:
    // The part's mesh; `farCell` > 0 asks for its lower level of detail
    // made with that cell (made once, kept with the full one).
    GpuMesh* mesh(const std::shared_ptr<const Model>& model, const ModelPart& part, float farCell = 0);
    void clear() { meshes_.clear(); }

private:
    struct Slot {
        std::shared_ptr<const Model> model;  // keeps the part's memory alive
        std::unique_ptr<GpuMesh> mesh;
        std::unique_ptr<GpuMesh> far;
    };
    std::map<const ModelPart*, Slot> meshes_;
};

// The instance of one part of a drawn node: the item's matrix with the
// part's material (colour, emissive, metallic, roughness).
Instance partInstance(const ModelItem& item, const ModelPart& part);

}  // namespace rk::gl
