#include "app/scene_catalog.h"

#include <cstdlib>
#include <filesystem>

#if __has_include("platform/scene/scene_file.h")
#include "platform/scene/scene_file.h"
#define RK_HAVE_SCENE_FILES 1
#endif

namespace fs = std::filesystem;

namespace rk::app {

namespace {
std::string canonicalOrWeak(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return (ec ? fs::absolute(p).lexically_normal() : c).string();
}
}  // namespace

std::string defaultGameRoot() {
    if (const char* env = std::getenv("ROCKYARD_ROOT"); env && *env) return env;
#ifdef RK_SOURCE_DIR
    return RK_SOURCE_DIR;
#else
    return ".";
#endif
}

SceneCatalog::SceneCatalog(const std::string& gameRoot, const std::vector<std::string>& extraDirs)
    : gameRoot_(gameRoot) {
    for (auto& d : extraDirs) roots_.push_back(canonicalOrWeak(d));
    roots_.push_back(canonicalOrWeak(fs::path(gameRoot) / "scenes"));
    roots_.push_back(canonicalOrWeak(fs::path(gameRoot) / "prefabs"));
}

bool SceneCatalog::insideRoots(const std::string& canonicalPath) const {
    const fs::path p(canonicalPath);
    for (auto& r : roots_) {
        const fs::path root(r);
        auto [ri, pi] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
        // Every component of the root matched and something follows it
        // (an empty trailing component stands for a root written with '/').
        if (ri == root.end() || (std::next(ri) == root.end() && ri->empty())) {
            if (pi != p.end()) return true;
        }
    }
    return false;
}

bool SceneCatalog::resolve(const std::string& file, std::string& resolved, std::string& problem) const {
    if (file.empty()) {
        problem = "empty file name";
        return false;
    }
    std::vector<fs::path> candidates;
    const fs::path f(file);
    if (f.is_absolute()) {
        candidates.push_back(f);
    } else {
        for (auto& r : roots_) candidates.push_back(fs::path(r) / f);
        candidates.push_back(fs::current_path() / f);
    }
    bool outside = false;
    for (auto& c : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(c, ec)) continue;
        fs::path canon = fs::canonical(c, ec);
        if (ec) continue;
        if (insideRoots(canon.string())) {
            resolved = canon.string();
            return true;
        }
        outside = true;
    }
    if (outside) {
        std::string list;
        for (auto& r : roots_) list += (list.empty() ? "" : ", ") + r;
        problem = "\"" + file + "\" lies outside the scene roots (" + list + ")";
    } else {
        problem = "no scene file \"" + file + "\"";
    }
    return false;
}

#ifdef RK_HAVE_SCENE_FILES

bool SceneCatalog::buildList(std::vector<BuildEntry>& out, std::string& problem) const {
    return SceneFiles::buildList(gameRoot_, roots_, out, problem);
}

SceneBuilder SceneCatalog::fileBuilder(const std::string& resolvedPath) const {
    return SceneFiles::builder(resolvedPath, roots_);
}

#else

bool SceneCatalog::buildList(std::vector<BuildEntry>& out, std::string& problem) const {
    out.clear();
    problem = "this build has no scene-file loader";
    return false;
}

SceneBuilder SceneCatalog::fileBuilder(const std::string& resolvedPath) const {
    return [resolvedPath](Engine&, std::string& error) -> std::unique_ptr<Scene> {
        error = resolvedPath + ": this build has no scene-file loader";
        return nullptr;
    };
}

#endif

}  // namespace rk::app
