// The build list (scenes/build.json) of arbitrary bytes: read into the
// engine's list, every entry then loaded as the game would load it, and the
// whole game checked as `rockyard check` does with no files named. A list
// that is refused, an entry whose scene does not build and a check problem
// each come with a message; never a crash, a leak or undefined behaviour.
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
        d.write("scenes/Menu.json", R"({"name": "Menu", "objects": [{"name": "Canvas"}]})");
        d.write("scenes/Yard.json",
                R"({"objects": [{"name": "Gate"}, {"prefab": "wheel", "name": "W",
                    "overrides": [{"path": "", "component": "SceneTestTarget", "field": "target", "value": "/Gate"}]}]})");
        d.write("scenes/sub/Deep.json", R"({"objects": [{"name": "D", "components": [{"type": "SceneTestProbe"}]}]})");
        d.write("scenes/Broken.json", R"({"objects": [{"name": ""}]})");
        d.write("prefabs/wheel.json",
                R"({"name": "Wheel", "components": [{"type": "SceneTestTarget", "fields": {"target": "."}}]})");
        return true;
    }();
    (void)filled;
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const scenetest::TempGame& g = game();
    const std::string list = g.write("scenes/build.json", data, size).string();

    rk::Engine engine;
    rk::SceneFiles files(g.roots());
    std::string error;
    const bool read = files.loadBuildList(engine, list, error);
    rkfuzz::requireMessage(!read, error, "SceneFiles::loadBuildList");
    if (read) {
        for (int i = 0; i < int(engine.buildList.size()); ++i) {
            std::string loadError;
            rkfuzz::requireMessage(!engine.switchSceneNow(i, loadError), loadError, "Engine::switchSceneNow");
        }
    }
    for (const std::string& line : files.checkAll()) rkfuzz::requireMessage(true, line, "SceneFiles::checkAll");
    return 0;
}
