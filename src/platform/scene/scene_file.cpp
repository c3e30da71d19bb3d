#include "platform/scene/scene_file.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/scene/json_file.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_builder.h"

namespace fs = std::filesystem;

namespace rk {

namespace {

// One checked row of a build list. `file` stays as written in the JSON, not resolved, so that
// later lookups can start from it again.
struct ListEntry {
    std::string name;
    std::string file;
};

// Reads and checks a build list; every entry's file must exist.
bool readBuildList(const FileRoots& roots, const fs::path& path, std::vector<ListEntry>& out, std::string& error) {
    const std::string shown = roots.display(path);
    json doc;
    if (!readJsonFile(path, shown, doc, error)) return false;
    auto bad = [&](const std::string& where, const std::string& problem) {
        error = shown + (where.empty() ? "" : ": " + where) + ": " + problem;
        return false;
    };
    if (!doc.is_object()) return bad("", "expected an object at the top, found " + describeJson(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") return bad("", "unknown key \"" + it.key() + "\"");
    auto list = doc.find("scenes");
    if (list == doc.end()) return bad("", "missing \"scenes\"");
    if (!list->is_array()) return bad("scenes", "expected a list, found " + describeJson(*list));
    if (list->empty()) return bad("scenes", "the list is empty (the game starts at entry 0)");
    std::vector<ListEntry> entries;
    std::unordered_set<std::string> names;  // a long list stays linear
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        const std::string at = "scenes[" + std::to_string(i) + "]";
        if (!e.is_object()) return bad(at, "expected {\"name\": ..., \"file\": ...}, found " + describeJson(e));
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "name" && it.key() != "file") return bad(at, "unknown key \"" + it.key() + "\"");
        for (const char* key : {"name", "file"}) {
            auto v = e.find(key);
            if (v == e.end()) return bad(at, std::string("missing \"") + key + "\"");
            if (!v->is_string() || v->get_ref<const std::string&>().empty())
                return bad(at + "." + key, "expected a non-empty text, found " + describeJson(*v));
        }
        ListEntry entry{e["name"].get<std::string>(), e["file"].get<std::string>()};
        if (!names.insert(entry.name).second) return bad(at + ".name", "\"" + entry.name + "\" is listed twice");
        std::string problem;
        if (roots.findScene(entry.file, problem).empty()) return bad(at + ".file", problem);
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return true;
}

// The file `rockyard check` was given: a scene by name or path, else a
// prefab by name.
fs::path locate(const FileRoots& roots, const std::string& file, std::string& problem) {
    fs::path p = roots.findScene(file, problem);
    if (!p.empty()) return p;
    // When both lookups fail, the caller sees the scene lookup's message and this one is dropped.
    // A name that fits both a scene and a prefab gives the scene.
    std::string prefabProblem;
    fs::path q = roots.findPrefab(file, prefabProblem);
    if (!q.empty()) problem.clear();
    return q;
}

}  // namespace

SceneFiles::SceneFiles(std::vector<fs::path> roots) : roots_(std::make_shared<const FileRoots>(std::move(roots))) {}

std::unique_ptr<Scene> SceneFiles::build(Engine& engine, const std::string& fileOrName, std::string& error) const {
    std::string problem;
    const fs::path file = roots_->findScene(fileOrName, problem);
    if (file.empty()) {
        error = problem;
        return nullptr;
    }
    scenefile::Assembler a(*roots_, engine);
    // Null stands for "no entry name"; the build-list closures pass their entry's name here
    // instead.
    return a.buildScene(file, nullptr, error);
}

bool SceneFiles::loadBuildList(Engine& engine, const std::string& buildJsonPath, std::string& error) const {
    std::string problem;
    const fs::path path = roots_->findScene(buildJsonPath, problem);
    if (path.empty()) {
        error = problem;
        return false;
    }
    std::vector<ListEntry> entries;
    if (!readBuildList(*roots_, path, entries, error)) return false;
    std::vector<BuildEntry> list;
    for (auto& e : entries) {
        // The file is found again at each load, so that an edited scene is
        // what a reload shows; the roots outlive this SceneFiles.
        list.push_back({e.name, [roots = roots_, e](Engine& eng, std::string& err) -> std::unique_ptr<Scene> {
                            // This can run long after loadBuildList has returned and its `entries`
                            // are gone, so the closure owns a copy of the entry and a share of the
                            // roots.
                            std::string why;
                            const fs::path file = roots->findScene(e.file, why);
                            if (file.empty()) {
                                // The lookup can fail here although the list was accepted, for
                                // instance when the file was removed since. The entry's name tells
                                // which scene was asked for.
                                err = "scene \"" + e.name + "\": " + why;
                                return nullptr;
                            }
                            scenefile::Assembler a(*roots, eng);
                            return a.buildScene(file, &e.name, err);
                        }});
    }
    engine.buildList = std::move(list);
    return true;
}

std::vector<std::string> SceneFiles::check(const std::string& file) const {
    if (Engine::hasCurrent()) return check(Engine::current(), file);
    // Made only for the check; components see it as the current engine
    // while they are made and configured.
    Engine local;
    return check(local, file);
}

std::vector<std::string> SceneFiles::check(Engine& engine, const std::string& file) const {
    std::string problem;
    const fs::path path = locate(*roots_, file, problem);
    if (path.empty()) return {problem};
    std::string error;
    // The kind of file is decided by name and place, not by content: a build.json under a prefabs
    // folder is checked as a prefab, and one elsewhere as a build list.
    if (path.filename() == "build.json" && !roots_->isPrefabFile(path)) {
        std::vector<ListEntry> entries;
        if (!readBuildList(*roots_, path, entries, error)) return {error};
        return {};
    }
    scenefile::Assembler a(*roots_, engine);
    if (roots_->isPrefabFile(path)) {
        if (!a.buildPrefab(path, error)) return {error};
        return {};
    }
    // A scene that does not build gives just its load error; problems() needs a finished tree to
    // look through.
    auto scene = a.buildScene(path, nullptr, error);
    if (!scene) return {error};
    return a.problems(*scene);
}

std::vector<std::string> SceneFiles::checkAll() const {
    std::vector<std::string> out;
    auto add = [&](const std::vector<std::string>& lines) { out.insert(out.end(), lines.begin(), lines.end()); };
    const auto& rs = roots_->roots();
    if (!rs.empty()) {
        const fs::path list = rs[0].canon / "build.json";
        std::vector<ListEntry> entries;
        std::string error;
        std::string problem;
        // Even this fixed path goes through findScene, which applies the allowed-folder test and
        // words the message when the list is missing.
        const fs::path found = roots_->findScene(list.string(), problem);
        if (found.empty()) {
            out.push_back(problem);
        } else if (!readBuildList(*roots_, found, entries, error)) {
            out.push_back(error);
        } else {
            // Holds resolved paths, so entries written "A" and "A.json" that lead to the same file
            // are checked once.
            std::set<fs::path> seen;
            for (auto& e : entries) {
                const fs::path file = roots_->findScene(e.file, problem);
                if (seen.insert(file).second) add(check(file.string()));
            }
        }
    }
    if (rs.size() > 1 && !rs[1].canon.empty()) {
        // With an error code the directory walk does not throw; a missing prefabs folder leaves
        // the loop unentered and adds no lines.
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(rs[1].canon, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
        // Directory iteration has no defined order; sorting keeps the report the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (auto& f : files) add(check(f.string()));
    }
    return out;
}

std::string componentsListing() {
    std::string out;
    // Nothing is sorted here: the lines follow the order of Registry's all().
    for (const TypeInfo* t : Registry::instance().all()) out += describeType(*t) + "\n";
    return out;
}

std::string operationsListing() {
    std::string out;
    for (const TypeInfo* t : Registry::instance().all()) out += describeOperations(*t) + "\n";
    return out;
}

}  // namespace rk
