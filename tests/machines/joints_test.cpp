// The stick-driven joints of the excavator, drill rig, dumper bed and
// roller, the fan, and the drill panel's two buttons.
#include <gtest/gtest.h>

#include <functional>

#include "machines/drill_activate.h"
#include "machines/dumper_unloader.h"
#include "machines/excavator_arms.h"
#include "machines/roller_rotate_script.h"
#include "machines/rotate_top_fan.h"
#include "machines/stopped_joint.h"
#include "machines/tailgate.h"
#include "support/recorder.h"

using rktest::World;

namespace {

using Attach = std::function<void(rk::GameObject*)>;

// Returns a callable instead of adding the component at once, so a table can hold joints of
// different types in one column. Each call adds a new T to the object it is given, so one row can
// serve several worlds.
template <class T>
Attach attach() {
    return [](rk::GameObject* o) { o->addComponent<T>(); };
}

// One part under a parent, at a local pitch reading of `startX`.
World partWorld(rk::GameObject*& part, float startX, const Attach& add) {
    // `part` is captured by reference and filled while the scene is built, so the caller's pointer
    // has to be declared before the World. `startX` and `add` are copied.
    return World([&part, startX, add](rk::Scene& s) {
        auto* body = s.createObject("Body");
        body->setEulerAngles({0, 45, 0});  // the readings are local ones
        part = s.createObject("Part", body);
        // The pitch is set before the component is attached, so the joint never sees any other
        // pose than the start pose of its case.
        part->setLocalEulerAngles({startX, 0, 0});
        add(part);
    });
}

// Readings wrap at 360: half a degree below 0 reads as 359.5, not -0.5. The limits in the tests
// are written in this form.
float readingX(const rk::GameObject* o) { return o->localEulerAngles().x; }

struct JointCase {
    const char* what;
    Attach add;
    const char* axis;
    float start, stick;
    // The range is one step wide, because the last permitted step can end anywhere from the edge
    // itself to just under a step short of it.
    float restLow, restHigh;  // where the joint ends up: [low, high]
};

// Holds each stick at full deflection until the joint can go no further, then checks where it
// stopped. A step that would end inside a forbidden band is refused, so the joint rests on the
// near side of that band. The start decides which side this is: the drill arm stops at 357 when it
// rises from 300, but at 359 when it comes down from 0.
TEST(StoppedJoints, ComeToRestAtTheEdgeOfTheirArc) {
    // One frame's step at full stick.
    const float half = 0.5f;
    // The dumper bed's start of 320.25 keeps its steps off the whole and half degrees. It climbs
    // to 359.75, and the next step would read 0.25, inside the refused 0..2, so it rests just
    // below 360.
    const JointCase cases[] = {
        {"excavator arm down to 272", attach<excavator_hand_rotator>(), "V2", 0, 1, 272, 272 + half},
        {"excavator arm up to 69", attach<excavator_hand_rotator>(), "V2", 0, -1, 69 - half, 69},
        {"bucket down to 303", attach<excavator_finger_rotation>(), "V3", 0, 1, 303, 303 + half},
        {"bucket up to 39", attach<excavator_finger_rotation>(), "V3", 0, -1, 39 - half, 39},
        {"drill arm down to 272", attach<drill_excavator_hand_rotate>(), "V2", 300, 1, 272, 272 + half},
        {"drill arm up to 357", attach<drill_excavator_hand_rotate>(), "V2", 300, -1, 357 - half, 357},
        {"drill arm from 0 stops at 359", attach<drill_excavator_hand_rotate>(), "V2", 0, 1, 359, 359 + half},
        {"dumper bed tips down to 303", attach<dumper_unloader>(), "V2", 0, 1, 303, 303 + half},
        {"dumper bed at rest refuses 0..2", attach<dumper_unloader>(), "V2", 0, -1, 0, 1e-3f},
        {"dumper bed returns below 0", attach<dumper_unloader>(), "V2", 320.25f, -1, 360 - half, 360},
    };
    // Each row gets a world of its own, so no stick setting or pose carries over to the next.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        rk::GameObject* part = nullptr;
        World w = partWorld(part, k.start, k.add);
        w.engine.input.setJoystick(k.axis, k.stick);
        // 400 frames cover any arc at half a degree per frame.
        for (int i = 0; i < 400; ++i) w.engine.runFrame(0.02);
        // The longest arc here is from 0 down to 272, which is 88 degrees or 176 steps. The
        // tolerance below absorbs the rounding those steps add up.
        const float r = readingX(part);
        EXPECT_GE(r, k.restLow - 1e-3f);
        EXPECT_LE(r, k.restHigh + 1e-3f);
        // At rest, the roll and yaw are untouched.
        EXPECT_NEAR(rk::deltaAngle(0, part->localEulerAngles().y), 0, 1e-3f);
        // deltaAngle gives the shortest signed difference, so a reading such as 359.9999 counts as
        // close to 0.
        EXPECT_NEAR(rk::deltaAngle(0, part->localEulerAngles().z), 0, 1e-3f);
    }
}

// Follows single steps where the reading wraps, then checks that resting at the edge does not lock
// the arm.
TEST(StoppedJoints, ArmAtFullDeflectionTurnsHalfADegreePerFrameThroughZero) {
    rk::GameObject* part = nullptr;
    World w = partWorld(part, 0, attach<excavator_hand_rotator>());
    w.engine.input.setJoystick("V2", 1);
    w.engine.runFrame(0.02);
    // A positive stick lowers the reading: 0 - 0.5 wraps to 359.5.
    EXPECT_NEAR(readingX(part), 359.5f, 1e-4f);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(readingX(part), 359.0f, 1e-4f);
    // The arm stops on the step that would end inside 269..272, not later.
    for (int i = 0; i < 400; ++i) w.engine.runFrame(0.02);
    EXPECT_GE(readingX(part), 272.0f);
    // Strictly below 272.5, since from there one more half-degree step to 272 would still have
    // been allowed.
    EXPECT_LT(readingX(part), 272.5f);
    // And it can move away from the band again.
    w.engine.input.setJoystick("V2", -1);
    // Changing the stick moves nothing until a frame runs, so this is still the rest position.
    const float before = readingX(part);
    w.engine.runFrame(0.02);
    EXPECT_NEAR(readingX(part), before + 0.5f, 1e-3f);
}

// Every start lies deep enough in its band that a half-degree step either way also ends inside.
// The bed at 1 would reach 0.5 or 1.5, both within 0..2, so it is held in both directions. A joint
// placed there by a scene stays stuck.
TEST(StoppedJoints, JointsInsideABandCannotMove) {
    struct Case {
        const char* what;
        Attach add;
        const char* axis;
        float start;
    } cases[] = {
        {"bucket at 302", attach<excavator_finger_rotation>(), "V3", 302},
        {"bucket at 40", attach<excavator_finger_rotation>(), "V3", 40},
        {"arm at 70", attach<excavator_hand_rotator>(), "V2", 70},
        {"drill arm at 358", attach<drill_excavator_hand_rotate>(), "V2", 358},
        {"bed at 1", attach<dumper_unloader>(), "V2", 1},
    };
    for (const auto& k : cases) {
        for (float stick : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << k.what << " stick " << stick);
            rk::GameObject* part = nullptr;
            World w = partWorld(part, k.start, k.add);
            w.engine.input.setJoystick(k.axis, stick);
            // A joint that was free would travel 10 degrees in these frames, far beyond the
            // tolerance.
            for (int i = 0; i < 20; ++i) w.engine.runFrame(0.02);
            EXPECT_NEAR(readingX(part), k.start, 1e-3f);
        }
    }
}

// The edge value itself is a legal resting place, unlike the values inside the band. Downwards the
// step would end at 302.5 and is refused; upwards it ends at 303.5 and is taken.
TEST(StoppedJoints, DumperBedAt303) {
    for (float stick : {1.0f, -1.0f}) {
        SCOPED_TRACE(stick);
        rk::GameObject* part = nullptr;
        World w = partWorld(part, 303, attach<dumper_unloader>());
        w.engine.input.setJoystick("V2", stick);
        w.engine.runFrame(0.02);
        EXPECT_NEAR(readingX(part), stick > 0 ? 303.0f : 303.5f, 1e-3f);
    }
}

// The dumper bed's tailgate, driven by the bed's stick as in the truck: shut
// at rest, open once the bed is tipped more than 3 degrees (6 frames at full
// deflection), shut again when the bed is back down.
TEST(Tailgate, OpensWhileTheBedIsTippedAndShutsWhenItIsDown) {
    rk::GameObject* bed = nullptr;
    World w = partWorld(bed, 0, [](rk::GameObject* b) {
        b->addComponent<dumper_unloader>();
        b->addComponent<tailgate>()->gate = b->scene().createObject("Gate", b);
    });
    rk::GameObject* gate = w.find("/Body/Part/Gate");
    ASSERT_NE(gate, nullptr);
    struct Step {
        float stick;
        int frames;
        bool shut;
    } steps[] = {{0, 3, true}, {1, 6, true}, {1, 1, false}, {1, 200, false}, {-1, 100, false}, {-1, 20, true}};
    for (const Step& s : steps) {
        w.engine.input.setJoystick("V2", s.stick);
        for (int i = 0; i < s.frames; ++i) w.engine.runFrame(0.02);
        EXPECT_EQ(gate->activeSelf(), s.shut) << "bed at " << readingX(bed);
    }
}

// No stick is set, so the axis stays at its rest value and the joint must not write its rotation
// at all.
TEST(StoppedJoints, StickAtRestLeavesTheRotationBitForBit) {
    // Also inside a band, where a restore would round the rotation.
    for (float start : {0.0f, 302.0f, 35.0f}) {
        rk::GameObject* part = nullptr;
        World w = partWorld(part, start, attach<excavator_finger_rotation>());
        // The whole quaternion is compared, because a trip through Euler angles can change its
        // last bits while the pitch still reads the same.
        const rk::Quat before = part->localRotation();
        for (int i = 0; i < 5; ++i) w.engine.runFrame(0.02);
        EXPECT_EQ(part->localRotation(), before);
    }
}

// These two joints have no forbidden band, so they must pass a full turn without stopping or
// slowing.
TEST(FreeJoints, UpperPartAndDrumTurnThroughFullTurns) {
    struct Case {
        const char* what;
        Attach add;
        const char* axis;
        rk::Vec3 turnAxis;
        // Signed degrees at full positive stick; the drum turns the negative way about its axis.
        float perFrame;
    } cases[] = {
        {"upper part", attach<excavator_rotator>(), "H2", rk::Vec3::up(), 0.5f},
        {"roller drum", attach<roller_rotate_script>(), "V2", rk::Vec3::right(), -0.5f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        rk::GameObject* part = nullptr;
        World w = partWorld(part, 0, k.add);
        w.engine.input.setJoystick(k.axis, 1);
        for (int i = 0; i < 800; ++i) w.engine.runFrame(0.02);  // 400 degrees
        // 800 steps of 0.5 make 400 degrees, the same orientation as 40. Comparing rotations
        // avoids the pitch reading, which does not keep growing through a full turn.
        const rk::Quat expected = rk::Quat::axisAngle(k.turnAxis, k.perFrame * 800);
        EXPECT_LT(rk::angle(part->localRotation(), expected), 0.01f);
        // Released: it stops at once.
        w.engine.input.setJoystick(k.axis, 0);
        // Taken after the release but before the next frame, so any coasting would show as a
        // difference.
        const rk::Quat held = part->localRotation();
        w.engine.runFrame(0.02);
        EXPECT_EQ(part->localRotation(), held);
    }
}

// One second is cut into 50, 64 or 10 frames, and the fan must turn its default 100 degrees in
// each case. A fixed step per frame would pass for one frame length at most.
TEST(RotateTopFan, TurnsItsRatePerSecondWhateverTheFrameRate) {
    for (double dt : {0.02, 1.0 / 64, 0.1}) {
        SCOPED_TRACE(dt);
        rk::GameObject* fan = nullptr;
        World w = partWorld(fan, 0, attach<RotateTopFan>());
        w.engine.runFrame(0.02);  // the first frame counts one step length
        const rk::Quat start = fan->localRotation();
        // Rounded, because a quotient just under a whole number would lose a frame if truncated.
        const int frames = int(std::lround(1.0 / dt));
        for (int i = 0; i < frames; ++i) w.engine.runFrame(dt);
        // The turn is multiplied on the right, so it is about the fan's own up axis and not the
        // parent's.
        const rk::Quat turned = start * rk::Quat::axisAngle(rk::Vec3::up(), 100);
        EXPECT_LT(rk::angle(fan->localRotation(), turned), 0.01f);
    }
}

// The fan turns by scaled time and stops at scale 0. The stick-driven parts take a fixed step per
// frame and keep moving.
TEST(RotateTopFan, StandsStillAtTimeScaleZeroWhileStickPartsStillTurn) {
    rk::GameObject *fan = nullptr, *arm = nullptr, *bed = nullptr, *drum = nullptr;
    World w([&](rk::Scene& s) {
        fan = s.createObject("Fan");
        fan->addComponent<RotateTopFan>();
        arm = s.createObject("Arm");
        arm->addComponent<excavator_hand_rotator>();
        bed = s.createObject("Bed");
        bed->addComponent<dumper_unloader>();
        drum = s.createObject("Drum");
        drum->addComponent<roller_rotate_script>();
    });
    // One frame at normal scale gets the starts out of the way before the fan's rotation is noted.
    w.engine.runFrame(0.02);
    const rk::Quat fanBefore = fan->localRotation();
    const rk::Quat drumBefore = drum->localRotation();
    w.engine.setTimeScale(0);
    w.engine.input.setJoystick("V2", 1);
    for (int i = 0; i < 4; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(fan->localRotation(), fanBefore);
    // Four frames of half a degree: 360 - 2 = 358.
    EXPECT_NEAR(readingX(arm), 358.0f, 1e-3f);
    EXPECT_NEAR(readingX(bed), 358.0f, 1e-3f);
    EXPECT_LT(rk::angle(drum->localRotation(), drumBefore * rk::Quat::axisAngle(rk::Vec3::right(), -2)), 1e-3f);
    w.engine.setTimeScale(1);
}

// Runs both buttons from all 16 combinations of active objects, so the result must come from the
// button alone and not from what was on before.
TEST(DrillActivate, EnaThenDisLeavesTheDrillOffArrangement) {
    for (int states = 0; states < 16; ++states) {
        rk::GameObject* o[4];
        drill_activate* d = nullptr;
        World w([&](rk::Scene& s) {
            d = s.createObject("Panel")->addComponent<drill_activate>();
            for (int i = 0; i < 4; ++i) {
                o[i] = s.createObject("obj" + std::to_string(i + 1));
                // Bit i is the start state of object i + 1: with states = 5, the first and third
                // objects start active.
                o[i]->setActive((states >> i) & 1);
            }
            d->obj1 = o[0];
            d->obj2 = o[1];
            d->obj3 = o[2];
            d->obj4 = o[3];
        });
        // Called directly with no frame run, so the objects have to switch within the call.
        d->ena();
        EXPECT_TRUE(o[0]->activeSelf() && o[1]->activeSelf());
        EXPECT_FALSE(o[2]->activeSelf() || o[3]->activeSelf());
        d->dis();
        EXPECT_FALSE(o[0]->activeSelf() || o[1]->activeSelf());
        EXPECT_TRUE(o[2]->activeSelf() && o[3]->activeSelf());
    }
}

}  // namespace

namespace {

// Demands exact equality, not closeness: a pitch differing in its last bit could fall on the other
// side of a band's edge and change whether a step is refused.
TEST(StoppedJoints, PitchReadingMatchesTheFullEulerReading) {
    // The hand-picked values cover straight up and down, both sides of the wrap at 0, and a
    // negated identity, which is the same rotation with the opposite sign.
    std::vector<rk::Quat> qs = {rk::Quat::identity(), rk::Quat::euler(90, 0, 0), rk::Quat::euler(-90, 30, 0),
                                rk::Quat::euler(272, 0, 0), rk::Quat::euler(269.0001f, 10, 5), rk::Quat::euler(0.0001f, 0, 0),
                                rk::Quat::euler(-0.00001f, 0, 0), rk::Quat::euler(100, 0, 0), rk::Quat{0, 0, 0, -1},
                                rk::Quat{-0.7071068f, 0, 0, 0.7071068f}};
    // And a deterministic spread of arbitrary rotations, unnormalised too.
    uint32_t seed = 12345;
    // A fixed seed repeats the same sequence on each run, and the unsigned overflow wraps by
    // definition. The shift leaves 24 bits, which a float holds exactly, so results lie in [-1,
    // 1): a shifted value of 2^23 gives 0.5 * 2 - 1 = 0.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
    };
    // Braces evaluate the four calls from left to right, so the components come out in the same
    // order on every compiler.
    for (int i = 0; i < 5000; ++i) qs.push_back(rk::Quat{next(), next(), next(), next()});
    for (const rk::Quat& q : qs) EXPECT_EQ(rk_game::pitchReading(q), q.eulerAngles().x);
}

}  // namespace
