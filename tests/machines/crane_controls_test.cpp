// The crane layouts and the pole crane, driven through their stick axes.
#include <gtest/gtest.h>

#include "machines/crane_controls.h"
#include "machines/crane_pole_rotation.h"
#include "support/recorder.h"

using rktest::World;

namespace {

// Filled in by craneWorld and owned by the scene, so the pointers hold only as long as the World
// does. The builder keeps a reference to the struct, so the tests declare it before the World.
struct Crane {
    rk::GameObject *arm, *cord, *hook, *anchor, *magnet, *cargo, *sphere;
};

// A crane whose line starts at `cordScale` and whose hook sits at `hookZ`.
// The magnet starts off its anchor and a piece of cargo hangs from the anchor.
template <class Layout>
World craneWorld(Crane& c, float cordScale, float hookZ, bool sphereActive = true) {
    return World([&c, cordScale, hookZ, sphereActive](rk::Scene& s) {
        auto* root = s.createObject("Crane");
        c.arm = s.createObject("Arm", root);
        c.arm->setEulerAngles({0, 30, 0});
        c.cord = s.createObject("Cord", c.arm);
        c.cord->setLocalScale({1, cordScale, 1});
        c.hook = s.createObject("Hook", c.arm);
        c.hook->setLocalPosition({0, 0, hookZ});
        c.anchor = s.createObject("Anchor", c.hook);
        // A world position, set after the hook has its place, so the anchor is at (4, -6, 2)
        // whatever hookZ is. The cargo gets no position of its own, and the re-hang test expects
        // it at this point.
        c.anchor->setPosition({4, -6, 2});
        c.cargo = s.createObject("Cargo", c.anchor);
        c.magnet = s.createObject("Magnet", root);
        c.magnet->setPosition({9, 9, 9});
        c.sphere = s.createObject("Sphere");
        c.sphere->setActive(sphereActive);
        auto* crane = root->addComponent<Layout>();
        crane->Arm = c.arm;
        crane->Cord = c.cord;
        crane->hook = c.hook;
        crane->MagnetParent = c.anchor;
        crane->Magnet = c.magnet;
        // Only cranecontrols is given the sphere; if constexpr drops the assignment when the
        // template is built for CraneControll.
        if constexpr (std::is_same_v<Layout, cranecontrols>) crane->sphere = c.sphere;
    });
}

// start and expected are the cord's local y scale. A stick of -1 pays the line out by 1/150 a
// step, about 0.00667, and +1 hauls it in by the same amount.
struct LineCase {
    const char* what;
    bool second;  // cranecontrols (bound 2) instead of CraneControll (bound 2.43)
    float start, stick, expected;
};

TEST(CraneControls, LineStepsBeyondABoundAreTakenBack) {
    // A step is judged by where it would end: 1.005 - 0.00667 = 0.99833 is below 1, and 1.998 +
    // 0.00667 = 2.00467 is above 2, so both are refused. From 2.5 a haul-in ends at 2.49333, still
    // above 2.43, so a line that starts outside cannot come back.
    const LineCase cases[] = {
        {"full pay-out refused at the 2.43 bound", false, 2.428f, -1, 2.428f},
        {"pay-out within the range", false, 2.42f, -1, 2.42f + 1.0f / 150.0f},
        {"haul-in refused below 1", false, 1.005f, 1, 1.005f},
        {"a line beyond the bound stays there", false, 2.5f, 1, 2.5f},
        {"cranecontrols refuses at its bound 2", true, 1.998f, -1, 1.998f},
        {"cranecontrols pays out below 2", true, 1.99f, -1, 1.99f + 1.0f / 150.0f},
        {"cranecontrols at its lower bound", true, 1.005f, 1, 1.005f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Crane c;
        // The hook rests at 500, well inside its own range, so only the line is under test.
        World w = k.second ? craneWorld<cranecontrols>(c, k.start, 500) : craneWorld<CraneControll>(c, k.start, 500);
        // The line is on a different axis in each layout: V1 for cranecontrols, V3 for
        // CraneControll.
        w.engine.input.setJoystick(k.second ? "V1" : "V3", k.stick);
        w.engine.runPhysicsSteps(1);
        // Adding a step and taking it back may leave a rounding error, so the comparison is not
        // exact; the tolerance is still far below one step of 0.00667.
        EXPECT_NEAR(c.cord->localScale().y, k.expected, 2e-6f);
    }
}

TEST(CraneControls, ThePayOutThatCrossesTheBoundIsFloatExact) {
    // 2.428 + (-1)/(-150) is 2.4346666 in floats, above 2.43: refused.
    Crane c;
    World w = craneWorld<CraneControll>(c, 2.428f, 500);
    w.engine.input.setJoystick("V3", -1);
    // Five refusals in a row must not creep. Had the steps been accepted, the line would be at
    // about 2.4613.
    w.engine.runPhysicsSteps(5);
    EXPECT_LT(c.cord->localScale().y, 2.43f);
    EXPECT_NEAR(c.cord->localScale().y, 2.428f, 2e-6f);
}

TEST(CraneControls, MagnetIsReHungOnEveryLineStepEvenWhenRefused) {
    // Paying out from 1.5 ends at 1.50667 and is kept; from 2.428 it is taken back. The hanging
    // must come out the same in both cases.
    for (float start : {1.5f, 2.428f}) {  // accepted and refused
        SCOPED_TRACE(start);
        Crane c;
        World w = craneWorld<CraneControll>(c, start, 500);
        w.engine.input.setJoystick("V3", -1);
        w.engine.runPhysicsSteps(1);
        EXPECT_EQ(c.magnet->parent(), c.anchor);
        // The magnet began at (9, 9, 9) under the crane's root, so a distance near 0 shows it was
        // moved onto the anchor and not just given a new parent.
        rk::Vec3 d = c.magnet->position() - c.anchor->position();
        EXPECT_LT(d.length(), 1e-4f);
        // What hung on the anchor before was let go, keeping its place.
        EXPECT_EQ(c.cargo->parent(), nullptr);
        EXPECT_LT((c.cargo->position() - rk::Vec3{4, -6, 2}).length(), 1e-4f);
    }
}

TEST(CraneControls, HookRunsBetween97And921) {
    // The hook moves by the stick's value per step, and a step that would end outside 97 to 921 is
    // refused: 920.5 + 1 = 921.5 and 97.5 - 1 = 96.5 are both out. From 950 a step back ends at
    // 949, still out, so the hook stays.
    struct Case {
        float start, stick, expected;
    } cases[] = {{500, 1, 501}, {920.5f, 1, 920.5f}, {97.5f, -1, 97.5f}, {100, -1, 99}, {950, -1, 950}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        Crane c;
        World w = craneWorld<CraneControll>(c, 1.5f, k.start);
        w.engine.input.setJoystick("V4", k.stick);
        w.engine.runPhysicsSteps(1);
        EXPECT_FLOAT_EQ(c.hook->localPosition().z, k.expected);
    }
}

TEST(CraneControls, SlewAddsATenthOfTheStickPerStepAndLevelsTheArm) {
    Crane c;
    World w = craneWorld<CraneControll>(c, 1.5f, 500);
    w.engine.runFrame(0.02);  // start: the yaw is taken from the arm
    c.arm->setEulerAngles({10, 30, 5});  // knocked askew by something else
    w.engine.input.setJoystick("H3", 1);
    // Twenty steps of 0.1 degree add 2 to the starting yaw of 30. The pitch of 10 and roll of 5
    // must be gone, since the arm's rotation is rebuilt from the yaw alone.
    w.engine.runPhysicsSteps(20);
    rk::Vec3 e = c.arm->eulerAngles();
    EXPECT_NEAR(e.y, 32.0f, 1e-3f);
    // deltaAngle takes the short way round, so a level arm that reads as 359.9999 still counts as
    // 0.
    EXPECT_NEAR(rk::deltaAngle(e.x, 0), 0.0f, 1e-3f);
    EXPECT_NEAR(rk::deltaAngle(e.z, 0), 0.0f, 1e-3f);
}

TEST(CraneControls, SticksAtRestMoveNothing) {
    Crane c;
    World w = craneWorld<CraneControll>(c, 1.5f, 500);
    w.engine.runPhysicsSteps(10);
    EXPECT_FLOAT_EQ(c.cord->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(c.hook->localPosition().z, 500);
    // At rest there is not even a re-hang: the magnet stays under the root and the cargo stays on
    // the anchor.
    EXPECT_EQ(c.magnet->parent()->name(), "Crane");
    EXPECT_EQ(c.cargo->parent(), c.anchor);
}

TEST(CraneControls, SecondLayoutWorksOnlyWhileItsSphereIsActive) {
    Crane c;
    World w = craneWorld<cranecontrols>(c, 1.5f, 500, /*sphereActive=*/false);
    auto& in = w.engine.input;
    // H1 turns the arm, V1 works the line and V2 runs the hook. All three are held, so each of
    // them would show movement.
    in.setJoystick("H1", 1);
    in.setJoystick("V1", 1);
    in.setJoystick("V2", 1);
    w.engine.runPhysicsSteps(5);
    EXPECT_FLOAT_EQ(c.cord->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(c.hook->localPosition().z, 500);
    EXPECT_NEAR(c.arm->eulerAngles().y, 30, 1e-4f);
    EXPECT_EQ(c.magnet->parent()->name(), "Crane");  // not re-hung either

    c.sphere->setActive(true);
    // A single step after activation moves each part by one step only; the five steps held while
    // the sphere was inactive are not made up.
    w.engine.runPhysicsSteps(1);
    EXPECT_NEAR(c.cord->localScale().y, 1.5f - 1.0f / 150.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.hook->localPosition().z, 501);
    EXPECT_NEAR(c.arm->eulerAngles().y, 30.1f, 1e-4f);
    EXPECT_EQ(c.magnet->parent(), c.anchor);
}

TEST(CraneControls, MissingReferencesAreReportedOnceAndSkipped) {
    World w([](rk::Scene& s) { s.createObject("Crane")->addComponent<cranecontrols>(); });
    w.engine.input.setJoystick("V1", 1);
    w.engine.runPhysicsSteps(3);
    int sphereLines = 0;
    for (auto& line : w.engine.log.entries())
        if (line == "cranecontrols on /Crane: sphere is not set; skipped") ++sphereLines;
    EXPECT_EQ(sphereLines, 1);
}

// ---- Pole crane ---------------------------------------------------------

struct Pole {
    rk::GameObject *pol, *top;
};

World poleWorld(Pole& p, float startPitch) {
    return World([&p, startPitch](rk::Scene& s) {
        p.pol = s.createObject("Pol");
        p.pol->setEulerAngles({startPitch, 0, 0});
        p.top = s.createObject("Top");
        auto* c = s.createObject("PoleCrane")->addComponent<CranePoleRotation>();
        c->Pol = p.pol;
        c->Top = p.top;
    });
}

// Euler angles may read as 0 to 360; measuring from 0 turns 319 into -41, so they compare with the
// signed table values.
float signedPitch(const rk::GameObject* o) { return rk::deltaAngle(0, o->localEulerAngles().x); }
float signedYaw(const rk::GameObject* o) { return rk::deltaAngle(0, o->localEulerAngles().y); }

TEST(CranePoleRotation, TiltsAndTurnsFiveDegreesPerSecondBeyondTheDeadBand) {
    // Pushing Vertical up lowers the pitch. The limit is on the quaternion's x, which for a pure
    // pitch is the sine of half the angle, so 0.35 is about 40.98 degrees. It is tested on the
    // pose before the step: from -40 at 0.1 degree a frame, -40.9 gives -0.34939 and one more step
    // is allowed; -41 gives -0.35021 and stops it there.
    struct Case {
        float start, vertical, horizontal;
        float pitchAfter, yawAfter;  // after 1 s of frames
    } cases[] = {
        {0, 0.5f, 0.5f, 0, 0},         // exactly 0.5 moves nothing
        {0, -0.5f, -0.5f, 0, 0},
        {0, 0.6f, 0.6f, -5, 5},
        {0, -1, -1, 5, -5},
        {-41, 1, 0, -41, 0},           // quaternion x is -0.35021: refused
        {-41, -1, 0, -36, 0},          // but tilting back is allowed
        {-40, 1, 0, -41, 0},           // x -0.34202: allowed until the step that passes -0.35
        {41, -1, 0, 41, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.start << " " << k.vertical << " " << k.horizontal);
        Pole p;
        World w = poleWorld(p, k.start);
        w.engine.input.setJoystick("Vertical", k.vertical);
        w.engine.input.setJoystick("Horizontal", k.horizontal);
        // Fifty frames of 0.02 s make the one second that the table's 5 degrees stand for.
        for (int i = 0; i < 50; ++i) w.engine.runFrame(0.02);
        EXPECT_NEAR(signedPitch(p.pol), k.pitchAfter, 1e-3f);
        EXPECT_NEAR(signedYaw(p.top), k.yawAfter, 1e-3f);
    }
}

TEST(CranePoleRotation, StandsStillAtTimeScaleZero) {
    Pole p;
    World w = poleWorld(p, 0);
    // One frame at normal speed with the sticks at rest, so the component has started before time
    // stops.
    w.engine.runFrame(0.02);
    w.engine.setTimeScale(0);
    w.engine.input.setJoystick("Vertical", 1);
    w.engine.input.setJoystick("Horizontal", 1);
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);
    // Compared exactly, not within a tolerance: with no time passing, not even a tiny rotation may
    // be added.
    EXPECT_EQ(p.pol->localRotation(), rk::Quat::euler(0, 0, 0));
    EXPECT_EQ(p.top->localRotation(), rk::Quat::identity());
    w.engine.setTimeScale(1);
}

}  // namespace
