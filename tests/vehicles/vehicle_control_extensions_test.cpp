// The machines' additions to the vehicle controller: towed part, target
// engine speed, motion effects, suspension overrides and extra wheel meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_components.h"
#include "vehicles/vehicle_rig.h"

using rk::Vec3;
using rktest::RigOptions;
using rktest::VehicleRig;

namespace {

// The towed part moves 0.1 degree a step: 5 becomes 4 after 10 steps and 10 reaches 0 after 100,
// while 345 climbs to 346. The starts 20, 340 and 359 sit on the edges of the two bands and must
// stay put, as must 0 and 180.
TEST(VehicleTowedPart, CreepsBackFromEitherSideAndStopsOutsideTheBands) {
    struct Case {
        float start;
        int steps;
        float end;
    } cases[] = {
        {10, 100, 0}, {5, 10, 4}, {345, 10, 346}, {20, 50, 20}, {340, 50, 340}, {359, 50, 359}, {0, 20, 0}, {180, 20, 180},
    };
    for (auto& c : cases) {
        // The capture by reference works because the rig runs setup inside its constructor, while
        // c is still alive.
        VehicleRig r({.wheels = false, .setup = [&](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
            v.toetruck = true;
            v.toerotation = s.createObject("Trailer", t);
            v.toerotation->setLocalEulerAngles({0, c.start, 0});
        }});
        auto* part = r.vc->toerotation;
        // A copy taken before stepping, so the resting cases can be compared with the untouched
        // rotation.
        const rk::Quat before = part->localRotation();
        r.steps(c.steps);
        const Vec3 e = part->localEulerAngles();
        // The difference goes through deltaAngle because an angle just under zero may read back as
        // 359.999, which plain subtraction would put 360 away from 0. The tolerance leaves room
        // for the rounding of up to 100 small moves.
        EXPECT_NEAR(rk::deltaAngle(e.y, c.end), 0, 2e-3f) << "from " << c.start << " after " << c.steps;
        if (c.start == c.end) {
            // Exact equality on purpose: reading the angles and writing them back could alter the
            // last bits of the quaternion, so a needless write would show here even though the
            // angle looks the same.
            EXPECT_EQ(part->localRotation(), before) << c.start << " is never written";
        }
    }
}

TEST(VehicleTowedPart, SteeringTurnsItByATenthOfTheInputAndMovingZeroesXAndZ) {
    VehicleRig r({.wheels = false, .setup = [](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
        v.toetruck = true;
        v.toerotation = s.createObject("Trailer", t);
        // X and z start away from zero so that the first moving step visibly clears them.
        v.toerotation->setLocalEulerAngles({3, 10, 2});
    }});
    auto* part = r.vc->toerotation;
    r.steps(1);
    EXPECT_NEAR(part->localEulerAngles().y, 9.9f, 1e-4f);
    EXPECT_NEAR(part->localEulerAngles().x, 0, 1e-4f);
    EXPECT_NEAR(part->localEulerAngles().z, 0, 1e-4f);
    // Steering takes effect one step late. The next step still creeps from 9.9 to 9.8; the ten
    // after it add 0.1 each with no creep subtracted, giving 10.8.
    r.vc->CarSteer(1);
    r.steps(1);  // steering reaches 1 in this step, after the towed part ran
    r.steps(10);
    EXPECT_NEAR(part->localEulerAngles().y, 9.8f + 10 * 0.1f, 1e-3f);
}

// Each step keeps nine tenths of the old value and adds a tenth of the target: 25, 47.5, 67.75 and
// so on towards 250.
TEST(VehicleTargetEngineSpeed, ApproachesWantedRpmGeometrically) {
    VehicleRig r({.setup = [](rk::Scene&, rk::GameObject*, VehicleControl& v) { v.wanted_rpm_s = 250; }});
    r.vc->CarAccelForward(1);
    float expect = 0;
    for (int i = 0; i < 60; ++i) {
        r.steps(1);
        // The products are written out in this order so that rounding matches the controller's and
        // the values can be compared exactly, step by step.
        expect = 250.0f * 1.0f * 0.1f + expect * 0.9f;
        ASSERT_EQ(r.vc->wantedRPM, expect) << "step " << i + 1;
    }
    // The closed form of the same recurrence, about 249.55 after 60 steps. It guards against the
    // loop above and the controller sharing one mistake, and needs a tolerance because pow rounds
    // differently.
    EXPECT_NEAR(r.vc->wantedRPM, 250 * (1 - std::pow(0.9f, 60.0f)), 1e-2f);
    r.steps(200);
    EXPECT_NEAR(r.vc->wantedRPM, 250, 1e-3f);
}

// Pointers to the objects the setup lambda creates, kept so the test can inspect them after the
// rig is built. Nothing here owns them.
struct Effects {
    rk::Renderer* track = nullptr;
    rk::Renderer* tyres[4] = {};
    rk::GameObject* rollers[2] = {};
};

TEST(VehicleMotionEffects, StandStillAtSpeedOneOrBelowAndMoveJustAbove) {
    // The velocities straddle the limit: 0.37 × 2.7 = 0.999 and 1 / 2.7 gives 1, both standing
    // still, while 0.3705 × 2.7 = 1.00035 moves.
    struct Case {
        float velocity;  // m/s; speed is 2.7 times it
        bool moves;
    } cases[] = {{0, false}, {0.37f, false}, {1.0f / 2.7f, false}, {0.3705f, true}, {5, true}};
    for (auto& c : cases) {
        Effects fx;
        VehicleRig r({.wheels = false, .setup = [&](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
            fx.track = v.tyretexture = s.createObject("Track", t)->addComponent<rk::Renderer>();
            // Addresses of the four separate fields, so one loop can fill the controller and the
            // test's own record together.
            rk::Renderer** slots[4] = {&v.tyretexture1, &v.tyretexture2, &v.tyretexture3, &v.tyretexture4};
            for (int i = 0; i < 4; ++i) fx.tyres[i] = *slots[i] = s.createObject("Tyre" + std::to_string(i), t)->addComponent<rk::Renderer>();
            fx.rollers[0] = v.roller1 = s.createObject("Drum1", t);
            fx.rollers[1] = v.roller2 = s.createObject("Drum2", t);
            // The 7 is there to be ignored: it would appear in Offset if the first component
            // scrolled too.
            v.Scroll = {7, 2};
        }});
        r.body()->setVelocity({0, 0, c.velocity});  // no physics stepping: it stays
        r.steps(1);
        const float speed = r.vc->speed;
        EXPECT_EQ(speed > 1, c.moves) << c.velocity;
        if (!c.moves) {
            EXPECT_EQ(r.vc->Offset, (rk::Vec2{0, 0}));
            // A standing vehicle must not even give its renderers materials of their own, which a
            // write of a zero offset could do unnoticed by the check on Offset.
            EXPECT_FALSE(fx.track->hasOwnMaterial());
            for (auto* t : fx.tyres) EXPECT_FALSE(t->hasOwnMaterial());
            for (auto* d : fx.rollers) EXPECT_EQ(d->localRotation(), rk::Quat::identity());
            continue;
        }
        EXPECT_EQ(r.vc->Offset, (rk::Vec2{0, 2 * 0.02f})) << "only the second component scrolls";
        EXPECT_EQ(fx.track->mainTextureOffset(), r.vc->Offset);
        // Three tyre textures take the speed as their second offset component and the fourth takes
        // it as its first, so the slots are not interchangeable.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fx.tyres[i]->mainTextureOffset(), (rk::Vec2{0, speed}));
        EXPECT_EQ(fx.tyres[3]->mainTextureOffset(), (rk::Vec2{speed, 0}));
        for (auto* d : fx.rollers) EXPECT_NEAR(d->localEulerAngles().x, 0.5f, 1e-4f) << "25 degrees a second";
        r.steps(1);
        // Written as a sum of two products rather than 0.08 so that it rounds as the running total
        // does.
        EXPECT_EQ(r.vc->Offset, (rk::Vec2{0, 2 * 0.02f + 2 * 0.02f})) << "accumulates, never wrapped";
    }
}

// The flags have an order of precedence: shocks gives zero travel whatever excavator_shocks says,
// excavator_shocks alone gives 0.2, and only with both off does the configured 0.35 reach the
// colliders.
TEST(VehicleSuspension, OverridesAtSetUp) {
    struct Case {
        bool shocks, excavator;
        float distance, travel;
    } cases[] = {{true, true, 0.35f, 0}, {true, false, 0.35f, 0}, {false, true, 0.35f, 0.2f}, {false, false, 0.35f, 0.35f}};
    for (auto& c : cases) {
        VehicleRig r({.setup = [&](rk::Scene&, rk::GameObject*, VehicleControl& v) {
            v.shocks = c.shocks;
            v.excavator_shocks = c.excavator;
            v.carWheels.setting.Distance = c.distance;
        }});
        for (auto& w : r.vc->wheels) EXPECT_FLOAT_EQ(w.collider->suspensionDistance, c.travel) << c.shocks << c.excavator;
    }
}

TEST(VehicleParkingFreeze, OnlyWithBothCamerasConfiguredAndBothInactive) {
    struct Case {
        bool hasForward, hasBack, forwardOn, backOn, frozen;
    } cases[] = {
        {true, true, false, false, true}, {true, true, true, false, false}, {true, true, false, true, false},
        {true, false, false, false, false}, {false, true, false, false, false}, {false, false, false, false, false},
    };
    for (auto& c : cases) {
        VehicleRig r({.wheels = false, .setup = [&](rk::Scene& s, rk::GameObject*, VehicleControl& v) {
            // Both objects exist in every case and only the field assignments vary, so a row with
            // one camera tests an unset field and not an absent object.
            auto* f = s.createObject("Forward");
            f->setActive(c.forwardOn);
            auto* b = s.createObject("Back");
            b->setActive(c.backOn);
            if (c.hasForward) v.farwordcam = f;
            if (c.hasBack) v.backcam = b;
        }});
        r.steps(1);
        EXPECT_EQ(r.body()->kinematic(), c.frozen) << c.hasForward << c.hasBack << c.forwardOn << c.backOn;
    }
}

// The front-right wheel's spin angle drives the extra meshes; they must
// roll all the way round, not rock within ±90 degrees.
TEST(VehicleExtraWheels, TurnWithTheFrontRightSpinOverAFullTurn) {
    for (bool ten : {false, true}) {
        VehicleRig r({.setup = [&](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
            rk::GameObject** slots[10] = {&v.wheel1, &v.wheel2, &v.wheel3, &v.wheel4, &v.wheel5,
                                          &v.wheel6, &v.wheel7, &v.wheel8, &v.wheel9, &v.wheel10};
            for (int i = 0; i < (ten ? 10 : 4); ++i) {
                auto* m = s.createObject("Extra" + std::to_string(i), t);
                // Mirrored meshes on the left, one turned a little, one rolled.
                m->setLocalEulerAngles({0, i % 2 ? 180.0f : 0.0f, i == 3 ? 15.0f : 0.0f});
                *slots[i] = m;
            }
        }});
        const int n = ten ? 10 : 4;
        std::vector<rk::GameObject*> meshes;
        for (int i = 0; i < n; ++i) meshes.push_back(r.truck->findChild("Extra" + std::to_string(i)));
        float lowestUp = 1;
        for (int a = 0; a <= 360; a += 10) {
            r.vc->wheels[0].rotation = float(a);
            r.steps(1);
            for (int i = 0; i < n; ++i) {
                const rk::Quat want = rk::Quat::euler(float(a), i % 2 ? 180.0f : 0.0f, i == 3 ? 15.0f : 0.0f);
                EXPECT_LT(rk::angle(meshes[size_t(i)]->localRotation(), want), 1e-2f) << "mesh " << i << " at " << a;
            }
            lowestUp = std::min(lowestUp, (meshes[0]->localRotation() * Vec3::up()).y);
        }
        EXPECT_LT(lowestUp, -0.99f) << "upside down half way round";
        EXPECT_FALSE(r.logged("VehicleControl on /Truck: wheel5 is not set; skipped"));
    }
}

TEST(VehicleExtraWheels, MissingOnesAreSkippedWithOneLine) {
    VehicleRig r({.setup = [](rk::Scene& s, rk::GameObject* t, VehicleControl& v) {
        v.wheel1 = s.createObject("E1", t);
        v.wheel3 = s.createObject("E3", t);
    }});
    r.vc->wheels[0].rotation = 40;
    r.steps(3);
    EXPECT_NEAR(r.truck->findChild("E3")->localEulerAngles().x, 40, 1e-3f);
    int lines = 0;
    for (auto& e : r.engine.log.entries()) lines += e == "VehicleControl on /Truck: wheel2 is not set; skipped";
    EXPECT_EQ(lines, 1);
}

}  // namespace
