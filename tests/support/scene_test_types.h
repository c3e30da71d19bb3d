// Test-only component types that cover every field kind the scene files
// know, a required reference, operations of every argument kind and a
// validate hook: used by the scene-file tests and the fuzz targets.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"

// Registered in scene_test_types.cpp.
struct SceneTestTarget : rk::Component {
    float speed = 1;
    rk::GameObject* target = nullptr;  // required
    int hits = 0;
    void hit() { ++hits; }
    void add(int n) { hits += n; }
    void named(std::string) {}
    void point(rk::GameObject*) {}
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
