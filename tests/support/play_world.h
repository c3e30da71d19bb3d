// Scenes built in code for the level-play, vehicle-panel and cargo tests:
// an engine whose build list holds an empty "MainMenu" and the scene under
// test as "GamePlay" (build index 1), loaded at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/frames.h"
#include "state/shared_data.h"

namespace playtest {

struct PlayWorld {
    rk::Engine engine;
    std::function<void(rk::Scene&)> build;
    int builds = 0;  // how often "GamePlay" was built (reloads)

    static constexpr int kMenuIndex = 0;
    static constexpr int kPlayIndex = 1;

    // `prepare` runs on the engine before the scene loads (store contents,
    // say); `fresh` simulates a new start of the app first.
    explicit PlayWorld(std::function<void(rk::Scene&)> b, std::function<void(rk::Engine&)> prepare = {},
                       bool fresh = true)
        : build(std::move(b)) {
        if (fresh) rk::Engine::resetStatics();
        engine.log.echo = false;
        if (prepare) prepare(engine);
        engine.buildList = {
            {"MainMenu", [](rk::Engine& e, std::string&) { return std::make_unique<rk::Scene>(e, "MainMenu"); }},
            {"GamePlay", [this](rk::Engine& e, std::string&) {
                 auto s = std::make_unique<rk::Scene>(e, "GamePlay");
                 ++builds;
                 build(*s);
                 return s;
             }}};
        std::string err;
        engine.switchSceneNow(kPlayIndex, err);
    }

    rk::Scene& scene() const { return *engine.scene(); }
    rk::GameObject* find(const std::string& path) const { return engine.scene()->findPath(path); }
    // One frame of one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.runFrame(engine.stepLength);
    }
    // Frames of one step length until `seconds` of game time have passed.
    void wait(float seconds) {
        const int frames = int(seconds / engine.stepLength + 0.5f);
        step(frames);
    }
    bool logged(const std::string& text) const {
        for (auto& l : engine.log.entries())
            if (l == text) return true;
        return false;
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (auto& l : engine.log.entries()) n += l == text;
        return n;
    }
    // Entries that contain `part`.
    int logsContaining(const std::string& part) const {
        int n = 0;
        for (auto& l : engine.log.entries()) n += l.find(part) != std::string::npos;
        return n;
    }
};

// `n` frames of 1/64 s each (several per physics step, as in a window).
inline void frames(PlayWorld& w, int n) { rktest::runFrames(w.engine, n); }

// A trigger enter as the physics world would deliver it, with `other` as
// the entering collider's object.
inline void enter(rk::Engine& e, rk::Component* to, rk::GameObject* other, rk::RigidBody* body = nullptr) {
    rk::ContactOther c;
    c.gameObject = other;
    c.body = body;
    e.deliverTrigger(to, c, true);
}

inline void collide(rk::Engine& e, rk::Component* to, rk::GameObject* other, float speed = 1) {
    rk::Collision c;
    c.gameObject = other;
    c.relativeSpeed = speed;
    e.deliverCollision(to, c, true);
}

// An object under `parent` (a root when null), with a tag, active or not.
inline rk::GameObject* make(rk::Scene& s, const std::string& name, rk::GameObject* parent = nullptr,
                            const std::string& tag = "", bool active = true) {
    auto* o = s.createObject(name, parent);
    o->setTag(tag);
    o->setActive(active);
    return o;
}

}  // namespace playtest
