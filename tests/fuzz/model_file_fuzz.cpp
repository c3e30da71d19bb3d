// The model loader on a .glb of arbitrary bytes: parsed as a file, then
// every node looked up by name as a MeshRenderer would. A refusal must carry
// a message; an accepted model must have indices inside its vertices. Never
// a crash, a leak or undefined behaviour.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/assets/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    rk::Model model;
    std::string error;
    const bool ok = rk::parseModel(bytes, "models/fuzz.glb", model, error);
    rkfuzz::requireMessage(!ok, error, "parseModel");
    if (!ok) return 0;
    for (const rk::ModelNode& n : model.nodes) {
        if (model.node(n.name) == nullptr) std::abort();
        for (const rk::ModelPart& p : n.parts)
            for (uint32_t i : p.indices)
                if (i >= p.vertexCount()) {
                    std::fprintf(stderr, "index %u past %zu vertices\n", i, p.vertexCount());
                    std::abort();
                }
    }
    return 0;
}
