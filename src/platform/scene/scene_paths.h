// Where scene and prefab files may come from. Every file the scene layer
// reads lies, after resolving "..", links and symlinks, inside one of the
// allowed folders: the game's scenes/ and prefabs/ and any extra folder given
// on the command line. Anything else is refused before it is opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rk {

// The game's content folders under its base directory.
struct ScenePaths {
    static std::filesystem::path scenesDir(const std::filesystem::path& gameDir) { return gameDir / "scenes"; }
    static std::filesystem::path prefabsDir(const std::filesystem::path& gameDir) { return gameDir / "prefabs"; }
    static std::filesystem::path buildList(const std::filesystem::path& gameDir) {
        return scenesDir(gameDir) / "build.json";
    }
    // The allowed roots in the order SceneFiles takes them: scenes, prefabs,
    // then the extra folders.
    static std::vector<std::filesystem::path> roots(const std::filesystem::path& gameDir,
                                                    const std::vector<std::filesystem::path>& extra = {});
    // The game directory: `preferred` (the app passes its compiled-in source
    // directory) when it holds scenes/build.json, else the working directory
    // or the nearest of its parents that does; empty when none does.
    static std::filesystem::path findGameDir(const std::filesystem::path& preferred);
};

// The allowed folders and the lookup of names in them.
class FileRoots {
public:
    // roots[0] holds scenes, roots[1] prefabs, the rest are extra folders
    // (each may hold scenes, and prefabs directly or in its prefabs/).
    explicit FileRoots(std::vector<std::filesystem::path> roots);

    struct Root {
        std::filesystem::path dir;    // as given
        std::filesystem::path canon;  // resolved
        std::string label;            // its folder name, for messages
    };
    const std::vector<Root>& roots() const { return roots_; }

    // A scene file by name ("MainMenu", "MainMenu.json", "sub/x.json": under
    // the scenes folder, then the extra folders) or by path (absolute, or
    // relative to the working directory). Returns the resolved file, or an
    // empty path with `problem` set.
    std::filesystem::path findScene(const std::string& nameOrPath, std::string& problem) const;
    // A prefab by name, under the prefabs folder, then each extra folder's
    // prefabs/, then each extra folder itself.
    std::filesystem::path findPrefab(const std::string& name, std::string& problem) const;

    // A data file a scene or prefab names (`name` relative to the folder of
    // `namingFile`, already resolved), confined like the files themselves.
    std::filesystem::path findBeside(const std::filesystem::path& namingFile, const std::string& name,
                                     std::string& problem) const;

    bool allowed(const std::filesystem::path& resolved) const;
    // "scenes/GamePlay.json": the root's folder name and the path inside it.
    std::string display(const std::filesystem::path& resolved) const;
    // Files under the prefabs folder or an extra folder's prefabs/.
    bool isPrefabFile(const std::filesystem::path& resolved) const;

private:
    std::filesystem::path find(const std::vector<std::filesystem::path>& bases, const std::string& name,
                               bool alsoWorkingDir, const char* what, std::string& problem) const;
    std::vector<Root> roots_;
};

// True when `p` is `dir` or lies inside it (both resolved).
bool pathInside(const std::filesystem::path& p, const std::filesystem::path& dir);

}  // namespace rk
