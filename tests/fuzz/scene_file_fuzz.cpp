// The scene-file loader on a scene file of arbitrary bytes: it either builds
// the scene (and then loads it and checks it as `rockyard check` does) or
// refuses it with a message; never a crash, a leak or undefined behaviour.
// Two prefabs sit in the prefab folder so that instances and overrides in the
// input have something to expand.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"

namespace {

const char* kWheel =
    R"({"name": "Wheel", "components": [{"type": "SceneTestTarget", "fields": {"speed": 2, "target": "."}}]})";
const char* kTruck = R"({
  "name": "Truck", "tag": "car",
  "components": [{"type": "SceneTestAll", "fields": {"obj": "./Body/Wheel[1]", "objs": ["./Body", "."],
                                                    "comp": "./Body:SceneTestTarget"}}],
  "children": [
    {"name": "Body", "components": [{"type": "SceneTestTarget", "fields": {"target": "."}}],
     "children": [{"prefab": "wheel.json"}, {"prefab": "wheel", "position": [1, 0, 0]}]},
    {"name": "Lamp", "active": false}
  ]
})";

const scenetest::TempGame& game() {
    static const scenetest::TempGame g;
    static const bool filled = [] {
        const scenetest::TempGame& d = g;
        d.copyGamePrefabs();
        d.write("prefabs/wheel.json", kWheel);
        d.write("prefabs/truck.json", kTruck);
        return true;
    }();
    (void)filled;
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const scenetest::TempGame& g = game();
    g.write("scenes/fuzz.json", data, size);

    rk::Engine engine;
    rk::SceneFiles files(g.roots());
    std::string error;
    std::unique_ptr<rk::Scene> scene = files.build(engine, "fuzz", error);
    rkfuzz::requireMessage(!scene, error, "SceneFiles::build");
    if (!scene) return 0;

    // What `rockyard check` reports about a file that builds: each line says
    // something.
    for (const std::string& line : files.check(engine, "fuzz")) rkfuzz::requireMessage(true, line, "SceneFiles::check");

    // The load wave, as a scene switch runs it.
    std::string loadError;
    const bool loaded = engine.switchSceneNow(
        [&](rk::Engine&, std::string&) { return std::move(scene); }, 0, loadError);
    rkfuzz::requireMessage(!loaded, loadError, "Engine::switchSceneNow");
    return 0;
}
