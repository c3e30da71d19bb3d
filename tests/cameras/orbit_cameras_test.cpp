// The touch orbit camera and the joystick orbit camera.
#include <gtest/gtest.h>

#include "cameras/mouse_orbit_improved.h"
#include "cameras/mouseorbitnew.h"
#include "support/recorder.h"
#include "platform/physics/physics.h"

using rktest::World;

namespace {

// Each function wraps at most once and then clamps, so the result is always within -20..80 but
// need not be the same direction. For 730, taking off 720 gives 10, while taking off 360 gives
// 370, clamped to 80. For -370 only the 360 version wraps, to -10; the other clamps to -20.
TEST(OrbitCameras, ClampAngleWrapsOnceByItsOwnConstant) {
    struct Case {
        float angle, improved, simple;
    } cases[] = {
        {-730, -10, -20},  // 720 wrap: -10; 360 wrap: -370, clamped
        {730, 10, 80},
        {-370, -20, -10},
        {30, 30, 30},
        {100, 80, 80},
        {-25, -20, -20},
        {1500, 80, 80},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.angle);
        EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(k.angle, -20, 80), k.improved);
        EXPECT_FLOAT_EQ(mouseorbitnew::ClampAngle(k.angle, -20, 80), k.simple);
    }
}

// ---- MouseOrbitImproved ---------------------------------------------------

struct Orbit {
    // Handles into the built scene. player is assigned only when the world is built with a player,
    // so tests that leave it out must not read it.
    MouseOrbitImproved* cam = nullptr;
    rk::GameObject *camera, *truck, *point, *player;
};

// The drag rectangle spans x 100..1100 and y 100..600 on screen.
World orbitWorld(Orbit& o, rk::Platform platform = rk::Platform::Phone, bool withPlayer = true) {
    // The builder writes the handles through the reference to o, so o must exist before the world
    // and is ready once World has been constructed.
    return World([&o, platform, withPlayer](rk::Scene& s) {
        // The platform decides the input path: Phone turns the camera by touches, Other by the
        // pointer axes.
        s.engine().platform = platform;
        o.truck = s.createObject("Truck");
        // A child of the truck, 2 above it: moving the truck carries the target along, and
        // deactivating the truck makes the target inactive too.
        o.point = s.createObject("CamTarget", o.truck);
        o.point->setLocalPosition({0, 2, 0});
        if (withPlayer) {
            o.player = s.createObject("Driver");
            o.player->setTag("Player");
        }
        o.camera = s.createObject("Camera");
        o.camera->setLocalEulerAngles({10, 40, 0});
        o.cam = o.camera->addComponent<MouseOrbitImproved>();
        o.cam->PlayerCamTarget = o.point;
        // Each marker supplies one edge of the rectangle, an x or a y; its other coordinates are
        // left at 0.
        auto marker = [&](const char* name, rk::Vec3 at) {
            auto* m = s.createObject(name);
            m->setPosition(at);
            return m;
        };
        o.cam->mix = marker("Left", {100, 0, 0});
        o.cam->miy = marker("Bottom", {0, 100, 0});
        o.cam->max = marker("Right", {1100, 0, 0});
        o.cam->may = marker("Top", {0, 600, 0});
    });
}

// Where the camera belongs for its yaw and pitch.
rk::Vec3 expectedPlace(const Orbit& o) {
    // Built from the component's own yaw, pitch and distance, so it checks that the camera sits
    // where its state says. Whether those angles are right has to be checked separately, as the
    // tests do.
    return rk::Quat::euler(o.cam->pitch(), o.cam->yaw(), 0) * rk::Vec3{0, 0, -o.cam->distance} + o.point->position();
}

TEST(MouseOrbitImproved, StartsFromItsSceneOrientationAndLocksTheCursor) {
    Orbit o;
    World w = orbitWorld(o);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->yaw(), 40, 1e-3f);
    EXPECT_NEAR(o.cam->pitch(), 10, 1e-3f);
    EXPECT_TRUE(w.engine.cursor.lockRequested);
    EXPECT_FALSE(w.engine.cursor.visibleRequested);
    EXPECT_LT((o.camera->position() - expectedPlace(o)).length(), 1e-4f);
    // front() on an empty log is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(w.engine.log.entries().empty());
    EXPECT_EQ(w.engine.log.entries().front(), "Player Found");
}

TEST(MouseOrbitImproved, ReportsAMissingPlayer) {
    Orbit o;
    World w = orbitWorld(o, rk::Platform::Phone, /*withPlayer=*/false);
    w.engine.runFrame(0.02);
    ASSERT_FALSE(w.engine.log.entries().empty());
    EXPECT_EQ(w.engine.log.entries().front(), "Player Not Found");
}

// Axis overrides hold until they are changed, so each frame applies them again. Mouse X adds to
// the yaw; Mouse Y is subtracted from the pitch.
TEST(MouseOrbitImproved, PointerDeltasOnADesktop) {
    Orbit o;
    World w = orbitWorld(o, rk::Platform::Other);
    w.engine.runFrame(0.02);
    w.engine.input.setEngineAxisOverride("Mouse X", 1);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->yaw(), 52, 1e-3f);  // 1 x 120 x 5 x 0.02
    // Put back to 0 so that the next frame changes the pitch alone.
    w.engine.input.setEngineAxisOverride("Mouse X", 0);
    w.engine.input.setEngineAxisOverride("Mouse Y", 1);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->pitch(), 7.6f, 1e-3f);  // 10 - 2.4
    EXPECT_LT((o.camera->position() - expectedPlace(o)).length(), 1e-4f);

    // The pitch stays within its limits, the yaw does not.
    w.engine.input.setEngineAxisOverride("Mouse Y", -10);
    // Each frame adds 120 to the yaw and 24 to the pitch. From 7.6 the pitch reaches its limit of
    // 80 on the fourth frame and stays there, while the yaw runs on to 1252 without being wrapped
    // to 0..360.
    w.engine.input.setEngineAxisOverride("Mouse X", 10);
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);
    EXPECT_FLOAT_EQ(o.cam->pitch(), 80);
    EXPECT_NEAR(o.cam->yaw(), 52 + 1200, 1e-2f);
    w.engine.input.setEngineAxisOverride("Mouse Y", 10);
    // From 80 down by 24 a frame: 56, 32, 8, -16, then held at -20 for the remaining frames.
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);
    EXPECT_FLOAT_EQ(o.cam->pitch(), -20);
}

// Only the truck is switched off, which is enough to make its child target inactive. The yaw stays
// at 40 as well, so input given meanwhile is not saved up for a jump when the target returns.
TEST(MouseOrbitImproved, InactiveTargetLeavesTheCameraWhereItIs) {
    Orbit o;
    World w = orbitWorld(o, rk::Platform::Other);
    w.engine.runFrame(0.02);
    const rk::Vec3 pos = o.camera->position();
    const rk::Quat rot = o.camera->rotation();
    o.truck->setActive(false);
    o.truck->setPosition({50, 0, 0});
    w.engine.input.setEngineAxisOverride("Mouse X", 1);
    for (int i = 0; i < 5; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(o.camera->position(), pos);
    EXPECT_EQ(o.camera->rotation(), rot);
    EXPECT_NEAR(o.cam->yaw(), 40, 1e-3f);
}

// The edges belong to the rectangle: 100 and 1100 across, 100 and 600 up still count as inside,
// one pixel beyond does not. Frozen means more than not turning: the camera also stops following
// the truck.
TEST(MouseOrbitImproved, ASingleTouchOutsideTheRectangleFreezesTheCamera) {
    struct Case {
        rk::Vec2 at;
        bool frozen;
    } cases[] = {
        {{99, 300}, true},   {{1101, 300}, true}, {{500, 99}, true},  {{500, 601}, true},
        {{100, 300}, false}, {{1100, 300}, false}, {{500, 100}, false}, {{500, 600}, false},
        {{600, 350}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.at.x << ", " << k.at.y);
        Orbit o;
        World w = orbitWorld(o);
        w.engine.runFrame(0.02);
        w.engine.input.touchBegin(0, k.at);
        w.engine.runFrame(0.02);
        const rk::Vec3 before = o.camera->position();
        // The resting finger gives no movement of its own, so without this move a frozen camera
        // and a following one would look the same.
        o.truck->setPosition({8, 0, 3});  // the machine drives on
        w.engine.runFrame(0.02);  // the finger rests (stationary)
        if (k.frozen) EXPECT_EQ(o.camera->position(), before);
        else EXPECT_LT((o.camera->position() - expectedPlace(o)).length(), 1e-4f);
    }
}

// The frame's axis reading is applied once per moving finger, so two fingers turn the camera twice
// as far: 12 degrees for one, 24 for two.
TEST(MouseOrbitImproved, EveryFreeMovingFingerAppliesTheFrameDeltas) {
    for (int fingers : {1, 2}) {
        SCOPED_TRACE(fingers);
        Orbit o;
        World w = orbitWorld(o);
        w.engine.runFrame(0.02);
        // The second finger lies outside the rectangle: with two touches
        // the rectangle is not tested.
        const rk::Vec2 start[2] = {{500, 300}, {1200, 650}};
        // The touches get a frame of their own before they move, so that the begin phase is seen
        // separately from the movement.
        for (int f = 0; f < fingers; ++f) w.engine.input.touchBegin(f, start[f]);
        w.engine.runFrame(0.02);
        EXPECT_NEAR(o.cam->yaw(), 40, 1e-3f);  // beginning is not moving
        for (int f = 0; f < fingers; ++f) w.engine.input.touchMove(f, start[f] + rk::Vec2{10, 0});
        w.engine.runFrame(0.02);
        // "Mouse X" reads 1 (10 pixels x 0.1); each finger applies it.
        EXPECT_NEAR(o.cam->yaw(), 40 + 12.0f * fingers, 1e-3f);
    }
}

// A finger is judged by where it began, not by where it is now. It begins at x 200, which lies
// inside the drag rectangle, so the rectangle alone would let it turn the camera.
TEST(MouseOrbitImproved, AFingerThatBeganOverAControlNeverTurnsIt) {
    Orbit o;
    World w = orbitWorld(o);
    w.engine.input.uiHitTest = [](rk::Vec2 p) { return p.x < 300; };  // the pedals
    w.engine.runFrame(0.02);
    // The axes are held at 1, so only the component's own test keeps the
    // pedal finger from turning the camera.
    w.engine.input.setEngineAxisOverride("Mouse X", 1);
    w.engine.input.touchBegin(3, {200, 300});
    w.engine.runFrame(0.02);
    EXPECT_EQ(o.cam->controlFinger(), 3);
    for (int i = 0; i < 5; ++i) {
        w.engine.input.touchMove(3, {210.0f + 10 * i, 300});
        w.engine.runFrame(0.02);
    }
    EXPECT_NEAR(o.cam->yaw(), 40, 1e-3f);

    // A free finger beside it still turns the camera, once.
    w.engine.input.touchBegin(4, {700, 300});
    // Lets the new finger's begin phase pass; only from the next frame on can it count as moving.
    w.engine.runFrame(0.02);
    // At x 300 the hit test no longer reports a control, yet the finger stays excluded. If it
    // counted too, the yaw would be 64 and not 52.
    w.engine.input.touchMove(3, {300, 310});
    w.engine.input.touchMove(4, {710, 300});
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->yaw(), 52, 1e-3f);

    w.engine.input.touchEnd(3, {300, 310});
    w.engine.runFrame(0.02);
    EXPECT_EQ(o.cam->controlFinger(), -1);
}

// Cancelling is unlike lifting: an ended control finger resets the ID to -1, while a cancelled one
// is still remembered two frames later.
TEST(MouseOrbitImproved, ACancelledControlFingerKeepsItsId) {
    Orbit o;
    World w = orbitWorld(o);
    w.engine.input.uiHitTest = [](rk::Vec2 p) { return p.x < 300; };
    w.engine.runFrame(0.02);
    w.engine.input.touchBegin(2, {200, 300});
    w.engine.runFrame(0.02);
    w.engine.input.touchCancel(2, {200, 300});
    w.engine.runFrame(0.02);
    w.engine.runFrame(0.02);
    EXPECT_EQ(o.cam->controlFinger(), 2);
}

// The water line is at 7.2 and belongs to the near side. Start and end of the fog switch at once,
// while the colour is eased from CurrentColor.
TEST(MouseOrbitImproved, ChangeFogPicksNearFogAtAndBelowTheWaterLine) {
    struct Case {
        float height;
        float start, end;
        bool under;
    } cases[] = {{7.2f, 5, 15, true}, {-3, 5, 15, true}, {7.25f, 40, 180, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.height);
        Orbit o;
        World w = orbitWorld(o);
        o.cam->underWater = {0, 0, 1, 1};
        o.cam->aboveWater = {1, 1, 1, 1};
        // Starting from zero makes the first result simply a tenth of the goal: a blue of 1 gives
        // 0.1.
        o.cam->CurrentColor = {0, 0, 0, 0};
        w.engine.runFrame(0.02);
        // The height that counts is the one of the object tagged Player, not that of the camera or
        // the truck.
        o.player->setPosition({0, k.height, 0});
        o.cam->ChangeFog();  // the frame time is 0.02: a tenth of the way
        const rk::Color goal = k.under ? o.cam->underWater : o.cam->aboveWater;
        const rk::FogSettings& fog = w.engine.scene()->fog;
        EXPECT_FLOAT_EQ(fog.start, k.start);
        EXPECT_FLOAT_EQ(fog.end, k.end);
        EXPECT_NEAR(fog.color.r, goal.r * 0.1f, 1e-6f);
        EXPECT_NEAR(fog.color.b, goal.b * 0.1f, 1e-6f);
        EXPECT_NEAR(fog.color.a, goal.a * 0.1f, 1e-6f);
        EXPECT_EQ(fog.color, o.cam->CurrentColor);
    }
}

// Without a player the fog start is left as it was, and calling again adds no second report, so
// repeated calls do not fill the log.
TEST(MouseOrbitImproved, ChangeFogWithoutAPlayerOnlyReports) {
    Orbit o;
    World w = orbitWorld(o, rk::Platform::Phone, /*withPlayer=*/false);
    w.engine.runFrame(0.02);
    const rk::FogSettings before = w.engine.scene()->fog;
    o.cam->ChangeFog();
    o.cam->ChangeFog();
    EXPECT_EQ(w.engine.scene()->fog.start, before.start);
    EXPECT_EQ(w.engine.log.entries().size(), 2u);  // "Player Not Found", then one report
}

// ---- mouseorbitnew --------------------------------------------------------

struct Simple {
    // Handles filled in by simpleWorld, valid while that World lives.
    mouseorbitnew* cam = nullptr;
    rk::GameObject *camera, *target;
};

// The camera starts with yaw 90 and pitch 20 from its own orientation. distance is passed on
// unchecked so that tests can start outside the allowed range.
World simpleWorld(Simple& o, float distance = 5) {
    return World([&o, distance](rk::Scene& s) {
        o.target = s.createObject("Target");
        o.target->setPosition({3, 1, 4});
        o.camera = s.createObject("Camera");
        o.camera->setEulerAngles({20, 90, 0});
        o.cam = o.camera->addComponent<mouseorbitnew>();
        o.cam->target = o.target;
        o.cam->distance = distance;
    });
}

// The first frame, with the stick at rest, only takes over the scene angles. A full deflection
// then gives 90 + 12 = 102 and 20 - 2.4 = 17.6, and the place follows from those angles at
// distance 5.
TEST(MouseOrbitNew, JoystickTurnsTheCameraEveryFrame) {
    Simple o;
    World w = simpleWorld(o);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->yaw(), 90, 1e-3f);
    EXPECT_NEAR(o.cam->pitch(), 20, 1e-3f);
    w.engine.input.setJoystick("Horizontal1", 1);
    w.engine.input.setJoystick("Vertical1", 1);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(o.cam->yaw(), 102, 1e-3f);
    EXPECT_NEAR(o.cam->pitch(), 17.6f, 1e-3f);
    const rk::Vec3 place = rk::Quat::euler(17.6f, 102, 0) * rk::Vec3{0, 0, -5} + o.target->position();
    EXPECT_LT((o.camera->position() - place).length(), 1e-3f);
    EXPECT_LT(rk::angle(o.camera->rotation(), rk::Quat::euler(17.6f, 102, 0)), 1e-3f);
}

// The range is 0.5 to 15, and scrolling up brings the camera closer: two notches take 5 to 4.
// Starts of 20 and 0.1 are pulled in even without scrolling, and large scrolls stop at the bounds.
TEST(MouseOrbitNew, DistanceStaysWithinItsBounds) {
    struct Case {
        float start, notches, expected;
    } cases[] = {{20, 0, 15}, {0.1f, 0, 0.5f}, {5, 2, 4}, {5, -100, 15}, {1, 10, 0.5f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        Simple o;
        World w = simpleWorld(o, k.start);
        w.engine.runFrame(0.02);
        // The start distance is remembered as it was set, 20 for example, although the working
        // distance is limited to 15.
        EXPECT_FLOAT_EQ(o.cam->startDistance(), k.start);
        w.engine.input.scroll(k.notches);
        w.engine.runFrame(0.02);
        EXPECT_NEAR(o.cam->distance, k.expected, 1e-5f);
        EXPECT_NEAR(rk::distance(o.camera->position(), o.target->position()), k.expected, 1e-4f);
    }
}

// A null target and an inactive one are treated alike. The stick is held over for three frames and
// the yaw still reads 90, so the input is ignored and not stored.
TEST(MouseOrbitNew, StaysPutWithoutAnActiveTarget) {
    for (bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "unset" : "inactive");
        Simple o;
        World w = simpleWorld(o);
        if (unset) o.cam->target = nullptr;
        else o.target->setActive(false);
        const rk::Vec3 pos = o.camera->position();
        w.engine.input.setJoystick("Horizontal1", 1);
        for (int i = 0; i < 3; ++i) w.engine.runFrame(0.02);
        EXPECT_EQ(o.camera->position(), pos);
        EXPECT_NEAR(o.cam->yaw(), 90, 1e-3f);
    }
}

// The flag is set when the component first runs, not when it is added: it is still false after the
// build and true after one frame. No target is needed for that.
TEST(MouseOrbitNew, FreezesTheRotationOfItsOwnBody) {
    rk::RigidBody* body = nullptr;
    World w([&](rk::Scene& s) {
        auto* cam = s.createObject("Camera");
        body = cam->addComponent<rk::RigidBody>();
        cam->addComponent<mouseorbitnew>();
    });
    EXPECT_FALSE(body->freezeRotation);
    w.engine.runFrame(0.02);
    EXPECT_TRUE(body->freezeRotation);
}

}  // namespace
