// A mesh on the GPU with its own per-instance buffer, so that every
// renderer of one mesh kind draws in one instanced call.
#pragma once

#include "platform/render/gl_api.h"

#include <vector>

#include "platform/render/gl_mesh_data.h"

namespace rk::gl {

// Per-instance data, as the scene shader reads it (attributes 3..9).
struct Instance {
    float model[16];   // column-major world matrix
    float color[4];
    float uv[4];       // scale u, scale v, offset u, offset v
    float params[4];   // texture layer, emissive, metallic, roughness
};

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& data);
    bool empty() const { return indexCount_ == 0; }
    float boundingRadius() const { return radius_; }
    size_t triangleCount() const { return size_t(indexCount_) / 3; }
    // Uploads the instances and draws them all.
    void draw(const std::vector<Instance>& instances);
    void draw(const Instance* instances, size_t count);
    // Replaces the drawn triangles with these (indices into the uploaded
    // vertices); an empty list keeps the last.
    void setIndices(const std::vector<uint32_t>& indices);

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, ibo_ = 0;
    GLsizei indexCount_ = 0;
    size_t iboCapacity_ = 0;
    float radius_ = 0;
};

}  // namespace rk::gl
