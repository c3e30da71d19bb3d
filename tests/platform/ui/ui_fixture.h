// A UI scene built in code on a fresh engine with a UI system, and a probe
// component whose operations action lists call, so tests read what ran.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace uitest {

class Probe : public rk::Component {
public:
    std::vector<std::string> calls;
    float accel = 0;
    std::vector<float> accelInSteps;  // what each physics step saw

    // Every probe's calls, also those of scenes already gone.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    void note(const std::string& s) {
        calls.push_back(s);
        journal().push_back(s);
    }
    static std::string num(float v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }
    void CarAccelForward(float v) { accel = v; note("accel " + num(v)); }
    void CarAccelForwardstop(float v) { accel = v; note("accelstop " + num(v)); }
    void steer(float v) { note("steer " + num(v)); }
    void clicked() { note("click"); }
    void value(float v) { note("value " + num(v)); }
    void onPhysicsStep() override { accelInSteps.push_back(accel); }
};

// An action list call of `op` on the probe's object, with or without a
// float argument.
rk::ActionCall call(rk::GameObject* target, const std::string& op);
rk::ActionCall call(rk::GameObject* target, const std::string& op, float arg);
rk::ActionList list(std::vector<rk::ActionCall> calls);

// A root canvas object at the default reference size.
rk::GameObject* canvas(rk::Scene& s, const std::string& name, int sortOrder = 0);
// An element under `parent` with a rectangle and, unless told otherwise, an
// image that is a pointer target.
rk::GameObject* element(rk::Scene& s, rk::GameObject* parent, const std::string& name, rk::Vec2 anchorMin,
                        rk::Vec2 anchorMax, rk::Vec2 pivot, rk::Vec2 pos, rk::Vec2 size, bool image = true);
// A centred square element of `size` at `pos` from the parent's centre.
rk::GameObject* box(rk::Scene& s, rk::GameObject* parent, const std::string& name, rk::Vec2 pos, float size,
                    bool image = true);

class UiFixture : public ::testing::Test {
public:
    rk::Engine e;
    std::unique_ptr<rk::UiSystem> ui;

    UiFixture();
    void load(std::function<void(rk::Scene&)> build);
    void frame(double dt = 1.0 / 64) { e.runFrame(dt); }
    rk::GameObject* find(const std::string& path) const { return e.scene()->findPath(path); }
    Probe* probe(const std::string& path) const { return find(path)->getComponent<Probe>(); }
};

}  // namespace uitest
