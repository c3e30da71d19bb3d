// Where a run may load scene files from: the game's scenes/ and prefabs/
// and any --scenes DIR. Lookup and refusal are the scene loader's
// (rk::FileRoots): a file whose resolved path (symlinks and ".." included)
// lies outside those folders is refused before it is opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"

namespace rk::app {

class SceneCatalog {
public:
    // gameRoot holds scenes/ (with build.json) and prefabs/.
    SceneCatalog(const std::string& gameRoot, const std::vector<std::string>& extraDirs);

    // A scene file by name or path (see FileRoots::findScene). False with
    // `problem` set when there is none or it lies outside the folders.
    bool resolve(const std::string& file, std::string& resolved, std::string& problem) const;
    bool insideRoots(const std::string& resolvedPath) const;

    // Replaces engine.buildList with scenes/build.json. False with
    // `problem` when it cannot be read (the list is then left alone).
    bool loadBuildList(Engine& engine, std::string& problem) const;
    // A builder for a resolved scene file.
    SceneBuilder fileBuilder(const std::string& resolvedPath) const;

    const SceneFiles& files() const { return files_; }
    const std::string& gameRoot() const { return gameRoot_; }

private:
    std::string gameRoot_;
    SceneFiles files_;
};

// ROCKYARD_ROOT when set; else the checkout the program was built from when
// it holds scenes/build.json; else the working directory or the nearest
// parent that does.
std::string defaultGameRoot();

}  // namespace rk::app
