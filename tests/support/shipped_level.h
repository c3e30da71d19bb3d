// The shipped play scene at one level, past its briefing, for tests that
// set up what a player can do by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/scene_catalog.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_system.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

namespace rktest {

// The play scene at one level, past its briefing.
class Level {
public:
    explicit Level(int n) : n_(n) {
        rk::Engine::resetStatics();
        engine.log.echo = false;
        rk::app::SceneCatalog catalog(rk::app::defaultGameRoot(), {});
        std::string problem;
        ok = catalog.loadBuildList(engine, problem);
        EXPECT_TRUE(ok) << problem;
        engine.installRegisteredSystems();
        engine.prefs().setInt(PrefKeys::levelseleted, n);
        const int index = engine.buildIndexOf("GamePlay");
        ok = ok && index >= 0 && engine.switchSceneNow(index, problem);
        EXPECT_TRUE(ok) << problem;
        if (!ok) return;
        frames(2);
        if (auto* ok = find("/UI/Briefing/Card/OK")) rk::UiSystem::of(engine)->press(ok);
        frames(2);
    }

    rk::GameObject* find(const std::string& path) {
        auto* o = engine.scene()->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // An object of this level, by its path under /Levels/L<n>.
    rk::GameObject* at(const std::string& rest) { return find("/Levels/L" + std::to_string(n_) + "/" + rest); }
    bool shown(const std::string& rest) {
        auto* o = at(rest);
        return o && o->activeInScene();
    }
    void frames(int k) {
        for (int i = 0; i < k; ++i) engine.runFrame(engine.stepLength);
    }
    void seconds(float s) { frames(int(s / engine.stepLength)); }
    // Puts a body where a player's machine could bring it, at rest.
    void put(rk::GameObject* o, rk::Vec3 p, float yaw) {
        o->setPosition(p);
        o->setEulerAngles({0, yaw, 0});
        if (auto* rb = o->getComponent<rk::RigidBody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
    // Asks the stage machine for a stage, as a component does.
    void stage(int s) {
        Shared_Data_info::Shared_Data::objective_changer = s;
        frames(3);
    }

    rk::Engine engine;
    bool ok = false;

private:
    int n_;
};

}  // namespace rktest
