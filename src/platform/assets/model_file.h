// Machine and prop models: binary glTF files (.glb) under the game's
// assets/ folder, made by the scripts in tools/models/. A model is a list of
// named nodes; each node's triangles are in its own frame, whose origin is
// the pivot of the game object that draws it, already turned into the
// world's left-handed axes (x right, y up, z forward).
//
// Reading never trusts the file: every index, offset and count is checked
// against what it points into, and a refusal is one line
// "FILE: /json/path: field: problem" (e.g. "models/truck.glb: /nodes/3:
// mesh: index 9 out of range (5 meshes)").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace rk {

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
    float metallic = 0;
    float roughness = 0.6f;
    bool emissive = false;  // lamps: drawn at full brightness
    bool blend = false;     // glass: drawn after the opaque parts, alpha from baseColor.a
};

// The triangles of one node that share a material.
struct ModelPart {
    std::vector<float> vertices;  // position xyz, normal xyz
    std::vector<uint32_t> indices;
    int material = -1;            // index into Model::materials, -1: default
    static constexpr int kStride = 6;
    size_t vertexCount() const { return vertices.size() / kStride; }
};

struct ModelNode {
    std::string name;
    int parent = -1;
    Vec3 position;  // in the parent's frame
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::vector<ModelPart> parts;
    std::map<std::string, std::string> extras;  // string and number custom properties
    float radius = 0;  // bounding sphere about the node's origin
    size_t triangles() const;
};

struct Model {
    std::string file;  // as shown in messages
    std::vector<ModelNode> nodes;
    std::vector<ModelMaterial> materials;
    const ModelNode* node(const std::string& name) const;
    size_t triangles() const;
};

// Parses the bytes of a .glb; false with `error` set ("DISPLAY: ...") when
// refused. Buffers must be inside the file (no external references).
bool parseModel(const std::vector<unsigned char>& bytes, const std::string& display, Model& out, std::string& error);

// The models a run uses, each read once. References are paths inside the
// assets folder ("models/tipper_truck.glb"); anything that resolves outside
// it (absolute paths, "..", symlinks) is refused before it is opened.
class ModelLibrary {
public:
    static ModelLibrary& shared();
    // The folder models come from; forgets what was read before.
    void setAssetsDir(const std::filesystem::path& dir);
    std::filesystem::path assetsDir() const;

    // The model, or null with `error` set. A refusal is remembered too, so
    // a bad file is reported with the same message every time it is asked
    // for and read once.
    std::shared_ptr<const Model> get(const std::string& ref, std::string& error);

private:
    struct Entry {
        std::shared_ptr<const Model> model;
        std::string error;
    };
    mutable std::mutex mutex_;
    std::filesystem::path dir_;
    bool dirSet_ = false;
    std::map<std::string, Entry> cache_;
};

// Reads a model file by reference under `assetsDir` (no caching).
std::shared_ptr<const Model> loadModelFile(const std::filesystem::path& assetsDir, const std::string& ref,
                                           std::string& error);

}  // namespace rk
