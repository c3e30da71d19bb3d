// Reading every machine and prop model from assets/models/ (parse, checks,
// conversion to the world's axes), against reading the same files' bytes
// alone as the baseline in the same run; and making their lower levels of
// detail.
//
//     build/release/bench_model_load
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/assets/model_detail.h"
#include "platform/assets/model_file.h"

namespace fs = std::filesystem;

namespace {

fs::path assets() { return fs::path(RK_SOURCE_DIR_BENCH) / "assets"; }

std::vector<std::string> modelRefs() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(assets() / "models"))
        if (e.path().extension() == ".glb") out.push_back("models/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void BM_ReadBytesOnly(benchmark::State& state) {
    const auto refs = modelRefs();
    for (auto _ : state) {
        size_t total = 0;
        for (auto& r : refs) {
            std::ifstream in(assets() / r, std::ios::binary);
            std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            total += b.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadBytesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAllModels(benchmark::State& state) {
    const auto refs = modelRefs();
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (auto& r : refs) {
            std::string error;
            auto m = rk::loadModelFile(assets(), r, error);
            if (!m) {
                state.SkipWithError(error.c_str());
                return;
            }
            triangles += m->triangles();
        }
    }
    state.counters["models"] = double(refs.size());
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

// Making both lower levels of detail of every part of every file, as the
// renderer does once per part on first drawing it far away.
void BM_LowerLevelsOfAllModels(benchmark::State& state) {
    std::vector<std::shared_ptr<const rk::Model>> models;
    for (auto& r : modelRefs()) {
        std::string error;
        auto m = rk::loadModelFile(assets(), r, error);
        if (!m) {
            state.SkipWithError(error.c_str());
            return;
        }
        models.push_back(std::move(m));
    }
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (auto& m : models)
            for (const rk::ModelNode& n : m->nodes)
                for (const rk::ModelPart& p : n.parts)
                    for (int level = 1; level <= 2; ++level)
                        triangles += rk::lowDetailPart(p, rk::lowDetailCell(n, level)).indices.size() / 3;
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_LowerLevelsOfAllModels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
