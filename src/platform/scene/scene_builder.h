// Turns scene and prefab files into a scene object tree, in two phases:
// first every object and component (prefabs expanded, overrides located),
// then every field value, so that a reference may name an object that comes
// later in the file. The first problem stops the build; the half-made scene
// is dropped and only the message survives.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_paths.h"

namespace rk {

class Engine;

namespace scenefile {

// Bounds that keep a hostile or mistaken file from exhausting the stack or
// memory (a prefab holding ten of a prefab holding ten of ...).
constexpr int kMaxObjectDepth = 128;
constexpr int kMaxPrefabDepth = 16;
constexpr size_t kMaxObjects = 250000;

class Assembler {
public:
    Assembler(const FileRoots& roots, Engine& engine);

    // `sceneName`, when given, replaces the file's own name (a build-list
    // entry names the scene it loads).
    std::unique_ptr<Scene> buildScene(const std::filesystem::path& file, const std::string* sceneName,
                                      std::string& error);
    // One instance of a prefab on its own, for checking the file: absolute
    // references are left to the scenes that use it.
    std::unique_ptr<Scene> buildPrefab(const std::filesystem::path& file, std::string& error);

    // After a successful buildScene: required references left empty and the
    // problems of each type's validate hook, one line each.
    std::vector<std::string> problems(const Scene& scene) const;

private:
    struct Doc {
        std::filesystem::path path;
        std::string display;
        json doc;
    };
    // One file's part of the scene: where its messages point and what "./"
    // in its references means.
    struct Frame {
        const Doc* doc = nullptr;
        bool top = false;
        bool prefab = false;
        GameObject* attachParent = nullptr;  // a prefab's root hangs here
        GameObject* root = nullptr;          // a prefab's root, once made
        std::string rootName;                // as the prefab file writes it
    };
    struct Pending {
        Component* component;
        const FieldInfo* field;
        const json* value;
        const Frame* frame;
        GameObject* object;
    };

    std::unique_ptr<Scene> run(const std::filesystem::path& file, bool asPrefab, const std::string* sceneName,
                               std::string& error);
    // `usedAt` names the place that uses the file, for a message.
    const Doc& load(const std::filesystem::path& file, const std::function<std::string()>& usedAt);
    GameObject* makeNode(const json& j, GameObject* parent, Frame& f, const std::string& label, int depth,
                         const std::string* nameOverride);
    GameObject* makeInstance(const json& j, GameObject* parent, Frame& f, const std::string& label, int depth,
                             const std::string* nameOverride);
    void addComponents(const json& list, GameObject* o, Frame& f);
    void applyOverride(const json& ov, size_t index, GameObject* root, Frame& f);
    void setProperty(GameObject* o, const std::string& key, const json& v, const Frame& f);
    void setFog(const json& v, const Frame& f);
    void resolveFields();
    GameObject* resolve(const std::string& path, const Frame& f) const;

    std::string localPath(const Frame& f, GameObject* o) const;
    std::string pathUnder(const Frame& f, GameObject* parent) const;
    [[noreturn]] void fail(const Frame& f, const std::string& objectPath, const std::string& field,
                           const std::string& problem, const std::string& scenePath) const;
    [[noreturn]] void fail(const Frame& f, GameObject* o, const std::string& field, const std::string& problem) const;

    const FileRoots& roots_;
    Engine& engine_;
    Scene* scene_ = nullptr;
    bool standalonePrefab_ = false;
    std::map<std::filesystem::path, std::unique_ptr<Doc>> docs_;
    std::deque<Frame> frames_;
    const Frame* topFrame_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<const Doc*> prefabStack_;
    std::unordered_map<GameObject*, bool> activeWanted_;
    std::vector<std::string> warnings_;
};

// "/A/B[1]": the path with a sibling index wherever an earlier sibling has
// the same name, so that Scene::findPath finds exactly this object.
std::string exactPath(const GameObject* o);
std::string exactSegment(const GameObject* o);
// A path below `base` ("Body/FR", "Wheel[2]"); null base: the scene's roots.
GameObject* findBelow(const Scene& scene, GameObject* base, const std::string& relPath);

}  // namespace scenefile
}  // namespace rk
