// Scenes with physics, built in code, and components that record what the
// physics layer tells them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace rktest {

// An engine with physics and one scene made by `fill`.
struct PhysicsScene {
    rk::Engine engine;
    std::function<void(rk::Scene&)> fill;

    explicit PhysicsScene(std::function<void(rk::Scene&)> f, rk::Vec3 gravity = {0, -9.81f, 0}) : fill(std::move(f)) {
        rk::installPhysics(engine);
        engine.buildList = {{"Test", [this, gravity](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Test");
                                 rk::PhysicsWorld::of(*s).setGravity(gravity);
                                 fill(*s);
                                 return s;
                             }}};
        std::string err;
        if (!engine.switchSceneNow(0, err)) ADD_FAILURE() << err;
    }
    rk::Scene& scene() const { return *engine.scene(); }
    rk::PhysicsWorld& world() const { return rk::PhysicsWorld::of(scene()); }
    rk::GameObject* find(const std::string& path) const { return scene().findPath(path); }
    template <class T> T* get(const std::string& path) const { return find(path)->getComponent<T>(); }
    void steps(int n) { ASSERT_TRUE(engine.runPhysicsSteps(n)); }
};

// Runs a function in every physics step (set `once` to run it only in the
// next one).
class StepHook : public rk::Component {
public:
    std::function<void()> fn;
    bool once = false;
    void onPhysicsStep() override {
        if (!fn) return;
        auto f = fn;
        if (once) fn = nullptr;
        f();
    }
};

struct ContactEntry {
    std::string who, what, other;
    float relativeSpeed = 0;
    int64_t step = 0;
};

inline std::vector<ContactEntry>& contacts() {
    static std::vector<ContactEntry> c;
    return c;
}

// Records trigger and collision moments as "who what other".
class ContactLog : public rk::Component {
public:
    std::string label;
    bool stays = false;  // also record collision stays
    void add(const char* what, const rk::ContactOther& o, float speed = 0) {
        contacts().push_back({label, what, o.gameObject ? o.gameObject->name() : "?", speed,
                              engine().physicsStepCount()});
    }
    void onTriggerEnter(const rk::ContactOther& o) override { add("enter", o); }
    void onTriggerLeave(const rk::ContactOther& o) override { add("leave", o); }
    void onCollisionEnter(const rk::Collision& c) override { add("hit", c, c.relativeSpeed); }
    void onCollisionStay(const rk::Collision& c) override {
        if (stays) add("stay", c, c.relativeSpeed);
    }
};

inline ContactLog* logContacts(rk::GameObject* o, const std::string& label) {
    auto* l = o->addComponent<ContactLog>();
    l->label = label;
    return l;
}

inline std::vector<std::string> contactLines() {
    std::vector<std::string> out;
    for (auto& c : contacts()) out.push_back(c.who + " " + c.what + " " + c.other);
    return out;
}

// A box body (or a static box when mass is 0) at a position.
inline rk::GameObject* box(rk::Scene& s, const std::string& name, rk::Vec3 pos, rk::Vec3 size, float mass,
                           rk::GameObject* parent = nullptr) {
    auto* o = s.createObject(name, parent);
    o->setPosition(pos);
    if (mass > 0) o->addComponent<rk::RigidBody>()->mass = mass;
    o->addComponent<rk::BoxCollider>()->size = size;
    return o;
}

}  // namespace rktest
