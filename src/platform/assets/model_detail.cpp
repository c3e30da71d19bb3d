#include "platform/assets/model_detail.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace rk {

namespace {

// Which of the six axis directions a normal is closest to: vertices only
// merge with vertices facing the same way.
int facing(const float* n) {
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    if (ax >= ay && ax >= az) return n[0] >= 0 ? 0 : 1;
    if (ay >= az) return n[1] >= 0 ? 2 : 3;
    return n[2] >= 0 ? 4 : 5;
}

struct Cluster {
    double sum[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    uint32_t index = 0;
};

}  // namespace

float lowDetailCell(const ModelNode& node, int level) { return node.radius * 0.09f * float(level); }

ModelPart lowDetailPart(const ModelPart& part, float cell) {
    if (!(cell > 0) || part.indices.empty()) return part;
    const size_t n = part.vertexCount();
    std::unordered_map<uint64_t, Cluster> clusters;
    std::vector<uint64_t> keyOf(n);
    std::vector<uint64_t> order;  // clusters in first-seen order: the output is the same every run
    for (size_t i = 0; i < n; ++i) {
        const float* v = &part.vertices[i * ModelPart::kStride];
        auto q = [&](float x) { return uint64_t(int64_t(std::floor(x / cell)) + (1 << 19)) & 0xFFFFF; };
        const uint64_t key = (q(v[0]) << 43) | (q(v[1]) << 23) | (q(v[2]) << 3) | uint64_t(facing(v + 3));
        keyOf[i] = key;
        auto [it, fresh] = clusters.try_emplace(key);
        if (fresh) order.push_back(key);
        for (int k = 0; k < 6; ++k) it->second.sum[k] += v[k];
        it->second.count++;
    }
    ModelPart out;
    out.material = part.material;
    out.vertices.reserve(order.size() * ModelPart::kStride);
    for (uint64_t key : order) {
        Cluster& c = clusters[key];
        c.index = uint32_t(out.vertexCount());
        double len = std::sqrt(c.sum[3] * c.sum[3] + c.sum[4] * c.sum[4] + c.sum[5] * c.sum[5]);
        if (len <= 0) len = 1;
        for (int k = 0; k < 3; ++k) out.vertices.push_back(float(c.sum[k] / c.count));
        for (int k = 3; k < 6; ++k) out.vertices.push_back(float(c.sum[k] / len));
    }
    std::vector<uint32_t> remap(n);
    for (size_t i = 0; i < n; ++i) remap[i] = clusters[keyOf[i]].index;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = remap[part.indices[t]], b = remap[part.indices[t + 1]], c = remap[part.indices[t + 2]];
        if (a == b || b == c || a == c) continue;  // collapsed into a line or a point
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    return out;
}

}  // namespace rk
