// Shared by the fuzz targets (each target is one translation unit, so this
// header may define things). A throwaway game folder, component types that
// cover every field kind, and the check that a refusal carries a message.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"
#include "platform/scene/registry.h"

namespace rkfuzz {

// A refused input with no message is a fault of its own: the player would be
// left with nothing to go on. Abort so libFuzzer keeps the input.
// RK_FUZZ_VERBOSE=1 prints every message, to see what a seed reaches.
inline void requireMessage(bool refused, const std::string& message, const char* what) {
    if (!refused) return;
    if (message.empty()) {
        std::fprintf(stderr, "%s: refused the input without a message\n", what);
        std::abort();
    }
    static const bool verbose = std::getenv("RK_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "%s: %s\n", what, message.c_str());
}

// A game folder (scenes/, prefabs/) under /tmp for the whole run, removed at
// exit. libFuzzer runs inputs one after another in one thread, so one folder
// per process is enough.
class GameDir {
public:
    GameDir() {
        char tmpl[] = "/tmp/rockyard-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir_ = d;
        std::filesystem::create_directories(scenes());
        std::filesystem::create_directories(prefabs());
    }
    ~GameDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path scenes() const { return dir_ / "scenes"; }
    std::filesystem::path prefabs() const { return dir_ / "prefabs"; }
    std::vector<std::filesystem::path> roots() const { return {scenes(), prefabs()}; }

    // The game's own prefabs (prefabs/ of the checkout), so that the game's
    // scenes work as seeds and mutations of them reach the real machines.
    void copyGamePrefabs() const {
#ifdef RK_SOURCE_DIR
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(RK_SOURCE_DIR) / "prefabs", prefabs(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
#endif
    }

    std::filesystem::path write(const std::string& relPath, const uint8_t* data, size_t size) const {
        const std::filesystem::path p = dir_ / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return p;
    }
    std::filesystem::path write(const std::string& relPath, const std::string& text) const {
        return write(relPath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

private:
    std::filesystem::path dir_;
};

}  // namespace rkfuzz

// Component types for the fuzzer's inputs: every field kind the scene files
// know, a required reference and a validate hook, so that mutations reach
// each value decoder and the checks behind `rockyard check`.
struct FuzzTarget : rk::Component {
    float speed = 1;
    rk::GameObject* target = nullptr;
    int hits = 0;
    void hit() { ++hits; }
    void add(int n) { hits += n; }
    void named(std::string) {}
    void point(rk::GameObject*) {}
};

struct FuzzAll : rk::Component {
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
    FuzzTarget* comp = nullptr;
    std::vector<FuzzTarget*> comps;
    rk::ActionList action;
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<std::string> strings;
    std::vector<rk::Sprite> sprites;
    std::vector<rk::AudioClip> clips;
    Mode mode = Mode::Idle;
    int gear = 0;
};

struct FuzzProbe : rk::Component {
    std::vector<rk::GameObject*> points;
};

RK_COMPONENT(FuzzTarget) {
    t.field("speed", &FuzzTarget::speed);
    t.field("target", &FuzzTarget::target).required();
    t.op("hit", &FuzzTarget::hit);
    t.op("add", &FuzzTarget::add);
    t.op("named", &FuzzTarget::named);
    t.op("point", &FuzzTarget::point);
}

RK_COMPONENT(FuzzAll) {
    t.field("i", &FuzzAll::i);
    t.field("f", &FuzzAll::f);
    t.field("b", &FuzzAll::b);
    t.field("s", &FuzzAll::s);
    t.field("v2", &FuzzAll::v2);
    t.field("v3", &FuzzAll::v3);
    t.field("color", &FuzzAll::color);
    t.field("sprite", &FuzzAll::sprite);
    t.field("clip", &FuzzAll::clip);
    t.field("obj", &FuzzAll::obj);
    t.field("objs", &FuzzAll::objs);
    t.field("comp", &FuzzAll::comp);
    t.field("comps", &FuzzAll::comps);
    t.field("action", &FuzzAll::action);
    t.field("floats", &FuzzAll::floats);
    t.field("ints", &FuzzAll::ints);
    t.field("strings", &FuzzAll::strings);
    t.field("sprites", &FuzzAll::sprites);
    t.field("clips", &FuzzAll::clips);
    t.enumField("mode", &FuzzAll::mode, {"Idle", "Drive", "Park"});
    t.enumField("gear", &FuzzAll::gear, {"N", "D", "R"});
}

RK_COMPONENT(FuzzProbe) {
    t.field("points", &FuzzProbe::points);
    t.validate([](const rk::Component* c) {
        std::vector<std::string> out;
        auto n = static_cast<const FuzzProbe*>(c)->points.size();
        if (n < 3) out.push_back("points: has " + std::to_string(n) + " entries, needs 3");
        return out;
    });
}
