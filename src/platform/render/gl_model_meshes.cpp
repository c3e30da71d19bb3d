#include "platform/render/gl_model_meshes.h"

#include "platform/assets/model_detail.h"

namespace rk::gl {

namespace {

MeshData meshData(const ModelPart& part) {
    MeshData d;
    d.vertices.reserve(part.vertexCount() * MeshData::kStride);
    for (size_t i = 0; i < part.vertexCount(); ++i) {
        const float* v = &part.vertices[i * ModelPart::kStride];
        d.add({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, 0, 0);
    }
    d.indices = part.indices;
    return d;
}

std::unique_ptr<GpuMesh> upload(const MeshData& d) {
    auto mesh = std::make_unique<GpuMesh>();
    if (!d.indices.empty()) mesh->upload(d);
    return mesh;
}

}  // namespace

ModelMeshes::Slot& ModelMeshes::slot(const std::shared_ptr<const Model>& model, const ModelPart& part) {
    auto& s = meshes_[&part];
    if (!s.model) s.model = model;
    return s;
}

GpuMesh* ModelMeshes::mesh(const std::shared_ptr<const Model>& model, const ModelPart& part, int level, float cell) {
    Slot& s = slot(model, part);
    if (!s.levels[0]) s.levels[0] = upload(meshData(part));
    if (level > 0 && level < kModelLevels && cell > 0) {
        auto& lower = s.levels[level];
        if (!lower) lower = upload(meshData(lowDetailPart(part, cell)));
        if (!lower->empty()) return lower.get();
    }
    return s.levels[0]->empty() ? nullptr : s.levels[0].get();
}

GpuMesh* ModelMeshes::shadowMesh(const std::shared_ptr<const Model>& model, const ModelPart& part, int level,
                                 float cell) {
    Slot& s = slot(model, part);
    if (!(level > 0 && level < kModelLevels && cell > 0)) level = 0;
    auto& m = s.shadow[level];
    if (!m) m = upload(weldPositions(meshData(level > 0 ? lowDetailPart(part, cell) : part)));
    // A level that clusters to nothing casts with the full part, as it draws.
    if (m->empty() && level > 0) return shadowMesh(model, part, 0, 0);
    return m->empty() ? nullptr : m.get();
}

Instance partInstance(const ModelItem& item, const ModelPart& part) {
    Instance in = item.instance;
    ModelMaterial m;
    if (item.model && part.material >= 0 && size_t(part.material) < item.model->materials.size())
        m = item.model->materials[size_t(part.material)];
    Color c = m.baseColor;
    if (item.paint.a > 0 && m.name.rfind("Paint", 0) == 0) c = {item.paint.r, item.paint.g, item.paint.b, c.a};
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = m.blend ? c.a : 1.0f;
    in.params[0] = 0;
    in.params[1] = m.emissive ? 1.0f : 0.0f;
    in.params[2] = m.metallic;
    in.params[3] = m.roughness;
    return in;
}

}  // namespace rk::gl
