// A component that records every moment it gets, for engine contract tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rktest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public rk::Component {
public:
    std::string label;
    std::function<void(Recorder&, const std::string&)> hook;  // runs after each entry

    void note(const std::string& m) {
        journal().push_back(label + "." + m);
        if (hook) hook(*this, m);
    }
    void onLoaded() override { note("loaded"); }
    void onActivated() override { note("activated"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("step"); }
    void onAfterFrame() override { note("after"); }
    void onOverlay(rk::Overlay&) override { note("overlay"); }
    void onFocus(bool f) override { note(f ? "focus" : "unfocus"); }
    void onPause(bool p) override { note(p ? "pause" : "unpause"); }
    void onDeactivated() override { note("deactivated"); }
    void onRemoved() override { note("removed"); }
};

// A scene built in code and loaded into a fresh engine.
struct World {
    rk::Engine engine;
    std::function<void(rk::Scene&)> build;

    explicit World(std::function<void(rk::Scene&)> b) : build(std::move(b)) {
        journal().clear();
        engine.buildList = {{"Test", [this](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Test");
                                 build(*s);
                                 return s;
                             }},
                            {"Other", [](rk::Engine& e, std::string&) { return std::make_unique<rk::Scene>(e, "Other"); }}};
        std::string err;
        engine.switchSceneNow(0, err);
    }
    rk::GameObject* find(const std::string& path) const { return engine.scene()->findPath(path); }
};

inline Recorder* addRecorder(rk::GameObject* o, const std::string& label) {
    auto* r = o->addComponent<Recorder>();
    r->label = label;
    return r;
}

}  // namespace rktest
