// Building a 5,000-object scene from its file (goal: under 50 ms), written
// out as one plain tree and as instances of a small prefab.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"

namespace fs = std::filesystem;

namespace {

// Has one field of each kind the scene files use here: two numbers, a string, a vector, one object
// reference and a list of references. The timing therefore covers looking up objects by path as
// well as reading plain values.
struct BenchPart : rk::Component {
    float mass = 1;
    int level = 0;
    std::string label;
    rk::Vec3 offset;
    rk::GameObject* link = nullptr;
    std::vector<rk::GameObject*> group;
};

}  // namespace

// These names are the keys that part() and the prefab file write under "fields", so a rename has
// to be made in both places.
RK_COMPONENT_AS(BenchPart, BenchPart, "BenchPart") {
    t.field("mass", &BenchPart::mass);
    t.field("level", &BenchPart::level);
    t.field("label", &BenchPart::label);
    t.field("offset", &BenchPart::offset);
    t.field("link", &BenchPart::link);
    t.field("group", &BenchPart::group);
}

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 99;  // 50 groups of 1 + 99 objects: 5,000

// The group number wraps, so every reference names an object that exists. For example, part(49, 7)
// links to "/G0/O7", which is an earlier group, while part(0, 7) links ahead to "/G1/O7". The mass
// cycles through 1 to 7, and the level is the index itself.
std::string part(int g, int i) {
    // Every object refers to its group's first member and to a member of the
    // next group, which is built later (a forward reference).
    const std::string next = "/G" + std::to_string((g + 1) % kGroups) + "/O" + std::to_string(i);
    return R"({"type": "BenchPart", "fields": {"mass": )" + std::to_string(1 + i % 7) + R"(, "level": )" +
           std::to_string(i) + R"(, "label": "part )" + std::to_string(i) + R"(", "offset": [1.5, 0, -2], "link": ")" +
           next + R"(", "group": ["/G)" + std::to_string(g) + R"(/O0", ")" + next + R"("]}})";
}

class Game {
public:
    // Both scenes are on disk before roots() can be called. The process id in the directory name
    // keeps two runs at the same time from overwriting or deleting each other's files.
    Game() {
        dir_ = fs::temp_directory_path() / ("rk_scene_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        writePlain();
        writePrefabbed();
    }
    ~Game() {
        // The error_code form of remove_all reports failure without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<fs::path> roots() const { return {dir_ / "scenes", dir_ / "prefabs"}; }

private:
    void writePlain() {
        std::ofstream out(dir_ / "scenes/Plain.json");
        out << R"({"name": "Plain", "objects": [)";
        for (int g = 0; g < kGroups; ++g) {
            out << (g ? "," : "") << "\n" << R"({"name": "G)" << g << R"(", "children": [)";
            for (int i = 0; i < kPerGroup; ++i)
                out << (i ? "," : "") << "\n  " << R"({"name": "O)" << i << R"(", "tag": "part", "position": [)" << i
                    << R"(, 0, 1], "euler": [0, 90, 0], "components": [)" << part(g, i) << "]}";
            out << "]}";
        }
        out << "]}\n";
    }
    // The same count from a five-object prefab with an override each.
    void writePrefabbed() {
        // Both streams stay open until the function returns, and their destructors flush them. The
        // prefab is therefore complete before a benchmark reads it.
        std::ofstream p(dir_ / "prefabs/rig.json");
        p << R"({"name": "Rig", "components": [{"type": "BenchPart", "fields": {"link": "./Arm/Hook", "group": ["./Arm", "./Base"]}}],
  "children": [{"name": "Base"}, {"name": "Arm", "children": [{"name": "Hook", "components": [{"type": "BenchPart", "fields": {"link": "."}}]}]},
               {"name": "Lamp", "active": false}]})";
        std::ofstream out(dir_ / "scenes/Prefabbed.json");
        out << R"({"name": "Prefabbed", "objects": [)";
        // Each rig has five objects (Rig, Base, Arm, Hook, Lamp), so a group describes 1 + 20 × 5
        // = 101 objects and the file 5,050. The "objects" counter shows what was really built.
        for (int g = 0; g < kGroups; ++g) {
            out << (g ? "," : "") << "\n" << R"({"name": "G)" << g << R"(", "children": [)";
            for (int i = 0; i < 20; ++i)
                out << (i ? "," : "") << "\n  " << R"({"prefab": "rig.json", "name": "R)" << i << R"(", "position": [)" << i
                    << R"(, 0, 0], "overrides": [{"path": "Arm/Hook", "component": "BenchPart", "field": "level", "value": )"
                    << i << "}]}";
            out << "]}";
        }
        out << "]}\n";
    }
    fs::path dir_;
};

// Created on the first call and removed at exit, so the files are written once and shared. Callers
// reach it before their timing loop, which keeps the writing out of the measurement.
Game& game() {
    static Game g;
    return g;
}

// The engine and the scene reader are set up once, outside the timing. The built scene is dropped
// at the end of each pass, so its destruction is timed along with the build.
void build(benchmark::State& state, const char* name) {
    rk::Engine e;
    e.log.echo = false;
    rk::SceneFiles files(game().roots());
    size_t objects = 0;
    for (auto _ : state) {
        std::string err;
        auto s = files.build(e, name, err);
        if (!s) {
            state.SkipWithError(err.c_str());
            return;
        }
        objects = s->objects().size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["objects"] = double(objects);
}

void BM_BuildPlainScene(benchmark::State& state) { build(state, "Plain"); }
void BM_BuildPrefabScene(benchmark::State& state) { build(state, "Prefabbed"); }

// Build plus the load wave of the engine's switch.
void BM_BuildAndSwitch(benchmark::State& state) {
    rk::Engine e;
    e.log.echo = false;
    rk::SceneFiles files(game().roots());
    // The lambda holds files by reference, so files has to stay alive for as long as scenes are
    // switched. Index 0 below is this single entry.
    e.buildList = {{"Plain", [&](rk::Engine& eng, std::string& err) { return files.build(eng, "Plain", err); }}};
    for (auto _ : state) {
        std::string err;
        if (!e.switchSceneNow(0, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
    }
}

BENCHMARK(BM_BuildPlainScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPrefabScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
