#include "app/scene_catalog.h"

#include <cstdlib>

#include "platform/assets/model_file.h"

namespace fs = std::filesystem;

namespace rk::app {

namespace {
std::vector<fs::path> rootsFor(const std::string& gameRoot, const std::vector<std::string>& extraDirs) {
    return ScenePaths::roots(gameRoot, std::vector<fs::path>(extraDirs.begin(), extraDirs.end()));
}
}  // namespace

std::string defaultGameRoot() {
    // A variable that is set but empty counts as unset, so the search below still runs.
    if (const char* env = std::getenv("ROCKYARD_ROOT"); env && *env) return env;
#ifdef RK_SOURCE_DIR
    const fs::path preferred = RK_SOURCE_DIR;
#else
    const fs::path preferred;
#endif
    fs::path found = ScenePaths::findGameDir(preferred);
    // When the search finds nothing, the preferred folder is returned as it is; without
    // RK_SOURCE_DIR that is an empty string.
    return (found.empty() ? preferred : found).string();
}

SceneCatalog::SceneCatalog(const std::string& gameRoot, const std::vector<std::string>& extraDirs)
    : gameRoot_(gameRoot), files_(rootsFor(gameRoot, extraDirs)) {
    // Models come from the same game folder as the scenes that name them.
    ModelLibrary::shared().setAssetsDir(fs::path(gameRoot) / "assets");
}

bool SceneCatalog::resolve(const std::string& file, std::string& resolved, std::string& problem) const {
    fs::path p = files_.roots().findScene(file, problem);
    if (p.empty()) return false;
    resolved = p.string();
    return true;
}

bool SceneCatalog::insideRoots(const std::string& resolvedPath) const { return files_.roots().allowed(resolvedPath); }

bool SceneCatalog::loadBuildList(Engine& engine, std::string& problem) const {
    return files_.loadBuildList(engine, ScenePaths::buildList(gameRoot_).string(), problem);
}

SceneBuilder SceneCatalog::fileBuilder(const std::string& resolvedPath) const {
    // The builder outlives this catalog (it sits in the engine's build
    // list), so it keeps its own copy of the folders.
    return [files = files_, resolvedPath](Engine& engine, std::string& error) {
        return files.build(engine, resolvedPath, error);
    };
}

}  // namespace rk::app
