#include "platform/assets/model_file.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/scene/scene_paths.h"

namespace fs = std::filesystem;

namespace rk {

size_t ModelNode::triangles() const {
    size_t n = 0;
    for (auto& p : parts) n += p.indices.size() / 3;
    return n;
}

const ModelNode* Model::node(const std::string& name) const {
    for (auto& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

size_t Model::triangles() const {
    size_t n = 0;
    for (auto& nd : nodes) n += nd.triangles();
    return n;
}

namespace {

// Far more than any machine needs; a count above it is a corrupt file, not a
// reason to allocate gigabytes.
constexpr uint64_t kMaxElements = uint64_t(1) << 24;

// Images are never used: the models carry material factors only.
bool noImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}
// External files are refused: a model is one self-contained file.
bool noFileExists(const std::string&, void*) { return false; }
std::string keepPath(const std::string& p, void*) { return p; }
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "refers to an outside file \"" + path + "\" (buffers must be inside the .glb)";
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

struct Parser {
    const tinygltf::Model& g;
    const std::string& display;
    std::string error;

    bool fail(const std::string& at, const std::string& field, const std::string& problem) {
        error = display + ": " + at + ": " + field + ": " + problem;
        return false;
    }
    static std::string range(int index, size_t n, const char* what) {
        return "index " + std::to_string(index) + " out of range (" + std::to_string(n) + " " + what + ")";
    }

    // Checks that an accessor's elements all lie inside its buffer and
    // returns a pointer to the first one with the step between them.
    bool view(int acc, const std::string& at, const std::string& field, int wantType,
              std::initializer_list<int> componentTypes, const unsigned char*& data, size_t& stride, size_t& count) {
        if (acc < 0 || size_t(acc) >= g.accessors.size())
            return fail(at, field, range(acc, g.accessors.size(), "accessors"));
        const auto& a = g.accessors[size_t(acc)];
        const std::string aat = "/accessors/" + std::to_string(acc);
        if (a.sparse.isSparse) return fail(aat, "sparse", "sparse accessors are not supported");
        if (a.type != wantType) return fail(aat, "type", "unexpected element type for " + field);
        bool okType = false;
        for (int c : componentTypes) okType |= a.componentType == c;
        if (!okType) return fail(aat, "componentType", "unexpected component type for " + field);
        if (a.count > kMaxElements) return fail(aat, "count", "too many elements");
        if (a.bufferView < 0 || size_t(a.bufferView) >= g.bufferViews.size())
            return fail(aat, "bufferView", range(a.bufferView, g.bufferViews.size(), "buffer views"));
        const auto& v = g.bufferViews[size_t(a.bufferView)];
        const std::string vat = "/bufferViews/" + std::to_string(a.bufferView);
        if (v.buffer < 0 || size_t(v.buffer) >= g.buffers.size())
            return fail(vat, "buffer", range(v.buffer, g.buffers.size(), "buffers"));
        const auto& b = g.buffers[size_t(v.buffer)];
        const uint64_t viewEnd = uint64_t(v.byteOffset) + uint64_t(v.byteLength);
        if (v.byteOffset > b.data.size() || viewEnd > b.data.size())
            return fail(vat, "byteLength", "runs past the end of its buffer (" + std::to_string(b.data.size()) +
                                               " bytes)");
        const int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        const int csize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
        if (comps <= 0 || csize <= 0) return fail(aat, "type", "unknown element type");
        const uint64_t elem = uint64_t(comps) * uint64_t(csize);
        stride = v.byteStride ? size_t(v.byteStride) : size_t(elem);
        if (stride < elem) return fail(vat, "byteStride", "smaller than an element");
        count = size_t(a.count);
        if (count > 0) {
            const uint64_t need = uint64_t(a.byteOffset) + uint64_t(stride) * (count - 1) + elem;
            if (need > v.byteLength)
                return fail(aat, "count", std::to_string(count) + " elements run past the end of buffer view " +
                                              std::to_string(a.bufferView));
        }
        if ((uint64_t(v.byteOffset) + a.byteOffset) % uint64_t(csize) != 0)
            return fail(aat, "byteOffset", "not aligned to its component size");
        data = b.data.data() + v.byteOffset + a.byteOffset;
        return true;
    }

    static float readFloat(const unsigned char* p) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }

    bool materials(Model& out) {
        for (size_t i = 0; i < g.materials.size(); ++i) {
            const auto& m = g.materials[i];
            const auto& pbr = m.pbrMetallicRoughness;
            ModelMaterial mm;
            mm.name = m.name;
            if (pbr.baseColorFactor.size() == 4)
                mm.baseColor = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
            mm.metallic = float(std::clamp(pbr.metallicFactor, 0.0, 1.0));
            mm.roughness = float(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
            double e = 0;
            for (double c : m.emissiveFactor) e = std::max(e, c);
            if (e > 0.01) {
                mm.emissive = true;
                if (m.emissiveFactor.size() == 3)
                    mm.baseColor = {float(m.emissiveFactor[0]), float(m.emissiveFactor[1]),
                                    float(m.emissiveFactor[2]), mm.baseColor.a};
            }
            mm.blend = m.alphaMode == "BLEND";
            for (float* c : {&mm.baseColor.r, &mm.baseColor.g, &mm.baseColor.b, &mm.baseColor.a})
                if (!std::isfinite(*c)) *c = 1;
            out.materials.push_back(mm);
        }
        return true;
    }

    bool primitive(int meshIndex, int primIndex, ModelNode& node) {
        const auto& p = g.meshes[size_t(meshIndex)].primitives[size_t(primIndex)];
        const std::string at = "/meshes/" + std::to_string(meshIndex) + "/primitives/" + std::to_string(primIndex);
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return fail(at, "mode", "only triangles are drawn");
        if (p.material >= int(g.materials.size()) || p.material < -1)
            return fail(at, "material", range(p.material, g.materials.size(), "materials"));
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return fail(at, "attributes", "no POSITION");
        const unsigned char* pd;
        size_t ps, pn;
        if (!view(pos->second, at, "POSITION", TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, pd, ps, pn))
            return false;
        const unsigned char* nd = nullptr;
        size_t ns = 0, nn = 0;
        if (auto nor = p.attributes.find("NORMAL"); nor != p.attributes.end()) {
            if (!view(nor->second, at, "NORMAL", TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, nd, ns, nn))
                return false;
            if (nn != pn) return fail(at, "NORMAL", "count differs from POSITION");
        }
        ModelPart part;
        part.material = p.material;
        part.vertices.reserve(pn * ModelPart::kStride);
        for (size_t i = 0; i < pn; ++i) {
            float v[6] = {0, 0, 0, 0, 1, 0};
            for (int k = 0; k < 3; ++k) v[k] = readFloat(pd + i * ps + size_t(k) * 4);
            if (nd)
                for (int k = 0; k < 3; ++k) v[3 + k] = readFloat(nd + i * ns + size_t(k) * 4);
            for (float f : v)
                if (!std::isfinite(f)) return fail(at, "POSITION", "a coordinate is not a finite number");
            // glTF is right-handed; the world is left-handed: mirror x.
            v[0] = -v[0];
            v[3] = -v[3];
            part.vertices.insert(part.vertices.end(), v, v + 6);
            node.radius = std::max(node.radius, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        }
        if (p.indices >= 0) {
            const unsigned char* id;
            size_t is, in;
            if (!view(p.indices, at, "indices", TINYGLTF_TYPE_SCALAR,
                      {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                      id, is, in))
                return false;
            const int ct = g.accessors[size_t(p.indices)].componentType;
            part.indices.resize(in);
            for (size_t i = 0; i < in; ++i) {
                const unsigned char* e = id + i * is;
                uint32_t x;
                if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) x = e[0];
                else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    uint16_t s;
                    std::memcpy(&s, e, 2);
                    x = s;
                } else std::memcpy(&x, e, 4);
                if (x >= pn)
                    return fail("/accessors/" + std::to_string(p.indices), "indices",
                                "vertex " + std::to_string(x) + " out of range (" + std::to_string(pn) + " vertices)");
                part.indices[i] = x;
            }
        } else {
            part.indices.resize(pn);
            for (size_t i = 0; i < pn; ++i) part.indices[i] = uint32_t(i);
        }
        if (part.indices.size() % 3 != 0) return fail(at, "indices", "not a whole number of triangles");
        // Mirroring turned the winding round: turn it back.
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) std::swap(part.indices[i + 1], part.indices[i + 2]);
        node.parts.push_back(std::move(part));
        return true;
    }

    bool nodes(Model& out) {
        out.nodes.resize(g.nodes.size());
        for (size_t i = 0; i < g.nodes.size(); ++i) {
            const auto& n = g.nodes[i];
            ModelNode& m = out.nodes[i];
            const std::string at = "/nodes/" + std::to_string(i);
            m.name = n.name;
            if (!n.matrix.empty()) return fail(at, "matrix", "not supported (use translation, rotation, scale)");
            if (n.translation.size() == 3)
                m.position = {-float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
            if (n.rotation.size() == 4)
                m.rotation = {float(n.rotation[0]), -float(n.rotation[1]), -float(n.rotation[2]), float(n.rotation[3])};
            if (n.scale.size() == 3) m.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
            for (float f : {m.position.x, m.position.y, m.position.z, m.rotation.x, m.rotation.y, m.rotation.z,
                            m.rotation.w, m.scale.x, m.scale.y, m.scale.z})
                if (!std::isfinite(f)) return fail(at, "translation", "not a finite number");
            if (n.extras.IsObject())
                for (const auto& key : n.extras.Keys()) {
                    const auto& v = n.extras.Get(key);
                    if (v.IsString()) m.extras[key] = v.Get<std::string>();
                    else if (v.IsNumber()) m.extras[key] = std::to_string(v.GetNumberAsDouble());
                }
            if (n.mesh >= 0 || n.mesh < -1) {
                if (n.mesh < 0 || size_t(n.mesh) >= g.meshes.size())
                    return fail(at, "mesh", range(n.mesh, g.meshes.size(), "meshes"));
                for (size_t k = 0; k < g.meshes[size_t(n.mesh)].primitives.size(); ++k)
                    if (!primitive(n.mesh, int(k), m)) return false;
            }
        }
        for (size_t i = 0; i < g.nodes.size(); ++i)
            for (int c : g.nodes[i].children) {
                const std::string at = "/nodes/" + std::to_string(i);
                if (c < 0 || size_t(c) >= g.nodes.size()) return fail(at, "children", range(c, g.nodes.size(), "nodes"));
                if (out.nodes[size_t(c)].parent != -1 || size_t(c) == i)
                    return fail(at, "children", "node " + std::to_string(c) + " has more than one parent");
                out.nodes[size_t(c)].parent = int(i);
            }
        // A loop of parents (a is b's child and b is a's) has no root.
        for (size_t i = 0; i < out.nodes.size(); ++i) {
            size_t steps = 0;
            for (int p = out.nodes[i].parent; p != -1; p = out.nodes[size_t(p)].parent)
                if (++steps > out.nodes.size())
                    return fail("/nodes/" + std::to_string(i), "children", "nodes are their own ancestors");
        }
        return true;
    }
};

}  // namespace

bool parseModel(const std::vector<unsigned char>& bytes, const std::string& display, Model& out, std::string& error) {
    out = Model{};
    out.file = display;
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = display + ": not a binary glTF file (no \"glTF\" header)";
        return false;
    }
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = display + ": file too large";
        return false;
    }
    // The header's total length must be the file's: tinygltf trusts it.
    uint32_t total = 0;
    std::memcpy(&total, bytes.data() + 8, 4);
    if (total != bytes.size()) {
        error = display + ": header length " + std::to_string(total) + " differs from the file's " +
                std::to_string(bytes.size()) + " bytes (truncated?)";
        return false;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(noImages, nullptr);
    loader.SetFsCallbacks({noFileExists, keepPath, noRead, noWrite, nullptr});
    tinygltf::Model g;
    std::string err, warn;
    bool loaded = false;
    // The parser indexes some lists with bounds-checked access, so a file
    // naming an element that is not there throws instead of failing.
    try {
        loaded = loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), unsigned(bytes.size()), "");
    } catch (const std::exception& e) {
        err = std::string("not a valid glTF file (") + e.what() + ")";
    } catch (...) {
        err = "not a valid glTF file";
    }
    if (!loaded) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        for (char& c : err)
            if (c == '\n') c = ' ';
        error = display + ": " + (err.empty() ? std::string("not a valid glTF file") : err);
        return false;
    }
    Parser p{g, display, {}};
    if (!p.materials(out) || !p.nodes(out)) {
        error = p.error;
        out = Model{};
        return false;
    }
    return true;
}

std::shared_ptr<const Model> loadModelFile(const fs::path& assetsDir, const std::string& ref, std::string& error) {
    const std::string display = ref;
    if (ref.empty()) {
        error = "no model named";
        return nullptr;
    }
    const fs::path rel(ref);
    const fs::path root = resolvePath(assetsDir);
    if (rel.is_absolute() || root.empty()) {
        error = display + ": outside the assets folder";
        return nullptr;
    }
    const fs::path file = resolvePath(root / rel);
    if (file.empty() || !pathInside(file, root) || file == root) {
        error = display + ": outside the assets folder";
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = display + ": no such model file in " + root.filename().string() + "/";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = display + ": cannot be read";
        return nullptr;
    }
    auto m = std::make_shared<Model>();
    if (!parseModel(bytes, display, *m, error)) return nullptr;
    return m;
}

ModelLibrary& ModelLibrary::shared() {
    static ModelLibrary lib;
    return lib;
}

void ModelLibrary::setAssetsDir(const fs::path& dir) {
    std::lock_guard lock(mutex_);
    if (dirSet_ && dir == dir_) return;
    dir_ = dir;
    dirSet_ = true;
    cache_.clear();
}

fs::path ModelLibrary::assetsDir() const {
    std::lock_guard lock(mutex_);
    if (dirSet_) return dir_;
    const fs::path game = ScenePaths::findGameDir({});
    return game.empty() ? fs::path("assets") : game / "assets";
}

std::shared_ptr<const Model> ModelLibrary::get(const std::string& ref, std::string& error) {
    const fs::path dir = assetsDir();
    std::lock_guard lock(mutex_);
    auto it = cache_.find(ref);
    if (it == cache_.end()) {
        Entry e;
        e.model = loadModelFile(dir, ref, e.error);
        it = cache_.emplace(ref, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.model;
}

}  // namespace rk
