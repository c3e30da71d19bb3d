// The prefab loader on a prefab file of arbitrary bytes: checked on its own
// (as `rockyard check prefabs/...` does) and used twice by a scene, once
// plain and once with an override and a reference into it. A prefab that
// refers to itself, to the other prefab or to one that is missing must be
// refused with a message; never a crash, a leak or undefined behaviour.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"

namespace {

const char* kWheel =
    R"({"name": "Wheel", "components": [{"type": "SceneTestTarget", "fields": {"speed": 2, "target": "."}}]})";
const char* kHost = R"({
  "name": "Host",
  "objects": [
    {"name": "Anchor"},
    {"prefab": "fuzz.json", "name": "A"},
    {"prefab": "fuzz", "name": "B", "position": [1, 2, 3],
     "overrides": [{"path": "", "field": "tag", "value": "second"}],
     "children": [{"name": "Extra"}]},
    {"name": "Ref", "components": [{"type": "SceneTestAll", "fields": {"obj": "/A", "objs": ["/B", "/Anchor", "/B/Extra"]}}]}
  ]
})";

const scenetest::TempGame& game() {
    static const scenetest::TempGame g;
    static const bool filled = [] {
        const scenetest::TempGame& d = g;
        d.copyGamePrefabs();
        d.write("prefabs/wheel.json", kWheel);
        d.write("scenes/host.json", kHost);
        return true;
    }();
    (void)filled;
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const scenetest::TempGame& g = game();
    const std::string prefab = g.write("prefabs/fuzz.json", data, size).string();

    rk::Engine engine;
    rk::SceneFiles files(g.roots());
    for (const std::string& line : files.check(engine, prefab)) rkfuzz::requireMessage(true, line, "SceneFiles::check");

    std::string error;
    std::unique_ptr<rk::Scene> scene = files.build(engine, "host", error);
    rkfuzz::requireMessage(!scene, error, "SceneFiles::build");
    if (!scene) return 0;
    for (const std::string& line : files.check(engine, "host")) rkfuzz::requireMessage(true, line, "SceneFiles::check");

    std::string loadError;
    const bool loaded = engine.switchSceneNow(
        [&](rk::Engine&, std::string&) { return std::move(scene); }, 0, loadError);
    rkfuzz::requireMessage(!loaded, loadError, "Engine::switchSceneNow");
    return 0;
}
