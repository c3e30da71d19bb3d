// The helicopter's control panel, flight controller and rotors, without
// looking at the forces (helicopter_forces_test.cpp does, with physics).
#include <gtest/gtest.h>

#include "machines/control_panel.h"
#include "machines/heli_rotor_controller.h"
#include "machines/helicopter_controller.h"
#include "machines/rotate_top_fan.h"
#include "platform/audio/audio_source.h"
#include "support/recorder.h"
#include "platform/physics/physics.h"

using rktest::World;
using Code = PressedKeyCode;
using Codes = std::vector<PressedKeyCode>;

namespace {

// Pointers into the scene that heliWorld builds, valid while that World lives. The builder and the
// panel's listener keep a reference to this struct, so the tests declare it before the World.
struct Heli {
    ControlPanel* panel = nullptr;
    HelicopterController* flight = nullptr;
    rk::RigidBody* body = nullptr;
    RotateTopFan *fanA = nullptr, *fanB = nullptr;
    HeliRotorController *mainRotor = nullptr, *tailRotor = nullptr;
    rk::AudioSource* sound = nullptr;
    rk::GameObject* stick = nullptr;
    std::vector<Codes> received;  // what the panel handed out, per step
};

// The panel comes first in load order, so its codes reach the controller
// before the controller's own flight step, as in the play scene.
World heliWorld(Heli& h) {
    return World([&h](rk::Scene& s) {
        h.panel = s.createObject("Panel")->addComponent<ControlPanel>();
        h.panel->KeyPressed.push_back([&h](const Codes& c) { h.received.push_back(c); });
        h.stick = s.createObject("FlightStick");
        // Starts hidden so that a test can see the controller show it.
        h.stick->setActive(false);
        auto* heli = s.createObject("Helicopter");
        heli->setPosition({0, 2, 0});
        h.body = heli->addComponent<rk::RigidBody>();
        h.body->mass = 1000;
        h.body->useGravity = false;
        h.sound = heli->addComponent<rk::AudioSource>();
        h.flight = heli->addComponent<HelicopterController>();
        auto* cabin = s.createObject("Cabin", heli);
        // The fans sit a level deeper, under the cabin, and are not assigned to the controller
        // below. They start disabled, so the release test can see them being switched on.
        h.fanA = s.createObject("FanA", cabin)->addComponent<RotateTopFan>();
        h.fanB = s.createObject("FanB", cabin)->addComponent<RotateTopFan>();
        h.fanA->setEnabled(false);
        h.fanB->setEnabled(false);
        h.mainRotor = s.createObject("MainRotor", heli)->addComponent<HeliRotorController>();
        h.tailRotor = s.createObject("TailRotor", heli)->addComponent<HeliRotorController>();
        h.flight->jStick = h.stick;
        h.flight->HelicopterSound = h.sound;
        h.flight->ControlPanel = h.panel;
        h.flight->HelicopterModel = h.body;
        h.flight->MainRotorController = h.mainRotor;
        h.flight->SubRotorController = h.tailRotor;
    });
}

TEST(ControlPanel, SticksAndKeysBecomeCodes) {
    // The limits differ by axis: 0.6 for Horizontal, 0.5 for Vertical and 0.2 for V1, in both
    // directions. Keys come out in code order, not in the order pressed: E, Space, W gives speed
    // up, forward, turn right, after the code from the stick.
    struct Case {
        float horizontal, vertical, engine;
        std::vector<const char*> keys;
        Codes expected;
    } cases[] = {
        {0, 0, 0, {}, {}},
        {0.6f, 0.5f, 0.2f, {}, {}},  // thresholds are strict
        {0.61f, 0, 0, {}, {Code::RightPressed}},
        {-0.61f, 0.51f, 0, {}, {Code::LeftPressed, Code::ForwardPressed}},
        {0, -0.51f, 0.21f, {}, {Code::BackPressed, Code::SpeedUpPressed}},
        {0, 0, -0.21f, {}, {Code::SpeedDownPressed}},
        // Keys follow the sticks, in code order.
        {1, 0, 0, {"E", "Space", "W"}, {Code::RightPressed, Code::SpeedUpPressed, Code::ForwardPressed, Code::TurnRightPressed}},
        {0, 0, 0, {"C", "S", "A", "D", "Q"},
         {Code::SpeedDownPressed, Code::BackPressed, Code::LeftPressed, Code::RightPressed, Code::TurnLeftPressed}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.horizontal << " " << k.vertical << " " << k.engine);
        Codes got;
        // The panel calls its listeners even with an empty list. Without this flag, the cases that
        // expect no codes would also pass if it never called, since got starts empty.
        bool called = false;
        World w([&](rk::Scene& s) {
            auto* p = s.createObject("Panel")->addComponent<ControlPanel>();
            p->KeyPressed.push_back([&](const Codes& c) { got = c; called = true; });
        });
        auto& in = w.engine.input;
        in.setJoystick("Horizontal", k.horizontal);
        in.setJoystick("Vertical", k.vertical);
        in.setJoystick("V1", k.engine);
        for (auto* key : k.keys) in.keyDown(key);
        w.engine.runPhysicsSteps(1);
        EXPECT_TRUE(called);
        EXPECT_EQ(got, k.expected);
    }
}

TEST(ControlPanel, KeysAreTakenWhenLoaded) {
    Codes got;
    World w([&](rk::Scene& s) {
        auto* p = s.createObject("Panel")->addComponent<ControlPanel>();
        p->KeyPressed.push_back([&](const Codes& c) { got = c; });
        p->Forward = "PageUp";  // configured before the load, as a scene does
    });
    // Index 2 is the forward slot of the key table, which must hold the name set before the load
    // and not the default.
    EXPECT_EQ(w.find("/Panel")->getComponent<ControlPanel>()->keys()[2], "PageUp");
    w.engine.input.keyDown("PageUp");
    w.engine.runPhysicsSteps(1);
    // Equality with a one-element list also shows that no other code came along with it.
    EXPECT_EQ(got, Codes{Code::ForwardPressed});
}

TEST(ControlPanel, MusicKeyTurnsTheMusicUpOnce) {
    rk::AudioSource* music = nullptr;
    World w([&](rk::Scene& s) {
        auto* o = s.createObject("Panel");
        music = o->addComponent<rk::AudioSource>();
        music->volume = 0.3f;
        o->addComponent<ControlPanel>()->MusicSound = music;
    });
    w.engine.runPhysicsSteps(2);
    // Two steps without the key leave the source untouched, so a Play found later comes from the
    // key.
    EXPECT_TRUE(music->calls().empty());
    w.engine.input.keyDown("M");
    w.engine.runPhysicsSteps(3);  // held through three steps
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    int plays = 0;
    // Adds 1 for each Play and 0 for any other kind of call. Started anew on every step, the held
    // key would give 3.
    for (auto& c : music->calls()) plays += c.kind == rk::AudioCall::Kind::Play;
    EXPECT_EQ(plays, 1);
}

TEST(HelicopterController, ParkedHalfASecondAfterItsStart) {
    Heli h;
    World w = heliWorld(h);
    // The checks at 0.4 s and 0.6 s lie on either side of the half second; none is made right at
    // it, where rounding of the summed frame times could decide.
    for (int i = 0; i < 20; ++i) w.engine.runFrame(0.02);  // 0.4 s
    EXPECT_FALSE(h.body->kinematic());
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);  // 0.6 s
    EXPECT_TRUE(h.body->kinematic());
    // Parking makes the body kinematic but leaves count at 0; count becomes 1 on release.
    EXPECT_EQ(h.flight->count, 0);
    EXPECT_FLOAT_EQ(h.flight->EngineForce(), 10.0f);  // sticks at rest
}

TEST(HelicopterController, ReleasedByTheFirstStickThatIsNotAPureClimb) {
    // From the idle force of 10, V1 up adds 0.1 and V1 down takes off 0.12. Vertical up alone sets
    // 20 and leaves the machine parked, but together with V1 up it gives 10.1 and releases, so V1
    // decides. Vertical down releases without changing the force.
    struct Case {
        const char* what;
        float engine, vertical;
        bool releases;
        float force;  // after the step
    } cases[] = {
        {"sticks at rest", 0, 0, false, 10},
        {"pure upward Vertical", 0, 1, false, 20},
        {"Vertical down", 0, -1, true, 10},
        {"V1 up", 0.5f, 0, true, 10.1f},
        {"V1 down", -0.5f, 0, true, 9.88f},
        {"V1 up with Vertical up", 0.5f, 1, true, 10.1f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Heli h;
        World w = heliWorld(h);
        // Thirty steps of 0.02 s are 0.6 s, past the half-second park. The ASSERT matters because
        // a body that was never parked would look released in every case.
        w.engine.runPhysicsSteps(30);  // parked, idling at 10
        ASSERT_TRUE(h.body->kinematic());
        w.engine.input.setJoystick("V1", k.engine);
        w.engine.input.setJoystick("Vertical", k.vertical);
        w.engine.runPhysicsSteps(1);
        EXPECT_EQ(h.flight->count, k.releases ? 1 : 0);
        EXPECT_EQ(h.body->kinematic(), !k.releases);
        // The fans follow the release, so they stay off in the two cases that keep the machine
        // parked.
        EXPECT_EQ(h.fanA->enabled(), k.releases);
        EXPECT_EQ(h.fanB->enabled(), k.releases);
        EXPECT_NEAR(h.flight->EngineForce(), k.force, 1e-5f);
    }
}

TEST(HelicopterController, AReleaseWithinTheFirstHalfSecondIsNotUndoneByTheParking) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(5);  // 0.1 s: not parked yet
    w.engine.input.setJoystick("V1", 0.5f);
    w.engine.runPhysicsSteps(1);
    ASSERT_EQ(h.flight->count, 1);
    w.engine.input.setJoystick("V1", 0);
    for (int i = 0; i < 40; ++i) w.engine.runFrame(0.02);  // past the parking at 0.5 s
    EXPECT_EQ(h.flight->count, 1);
    EXPECT_FALSE(h.body->kinematic()) << "released, yet kinematic on the pad for good";
}

TEST(HelicopterController, NoReleaseWithoutEngineForce) {
    // V1 held down from the start keeps the force at 0: nothing to release.
    Heli h;
    World w = heliWorld(h);
    w.engine.input.setJoystick("V1", -1);
    // Forty steps go past the half second, so the body is parked with V1 still down. V1 is off its
    // rest position from the first step, so the resting force of 10 is not written.
    w.engine.runPhysicsSteps(40);
    EXPECT_EQ(h.flight->count, 0);
    EXPECT_FLOAT_EQ(h.flight->EngineForce(), 0.0f);
    EXPECT_TRUE(h.body->kinematic());
}

TEST(HelicopterController, OnlyTheSetterDrivesRotorsAndSound) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(5);
    // The resting 10 and the climbing 20 are written past the setter.
    w.engine.input.setJoystick("Vertical", 1);
    w.engine.runPhysicsSteps(2);
    // The force has gone from 10 to 20 by now, yet the rotors still have speed 0 and the sound its
    // pitch of 1.
    EXPECT_FLOAT_EQ(h.flight->EngineForce(), 20.0f);
    EXPECT_FLOAT_EQ(h.mainRotor->RotarSpeed, 0.0f);
    EXPECT_FLOAT_EQ(h.tailRotor->RotarSpeed, 0.0f);
    EXPECT_FLOAT_EQ(h.sound->pitch, 1.0f);
    // Code 0 goes through it.
    w.engine.input.setJoystick("Vertical", 0);
    w.engine.input.setJoystick("V1", 1);
    w.engine.runPhysicsSteps(1);
    // The step adds 0.1 to the 20 left by the climb; the resting 10 is not written first, because
    // V1 is already up.
    EXPECT_NEAR(h.flight->EngineForce(), 20.1f, 1e-5f);
    // The setter gives the main rotor 80 times the force and the tail rotor 40 times, here 1608
    // and 804. The pitch is the force over 40, here 0.5025.
    EXPECT_NEAR(h.mainRotor->RotarSpeed, 20.1f * 80, 1e-3f);
    EXPECT_NEAR(h.tailRotor->RotarSpeed, 20.1f * 40, 1e-3f);
    EXPECT_NEAR(h.sound->pitch, 20.1f / 40, 1e-6f);

    // The pitch is held between 0 and 1.2: 60 / 40 = 1.5 becomes 1.2, 48 / 40 is just 1.2, and -4
    // becomes 0. The rotor speed has no such limits, so -4 gives -320.
    struct Case {
        float value, pitch;
    } pitches[] = {{60, 1.2f}, {48, 1.2f}, {40, 1.0f}, {0, 0}, {-4, 0}};
    for (const auto& k : pitches) {
        h.flight->setEngineForce(k.value);
        EXPECT_FLOAT_EQ(h.sound->pitch, k.pitch);
        EXPECT_FLOAT_EQ(h.mainRotor->RotarSpeed, k.value * 80);
    }
}

TEST(HelicopterController, SpeedDownStopsAtZero) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(1);
    // Less than one speed-down of 0.12, so plain subtraction would end at -0.07.
    h.flight->setEngineForce(0.05f);
    h.flight->OnKeyPressed({Code::SpeedDownPressed});
    EXPECT_FLOAT_EQ(h.flight->EngineForce(), 0.0f);
    // The rotor went from 0.05 * 80 = 4 back to 0, so the limited value passed through the setter
    // as well.
    EXPECT_FLOAT_EQ(h.mainRotor->RotarSpeed, 0.0f);
}

TEST(HelicopterController, ForwardPressedRampsToOneAtStep51AndDriftsBack) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(1);
    w.engine.input.setJoystick("Vertical", 1);
    w.engine.runPhysicsSteps(50);
    // Fifty additions of 0.02 make 0.99999958 in floats.
    EXPECT_LT(h.flight->moveInput().y, 1.0f);
    EXPECT_GT(h.flight->moveInput().y, 0.9999f);
    w.engine.runPhysicsSteps(1);
    // An exact comparison: the 51st addition would reach about 1.02 and is cut to 1. The ten steps
    // that follow must not push it further.
    EXPECT_EQ(h.flight->moveInput().y, 1.0f);
    w.engine.runPhysicsSteps(10);
    EXPECT_EQ(h.flight->moveInput().y, 1.0f);

    w.engine.input.setJoystick("Vertical", 0);
    // With no code for it, the input goes back by 0.02 a step, so the way from 1 to 0 takes fifty
    // steps. Rounding keeps it from landing on 0 exactly, and later steps may pass 0 to either
    // side.
    w.engine.runPhysicsSteps(50);
    EXPECT_NEAR(h.flight->moveInput().y, 0.0f, 1e-4f);
    // From there it hovers about 0 by at most one step.
    for (int i = 0; i < 20; ++i) {
        w.engine.runPhysicsSteps(1);
        EXPECT_LE(std::fabs(h.flight->moveInput().y), 0.02f);
    }
    // The sideways input keeps its exact 0: the drift does not move an input that is already
    // there.
    EXPECT_EQ(h.flight->moveInput().x, 0.0f);
}

TEST(HelicopterController, SidewaysAndBackCodesRampTheirOwnInputs) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(1);
    // The codes are handed over directly and no physics step runs in between, so each call is one
    // ramp of 0.02 and two calls make -0.04.
    h.flight->OnKeyPressed({Code::LeftPressed, Code::BackPressed});
    h.flight->OnKeyPressed({Code::LeftPressed, Code::BackPressed});
    EXPECT_NEAR(h.flight->moveInput().x, -0.04f, 1e-6f);
    EXPECT_NEAR(h.flight->moveInput().y, -0.04f, 1e-6f);
    // A later code for the same input wins within one list.
    h.flight->OnKeyPressed({Code::LeftPressed, Code::RightPressed});
    // Left and right do not cancel: the later right alone moves x from -0.04 to -0.02. Applied one
    // after the other, they would have left it at -0.04.
    EXPECT_NEAR(h.flight->moveInput().x, -0.02f, 1e-6f);
    EXPECT_NEAR(h.flight->moveInput().y, -0.02f, 1e-6f);  // drifting back
}

TEST(HelicopterController, LiftFactorWithAndWithoutEffectiveHeight) {
    // The factor is 1 - height / effective, held between 0 and 1: height 5 of 100 gives 0.95, -5
    // gives 1.05 and is cut to 1, 150 gives -0.5 and is cut to 0. An effective height of 0 or less
    // must be handled before the division: 0 / 0 is not a number, and -5 / -10 would give a lift
    // of 0.5.
    struct Case {
        float effective, height, k;
    } cases[] = {
        {100, -5, 1}, {100, 0, 1}, {100, 5, 0.95f}, {100, 100, 0}, {100, 150, 0},
        // The explosion sets 0: no lift at any height, also at and below 0.
        {0, -5, 0}, {0, 0, 0}, {0, 5, 0},
        {-10, -5, 0}, {-10, 5, 0},
    };
    // No scene is needed: the result depends on the height passed in and on EffectiveHeight.
    HelicopterController c;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.effective << " at " << k.height);
        c.EffectiveHeight = k.effective;
        EXPECT_FLOAT_EQ(c.liftFactor(k.height), k.k);
    }
}

TEST(HelicopterController, FlightStickShownOnceWhenTheForceExceedsTen) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(10);
    EXPECT_FALSE(h.stick->activeSelf());  // 10 is not above 10
    // While check is true the stick has still to be shown; showing it clears the flag.
    EXPECT_TRUE(h.flight->check);
    w.engine.input.setJoystick("Vertical", 1);
    w.engine.runPhysicsSteps(1);
    EXPECT_TRUE(h.stick->activeSelf());
    EXPECT_FALSE(h.flight->check);
    // Hidden by hand while the force is still 20. It must stay hidden, because the cleared flag
    // and not the force decides whether it is shown again.
    h.stick->setActive(false);
    w.engine.runPhysicsSteps(5);
    EXPECT_FALSE(h.stick->activeSelf());
}

TEST(HelicopterController, TiltFollowsTheInputsAndKeepsTheYaw) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runPhysicsSteps(1);
    // Turned after the start, so the yaw to be kept is the body's current one and not the one it
    // started with.
    h.body->obj().setEulerAngles({0, 70, 0});
    w.engine.input.setJoystick("Vertical", 1);
    // Sixty steps are more than the 51 the forward input needs to reach 1, so the tilt has had
    // full input for a while.
    w.engine.runPhysicsSteps(60);
    const rk::Vec2 tilt = h.flight->tilt();
    EXPECT_GT(tilt.y, 0.0f);
    EXPECT_EQ(tilt.x, 0.0f);
    const rk::Vec3 e = h.body->obj().localEulerAngles();
    // tilt.y is the pitch, about the body's x axis. A direct comparison works because it was found
    // to be positive above; a negative one could read as an angle near 360.
    EXPECT_NEAR(e.x, tilt.y, 1e-3f);
    EXPECT_NEAR(e.y, 70, 1e-3f);
}

TEST(HelicopterController, RestartReloadsTheScene) {
    Heli h;
    World w = heliWorld(h);
    w.engine.runFrame(0.02);
    h.flight->Restart();
    w.engine.runFrame(0.02);
    ASSERT_EQ(w.engine.records.sceneSwitches().size(), 2u);
    EXPECT_EQ(w.engine.records.sceneSwitches().back(), "Test");
}

TEST(HeliRotorController, SpinsAboutItsAxisAndWrapsAt360) {
    rk::GameObject* rotor = nullptr;
    HeliRotorController* c = nullptr;
    World w([&](rk::Scene& s) {
        rotor = s.createObject("Rotor");
        // A pitch of its own, so the test can see that spinning about Y leaves the other axes as
        // they were.
        rotor->setLocalEulerAngles({10, 0, 0});
        c = rotor->addComponent<HeliRotorController>();
        c->RotateAxis = HeliRotorController::Axis::Y;
        c->RotarSpeed = 800;
    });
    // 800 degrees a second is 16 a frame. After 25 frames the sum is 400, and the stored angle
    // must read 400 - 360 = 40.
    for (int i = 0; i < 25; ++i) w.engine.runFrame(0.02);  // 0.5 s: 400 degrees
    EXPECT_NEAR(c->angle(), 40, 1e-2f);
    const rk::Vec3 e = rotor->localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 40, 1e-2f);
    EXPECT_NEAR(rk::deltaAngle(0, e.z), 0, 1e-3f);
}

}  // namespace
