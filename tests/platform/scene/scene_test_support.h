// Shared by the scene-file tests: a throwaway game folder and small
// component types that cover every field kind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"
#include "platform/core/assets.h"

namespace scenetest {

// A fresh folder with scenes/ and prefabs/, removed again at the end.
class TempGame {
public:
    TempGame();
    ~TempGame();
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path scenes() const { return dir_ / "scenes"; }
    std::filesystem::path prefabs() const { return dir_ / "prefabs"; }
    // Writes `text` to dir()/relPath, making folders as needed.
    std::filesystem::path write(const std::string& relPath, const std::string& text) const;
    std::vector<std::filesystem::path> roots(const std::vector<std::filesystem::path>& extra = {}) const;

private:
    std::filesystem::path dir_;
};

// The fixture game under tests/fixtures/scenes.
std::filesystem::path fixtureGame();

}  // namespace scenetest

// Test-only component types (registered in scene_test_types.cpp).
struct SceneTestTarget : rk::Component {
    float speed = 1;
    rk::GameObject* target = nullptr;  // required
    int hits = 0;
    void hit() { ++hits; }
};

struct SceneTestAll : rk::Component {
    enum class Mode { Idle, Drive, Park };
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    rk::Vec2 v2;
    rk::Vec3 v3;
    rk::Color color;
    rk::Sprite sprite;
    rk::AudioClip clip;
    rk::GameObject* obj = nullptr;
    std::vector<rk::GameObject*> objs;
    SceneTestTarget* comp = nullptr;
    std::vector<SceneTestTarget*> comps;
    rk::ActionList action;
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<std::string> strings;
    std::vector<rk::Sprite> sprites;
    std::vector<rk::AudioClip> clips;
    Mode mode = Mode::Idle;
    int gear = 0;  // an int written by name
};

// Remembers what it saw when it loaded, to show fields are set before.
struct SceneTestProbe : rk::Component {
    int value = 0;
    std::vector<rk::GameObject*> points;  // the validate hook wants 3
    int valueAtLoad = -1;
    int loads = 0;
    void onLoaded() override {
        valueAtLoad = value;
        ++loads;
    }
};
