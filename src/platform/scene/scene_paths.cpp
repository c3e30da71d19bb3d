#include "platform/scene/scene_paths.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace rk {

// Compares whole path components, not text: "/game/scenes2/a.json" is not inside "/game/scenes",
// although the string starts the same.
bool pathInside(const fs::path& p, const fs::path& dir) {
    // An empty `dir` has no components to mismatch, so without this line it would contain every
    // path.
    if (dir.empty()) return false;
    auto [d, q] = std::mismatch(dir.begin(), dir.end(), p.begin(), p.end());
    return d == dir.end();
}

std::vector<fs::path> ScenePaths::roots(const fs::path& gameDir, const std::vector<fs::path>& extra) {
    std::vector<fs::path> r{scenesDir(gameDir), prefabsDir(gameDir)};
    r.insert(r.end(), extra.begin(), extra.end());
    return r;
}

fs::path ScenePaths::findGameDir(const fs::path& preferred) {
    std::error_code ec;
    if (!preferred.empty() && fs::is_regular_file(buildList(preferred), ec)) return preferred;
    fs::path dir = fs::current_path(ec);
    if (ec) return {};
    while (!dir.empty()) {
        if (fs::is_regular_file(buildList(dir), ec)) return dir;
        // The parent of a file system root is the root itself; without this test the walk up would
        // never end.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

// Resolves what exists of `p` (symlinks included) and keeps the rest as
// written, normalised; empty on a file system error.
static fs::path resolve(const fs::path& p) {
    std::error_code ec;
    // Made absolute first, because weakly_canonical may leave a path relative when no part of it
    // exists.
    fs::path abs = fs::absolute(p, ec);
    if (ec) return {};
    fs::path r = fs::weakly_canonical(abs, ec);
    if (ec) return {};
    return r.lexically_normal();
}

FileRoots::FileRoots(std::vector<fs::path> roots) {
    for (auto& dir : roots) {
        Root r;
        r.dir = dir;
        // An empty entry keeps its place (roots[1] is the prefabs folder)
        // but admits nothing: resolving it would admit the working directory.
        if (!dir.empty()) r.canon = resolve(dir);
        // A trailing slash can survive as an empty last component, as in "/game/scenes/". Left in
        // place, it would keep files from matching in pathInside and make the label empty.
        if (!r.canon.empty() && r.canon.filename().empty()) r.canon = r.canon.parent_path();
        r.label = r.canon.empty() ? dir.string() : r.canon.filename().string();
        roots_.push_back(std::move(r));
    }
}

bool FileRoots::allowed(const fs::path& resolved) const {
    for (auto& r : roots_)
        if (pathInside(resolved, r.canon)) return true;
    return false;
}

std::string FileRoots::display(const fs::path& resolved) const {
    const Root* best = nullptr;
    // With nested roots the longest one wins: given "/game" and "/game/scenes", the file
    // "/game/scenes/A.json" shows as "scenes/A.json", not "game/scenes/A.json".
    for (auto& r : roots_)
        if (pathInside(resolved, r.canon) && (!best || r.canon.string().size() > best->canon.string().size())) best = &r;
    if (!best) return resolved.string();
    fs::path rel = resolved.lexically_relative(best->canon);
    if (rel.empty() || rel == ".") return best->label;
    return best->label + "/" + rel.generic_string();
}

bool FileRoots::isPrefabFile(const fs::path& resolved) const {
    if (roots_.size() > 1 && pathInside(resolved, roots_[1].canon)) return true;
    // In extra folders only the prefabs/ subfolder counts; a file directly in an extra folder is
    // not a prefab here, even if findPrefab returned it.
    for (size_t i = 2; i < roots_.size(); ++i)
        if (!roots_[i].canon.empty() && pathInside(resolved, roots_[i].canon / "prefabs")) return true;
    return false;
}

fs::path FileRoots::find(const std::vector<fs::path>& bases, const std::string& name, bool alsoWorkingDir,
                         const char* what, std::string& problem) const {
    if (name.empty()) {
        problem = std::string("no ") + what + " named \"\"";
        return {};
    }
    // The system would read the name only up to a NUL and open another file.
    if (name.find('\0') != std::string::npos) {
        problem = std::string("a ") + what + " name cannot hold a NUL byte";
        return {};
    }
    std::vector<std::string> names{name};
    if (fs::path(name).extension().empty()) names.push_back(name + ".json");

    // (candidate, whether its leading outside counts as the name leading out)
    std::vector<std::pair<fs::path, bool>> candidates;
    for (auto& n : names) {
        fs::path p(n);
        if (p.is_absolute()) {
            candidates.push_back({p, true});
            continue;
        }
        for (auto& b : bases)
            if (!b.empty()) candidates.push_back({b / p, true});
        if (alsoWorkingDir) candidates.push_back({p, false});
    }

    bool leadsOutside = false, folder = false;
    for (auto& [c, counts] : candidates) {
        fs::path r = resolve(c);
        if (r.empty()) continue;
        const bool inside = allowed(r);
        std::error_code ec;
        if (fs::exists(r, ec)) {
            if (!inside) {
                problem = "\"" + name + "\" is outside the allowed folders";
                return {};
            }
            // A folder "MainMenu" does not hide "MainMenu.json".
            if (!fs::is_regular_file(r, ec)) {
                folder = true;
                continue;
            }
            return r;
        }
        if (!inside && counts) leadsOutside = true;
    }
    problem = leadsOutside ? "\"" + name + "\" is outside the allowed folders"
              : folder     ? "\"" + name + "\" is not a file"
                           : std::string("no ") + what + " \"" + name + "\"";
    return {};
}

fs::path FileRoots::findScene(const std::string& nameOrPath, std::string& problem) const {
    std::vector<fs::path> bases;
    // The prefabs root is left out, so a bare name does not pick up a prefab as a scene.
    if (!roots_.empty()) bases.push_back(roots_[0].canon);
    for (size_t i = 2; i < roots_.size(); ++i) bases.push_back(roots_[i].canon);
    return find(bases, nameOrPath, true, "scene file", problem);
}

fs::path FileRoots::findBeside(const fs::path& namingFile, const std::string& name, std::string& problem) const {
    return find({namingFile.parent_path()}, name, false, "file", problem);
}

fs::path FileRoots::findPrefab(const std::string& name, std::string& problem) const {
    std::vector<fs::path> bases;
    if (roots_.size() > 1) bases.push_back(roots_[1].canon);
    // Two separate loops set the order: for extra folders X and Y it is X/prefabs, Y/prefabs, X,
    // Y. The emptiness test is needed because an empty root joined with "prefabs" is no longer
    // empty and find would not skip it.
    for (size_t i = 2; i < roots_.size(); ++i)
        if (!roots_[i].canon.empty()) bases.push_back(roots_[i].canon / "prefabs");
    for (size_t i = 2; i < roots_.size(); ++i) bases.push_back(roots_[i].canon);
    // The working directory is not searched, so a relative prefab name means the same wherever the
    // program is started.
    return find(bases, name, false, "prefab", problem);
}

}  // namespace rk
