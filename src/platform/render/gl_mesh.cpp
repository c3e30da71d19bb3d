#include "platform/render/gl_mesh.h"

#include <cstddef>

namespace rk::gl {

GpuMesh::~GpuMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const MeshData& data) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glGenBuffers(1, &ibo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
    // A vertex starts with 3 + 3 + 2 floats, at byte offsets 0, 12 and 24.
    const GLsizei stride = MeshData::kStride * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The vertex array object remembers this binding, so it must be made while vao_ is bound;
    // draw() relies on it and does not bind ebo_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Attribute pointers capture the buffer bound at the time of the call, so ibo_ has to replace
    // vbo_ before the instance attributes are set.
    glBindBuffer(GL_ARRAY_BUFFER, ibo_);
    const GLsizei istride = sizeof(Instance);
    // An attribute slot holds at most four floats, so model is spread over slots 3 to 6, 16 bytes
    // apart. A divisor of 1 advances them once per instance instead of once per vertex.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + size_t(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    const size_t offs[3] = {offsetof(Instance, color), offsetof(Instance, uv), offsetof(Instance, params)};
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(GLuint(7 + i));
        glVertexAttribPointer(GLuint(7 + i), 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offs[i]));
        glVertexAttribDivisor(GLuint(7 + i), 1);
    }
    glBindVertexArray(0);
    indexCount_ = GLsizei(data.indices.size());
    radius_ = data.boundingRadius();
}

void GpuMesh::setIndices(const std::vector<uint32_t>& indices) {
    if (indices.empty() || !vao_) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    // A fresh store: an earlier camera's draw may still read the old one.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
    indexCount_ = GLsizei(indices.size());
}

void GpuMesh::draw(const std::vector<Instance>& instances) { draw(instances.data(), instances.size()); }

void GpuMesh::draw(const Instance* instances, size_t count) {
    if (!count || empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ibo_);
    const size_t bytes = count * sizeof(Instance);
    // Orphaned on every draw: a buffer still read by an earlier camera's
    // draw would otherwise stall the software rasteriser.
    if (bytes > iboCapacity_) iboCapacity_ = bytes * 2;
    // The full capacity is allocated even for a smaller draw, which keeps the size steady: a draw
    // needing 1000 bytes with 800 available raises it to 2000, and later draws up to that size
    // leave it unchanged.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(iboCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    glBindVertexArray(0);
}

}  // namespace rk::gl
