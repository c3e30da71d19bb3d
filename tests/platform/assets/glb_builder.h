// Builds small binary glTF files in memory for the model loader's tests and
// fuzz seeds: a triangle node by default, every part of it editable.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rktest {

struct Glb {
    // The JSON chunk, with the binary chunk's length filled in for
    // "@BINLEN@".
    std::string json = R"({"asset":{"version":"2.0"},
 "buffers":[{"byteLength":@BINLEN@}],
 "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
 "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
              {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],
 "materials":[{"name":"Paint","pbrMetallicRoughness":{"baseColorFactor":[1,0.5,0,1],"metallicFactor":0.2,"roughnessFactor":0.4}}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
 "nodes":[{"name":"Root","children":[1]},{"name":"Part","mesh":0,"translation":[1,2,3]}],
 "scenes":[{"nodes":[0]}],"scene":0})";
    std::vector<unsigned char> bin = triangle(0, 1, 2);

    static std::vector<unsigned char> triangle(uint16_t a, uint16_t b, uint16_t c) {
        const float pos[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const uint16_t idx[3] = {a, b, c};
        std::vector<unsigned char> out(sizeof pos + sizeof idx + 2, 0);
        std::memcpy(out.data(), pos, sizeof pos);
        std::memcpy(out.data() + sizeof pos, idx, sizeof idx);
        return out;
    }

    void replace(const std::string& from, const std::string& to) {
        auto at = json.find(from);
        if (at != std::string::npos) json.replace(at, from.size(), to);
    }

    std::vector<unsigned char> bytes() const {
        std::string j = json;
        const std::string key = "@BINLEN@";
        if (auto at = j.find(key); at != std::string::npos) j.replace(at, key.size(), std::to_string(bin.size()));
        while (j.size() % 4) j += ' ';
        std::vector<unsigned char> b = bin;
        while (b.size() % 4) b.push_back(0);
        std::vector<unsigned char> out;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(uint32_t(12 + 8 + j.size() + 8 + b.size()));
        u32(uint32_t(j.size()));
        u32(0x4E4F534A);  // JSON
        out.insert(out.end(), j.begin(), j.end());
        u32(uint32_t(b.size()));
        u32(0x004E4942);  // BIN
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
};

}  // namespace rktest
