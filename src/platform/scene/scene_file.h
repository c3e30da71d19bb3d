// Scene files: the game's scenes and prefabs as JSON (docs/scene-format.md),
// the build list that names them, and the checks behind `rockyard check`.
//
//     rk::SceneFiles files(rk::ScenePaths::roots(gameDir, extraDirs));
//     std::string error;
//     if (!files.loadBuildList(engine, rk::ScenePaths::buildList(gameDir).string(), error)) ...
//     engine.switchSceneNow(0, error);
//
// Every refusal is one line: "FILE: /Object/Path: field: problem", parts that
// do not apply left out, and nothing of a refused file is kept.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/scene_paths.h"

namespace rk {

class Engine;

class SceneFiles {
public:
    // The allowed folders: scenes first, then prefabs, then extra folders
    // (ScenePaths::roots makes this list).
    explicit SceneFiles(std::vector<std::filesystem::path> roots);

    // Builds the object tree of a scene file, named ("GamePlay",
    // "GamePlay.json") or by path; not loaded yet (Engine::switchSceneNow
    // runs the load wave). Null with `error` set when refused.
    std::unique_ptr<Scene> build(Engine& engine, const std::string& fileOrName, std::string& error) const;

    // Reads a build list ({"scenes": [{"name": ..., "file": ...}, ...]}) and
    // replaces engine.buildList with it; each entry builds its file afresh
    // when loaded and names the scene after the entry. On a problem the
    // engine's list is left as it was.
    bool loadBuildList(Engine& engine, const std::string& buildJsonPath, std::string& error) const;

    // Every problem of one scene, prefab or build-list file, one line each:
    // the load error if it does not load, else its required references left
    // empty and what the component types' validate hooks report. A prefab
    // file is checked on its own for everything but absolute references and
    // required fields, which are checked in the scenes that use it.
    // Uses the current engine of the thread when there is one.
    std::vector<std::string> check(const std::string& file) const;
    std::vector<std::string> check(Engine& engine, const std::string& file) const;
    // The default set of `rockyard check`: the build list, every scene it
    // names and every file under the prefabs folder.
    std::vector<std::string> checkAll() const;

    const FileRoots& roots() const { return *roots_; }

private:
    std::shared_ptr<const FileRoots> roots_;
};

// `rockyard components`: every registered type sorted by name, one line
// each, "Type field:kind field:kind ...", each line ending in a newline.
std::string componentsListing();
// `rockyard operations`: every registered type sorted by name, one line
// each, "Type operation operation(kind) ...", operations sorted by name (a
// type without operations is its name alone).
std::string operationsListing();

}  // namespace rk
