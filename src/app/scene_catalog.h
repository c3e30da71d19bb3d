// Where a run may load scene files from: the game's scenes/ and prefabs/
// and any --scenes DIR. Every file is resolved to its canonical path and
// refused when that lies outside those roots (symlinks and ".." included).
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rk::app {

class SceneCatalog {
public:
    // gameRoot holds scenes/ (with build.json) and prefabs/.
    SceneCatalog(const std::string& gameRoot, const std::vector<std::string>& extraDirs);

    // The allowed roots, canonical, in lookup order: the extra dirs first,
    // then scenes/, then prefabs/.
    const std::vector<std::string>& roots() const { return roots_; }

    // A relative FILE is looked up under each root in order, then against
    // the working directory; an absolute one as it is. The first existing
    // candidate inside a root wins. False with `problem` set when none
    // exists or every existing candidate leads outside the roots.
    bool resolve(const std::string& file, std::string& resolved, std::string& problem) const;
    bool insideRoots(const std::string& canonicalPath) const;

    // The game's build list from scenes/build.json. False with `problem`
    // when it cannot be read.
    bool buildList(std::vector<BuildEntry>& out, std::string& problem) const;
    // A builder for a resolved scene file.
    SceneBuilder fileBuilder(const std::string& resolvedPath) const;

    const std::string& gameRoot() const { return gameRoot_; }

private:
    std::string gameRoot_;
    std::vector<std::string> roots_;
};

// The checkout the program was built from (scenes/, prefabs/ live there).
std::string defaultGameRoot();

}  // namespace rk::app
