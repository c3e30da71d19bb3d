/*
 * Registers the test component types under the names that scene files use, and manages a temporary
 * game folder on disk. A test creates a TempGame, fills it through write() and hands roots() to
 * the scene loader. The folder lasts as long as the TempGame, so that object has to outlive the
 * builds that read from it.
 */
#include "scene_test_support.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "platform/scene/registry.h"

namespace fs = std::filesystem;

RK_COMPONENT_AS(SceneTestTarget, SceneTestTarget, "SceneTestTarget") {
    t.field("speed", &SceneTestTarget::speed);
    t.field("target", &SceneTestTarget::target).required();
    t.op("hit", &SceneTestTarget::hit);
}

RK_COMPONENT_AS(SceneTestAll, SceneTestAll, "SceneTestAll") {
    t.field("i", &SceneTestAll::i);
    t.field("f", &SceneTestAll::f);
    t.field("b", &SceneTestAll::b);
    t.field("s", &SceneTestAll::s);
    t.field("v2", &SceneTestAll::v2);
    t.field("v3", &SceneTestAll::v3);
    t.field("color", &SceneTestAll::color);
    t.field("sprite", &SceneTestAll::sprite);
    t.field("clip", &SceneTestAll::clip);
    t.field("obj", &SceneTestAll::obj);
    t.field("objs", &SceneTestAll::objs);
    t.field("comp", &SceneTestAll::comp);
    t.field("comps", &SceneTestAll::comps);
    t.field("action", &SceneTestAll::action);
    t.field("floats", &SceneTestAll::floats);
    t.field("ints", &SceneTestAll::ints);
    t.field("strings", &SceneTestAll::strings);
    t.field("sprites", &SceneTestAll::sprites);
    t.field("clips", &SceneTestAll::clips);
    // The names follow the order of Mode's values, so "Drive" goes with 1; change both lists
    // together.
    t.enumField("mode", &SceneTestAll::mode, {"Idle", "Drive", "Park"});
    t.enumField("gear", &SceneTestAll::gear, {"N", "D", "R"});
}

RK_COMPONENT_AS(SceneTestProbe, SceneTestProbe, "SceneTestProbe") {
    t.field("value", &SceneTestProbe::value);
    t.field("points", &SceneTestProbe::points);
    // Returns one line per problem and an empty list for none. Two points give "points: has 2
    // entries, needs 3"; four pass.
    t.validate([](const rk::Component* c) {
        std::vector<std::string> out;
        auto n = static_cast<const SceneTestProbe*>(c)->points.size();
        if (n < 3) out.push_back("points: has " + std::to_string(n) + " entries, needs 3");
        return out;
    });
}

namespace scenetest {

// The process id keeps parallel test runs apart and the counter keeps apart several games in one
// process. The extra "game" level leaves room for siblings reached through "../".
TempGame::TempGame() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("rk_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)) / "game";
    // A crashed run with the same process id may have left files here.
    fs::remove_all(dir_.parent_path());
    fs::create_directories(scenes());
    fs::create_directories(prefabs());
}

TempGame::~TempGame() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_.parent_path(), ec);
}

fs::path TempGame::write(const std::string& relPath, const std::string& text) const {
    fs::path p = dir_ / relPath;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

std::vector<fs::path> TempGame::roots(const std::vector<fs::path>& extra) const {
    std::vector<fs::path> r{scenes(), prefabs()};
    r.insert(r.end(), extra.begin(), extra.end());
    return r;
}

fs::path fixtureGame() { return fs::path(RK_TEST_FIXTURES) / "scenes"; }

}  // namespace scenetest
