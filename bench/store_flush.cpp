// What one running game owning its store file costs: a flush of one changed
// key (as the level-complete panel does) and an open, with the advisory
// lock and without it. Median of 1,000 flushes per repetition.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <string>

#include "platform/prefs/pref_store.h"

namespace {

std::string scratchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rk_bench_store_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern + "/prefs.db";
}

void Flush(benchmark::State& state, rk::StoreSharing sharing) {
    const std::string path = scratchStore();
    std::string problem;
    auto store = rk::SqlitePrefStore::open(path, &problem, sharing);
    for (int i = 0; i < 40; ++i) store->setInt("key" + std::to_string(i), i);
    store->flush();
    int n = 0;
    std::vector<double> times;
    for (auto _ : state) {
        store->setInt("level_completed", ++n);
        const auto t0 = std::chrono::steady_clock::now();
        store->flush();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
    if (!store->flushError().empty()) state.SkipWithError(store->flushError().c_str());
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

void Open(benchmark::State& state, rk::StoreSharing sharing) {
    const std::string path = scratchStore();
    {
        std::string problem;
        auto store = rk::SqlitePrefStore::open(path, &problem, sharing);
        for (int i = 0; i < 40; ++i) store->setInt("key" + std::to_string(i), i);
        store->flush();
    }
    for (auto _ : state) {
        std::string problem;
        auto store = rk::SqlitePrefStore::open(path, &problem, sharing);
        benchmark::DoNotOptimize(store.get());
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace

BENCHMARK_CAPTURE(Flush, with_lock, rk::StoreSharing::LockFile)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Flush, without_lock, rk::StoreSharing::Unlocked)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Open, with_lock, rk::StoreSharing::LockFile)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Open, without_lock, rk::StoreSharing::Unlocked)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
