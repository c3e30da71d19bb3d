// A chase orbit camera brought back behind its machine: a truck that turns
// (or is turned from its side by a drag) ends with the camera behind it.
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/chase_heading.h"
#include "cameras/mouse_orbit_improved.h"
#include "support/recorder.h"

using rktest::World;

namespace {

constexpr float kFrame = 0.02f;

struct Chase {
    MouseOrbitImproved* orbit = nullptr;
    ChaseHeading* chase = nullptr;
    rk::GameObject *camera = nullptr, *truck = nullptr, *point = nullptr;
};

// A truck at the origin facing `yaw`, its chase camera 10 m out on a desktop
// (the pointer turns the orbit). The drag rectangle spans x 100..1100, y
// 100..600.
World chaseWorld(Chase& c, float yaw) {
    return World([&c, yaw](rk::Scene& s) {
        s.engine().platform = rk::Platform::Other;
        c.truck = s.createObject("Truck");
        c.truck->setEulerAngles({0, yaw, 0});
        c.point = s.createObject("CamTarget", c.truck);
        c.point->setLocalPosition({0, 2, 0});
        c.camera = s.createObject("Camera", c.truck);
        c.camera->setLocalEulerAngles({20, 0, 0});
        c.orbit = c.camera->addComponent<MouseOrbitImproved>();
        c.orbit->PlayerCamTarget = c.point;
        c.orbit->distance = 10;
        auto marker = [&](const char* name, rk::Vec3 at) {
            auto* m = s.createObject(name);
            m->setPosition(at);
            return m;
        };
        c.orbit->mix = marker("Left", {100, 0, 0});
        c.orbit->miy = marker("Bottom", {0, 100, 0});
        c.orbit->max = marker("Right", {1100, 0, 0});
        c.orbit->may = marker("Top", {0, 600, 0});
        c.chase = c.camera->addComponent<ChaseHeading>();
        c.chase->heading = c.truck;
    });
}

// Degrees between the truck's heading and the way the camera looks at it
// across the ground (0: straight behind).
float offBehind(const Chase& c) {
    const rk::Vec3 look = c.point->position() - c.camera->position();
    const rk::Vec3 f = c.truck->forward();
    return std::fabs(rk::deltaAngle(std::atan2(f.x, f.z) * rk::kRad2Deg, std::atan2(look.x, look.z) * rk::kRad2Deg));
}

// The orbit's own rules hold: 10 m from its target, facing it.
void expectOnTheOrbit(const Chase& c) {
    const rk::Vec3 d = c.point->position() - c.camera->position();
    EXPECT_NEAR(d.length(), 10, 1e-3f);
    EXPECT_GT(rk::dot(c.camera->forward(), d.normalized()), 0.9999f);
}

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.engine.runFrame(kFrame);
}

TEST(ChaseHeading, StartsBehindTheMachineAndComesBackBehindItAfterATurn) {
    // The orbit alone starts looking north (its scene yaw 0), from the side
    // of a truck facing east.
    Chase c;
    World w = chaseWorld(c, 90);
    frames(w, 1);
    EXPECT_LT(offBehind(c), 0.01f);
    expectOnTheOrbit(c);

    // The truck turns 90 degrees in a second, left then right (the camera
    // goes the short way round either way).
    for (float turn : {-90.0f, 90.0f}) {
        SCOPED_TRACE(turn);
        const float from = c.truck->eulerAngles().y;
        for (int i = 1; i <= 50; ++i) {
            c.truck->setEulerAngles({0, from + turn * i / 50.0f, 0});
            frames(w, 1);
        }
        EXPECT_GT(offBehind(c), 10) << "it trails the turn a little";
        frames(w, 75);  // 1.5 s after the turn
        EXPECT_LT(offBehind(c), 3);
        expectOnTheOrbit(c);
    }
}

TEST(ChaseHeading, ADragTurnsTheViewWhileHeldThenTheViewComesBack) {
    Chase c;
    World w = chaseWorld(c, 0);
    frames(w, 2);
    auto& in = w.engine.input;
    // Dragging right for half a second turns the view 120 degrees (the
    // orbit's gain: 0.2 x 120 x 10 x 0.02 = 4.8 degrees a frame, 25 frames
    // = 120 degrees).
    in.setEngineAxisOverride("Mouse X", 0.2f);
    float last = offBehind(c);
    for (int i = 0; i < 25; ++i) {
        frames(w, 1);
        EXPECT_GT(offBehind(c), last) << "frame " << i << ": the drag turns the view";
        last = offBehind(c);
    }
    EXPECT_NEAR(last, 120, 0.5f);
    in.setEngineAxisOverride("Mouse X", 0);
    // The player's view holds a moment, also while the truck turns under it.
    const rk::Vec3 held = c.camera->position() - c.point->position();
    c.truck->setEulerAngles({0, 30, 0});
    frames(w, 70);
    EXPECT_TRUE(c.chase->holding());
    EXPECT_LT((c.camera->position() - c.point->position() - held).length(), 1e-3f);
    // Then it eases back behind the truck's new heading.
    frames(w, 100);
    EXPECT_FALSE(c.chase->holding());
    EXPECT_LT(offBehind(c), 3);
    expectOnTheOrbit(c);
}

TEST(ChaseHeading, AFrameTheOrbitHoldsStillIsLeftAlone) {
    for (const char* hold : {"target hidden", "one finger outside the drag rectangle"}) {
        SCOPED_TRACE(hold);
        Chase c;
        World w = chaseWorld(c, 0);
        frames(w, 2);
        // Turned away: the camera is easing round.
        c.truck->setEulerAngles({0, 120, 0});
        frames(w, 5);
        const rk::Vec3 pos = c.camera->position();
        const rk::Quat rot = c.camera->rotation();
        if (hold[0] == 't') {
            c.point->setActive(false);
        } else {
            w.engine.platform = rk::Platform::Phone;
            w.engine.input.touchBegin(0, {50, 300});
        }
        frames(w, 10);
        EXPECT_LT((c.camera->position() - pos).length(), 1e-4f);
        EXPECT_GT(std::fabs(rk::dot(c.camera->rotation(), rot)), 1 - 1e-6f);
    }
}

}  // namespace
