// A scene file of arbitrary bytes that builds is loaded with the engine's
// systems in place (physics, UI) and run for a few frames: colliders, bodies,
// wheels and terrain made from whatever values the file holds. Never a
// crash, a leak, undefined behaviour or a hang, whatever the numbers.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"

namespace {

const scenetest::TempGame& game() {
    static const scenetest::TempGame g;
    static const bool filled = [] {
        const scenetest::TempGame& d = g;
        d.copyGamePrefabs();
        d.write("prefabs/wheel.json",
                R"({"name": "Wheel", "components": [{"type": "WheelCollider", "fields": {"radius": 0.4}}]})");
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
    engine.installRegisteredSystems();
    rk::SceneFiles files(g.roots());
    std::string error;
    std::unique_ptr<rk::Scene> scene = files.build(engine, "fuzz", error);
    rkfuzz::requireMessage(!scene, error, "SceneFiles::build");
    if (!scene) return 0;
    std::string loadError;
    const bool loaded =
        engine.switchSceneNow([&](rk::Engine&, std::string&) { return std::move(scene); }, 0, loadError);
    rkfuzz::requireMessage(!loaded, loadError, "Engine::switchSceneNow");
    if (!loaded) return 0;
    for (int i = 0; i < 3; ++i) engine.runFrame(0.02);
    engine.runFrame(0.25);  // several physics steps in one frame
    return 0;
}
