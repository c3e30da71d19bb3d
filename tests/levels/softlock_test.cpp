// Levels that must not be put in a state where they can never be finished:
// each case sets up, on the shipped play scene, what a player can do by hand
// and checks that the level's counting still agrees with what is left.
#include <gtest/gtest.h>

#include <string>

#include "support/shipped_level.h"

namespace {

using rk::Vec3;

using Level = rktest::ShippedLevel;

// Levels 3 and 10 share the crane yard; where their crate and beam stages sit.
struct CraneLevel {
    int level;
    int crateStage;          // 0: the level starts there
    const char* crateGroup;  // the objective group holding the delivery point
    const char* spotsGroup;  // the one holding the placement spots
};
const CraneLevel kCraneLevels[] = {{3, 0, "Objectives/O0", "Objectives/O3"},
                                   {10, 4, "Objectives/O3", "Objectives/O5"}};

class CraneYard : public ::testing::TestWithParam<CraneLevel> {};

// A beam set down on the crate's pad before the crate must not count as the
// crate: the level would move on to the beams with one fewer beam than marks.
TEST_P(CraneYard, ABeamOnTheCratePadDoesNotCountAsTheCrate) {
    const CraneLevel& c = GetParam();
    Level L(c.level);
    ASSERT_TRUE(L.ok);
    if (c.crateStage) L.stage(c.crateStage);
    ASSERT_TRUE(L.shown(std::string(c.crateGroup) + "/Delivery"));
    rk::GameObject* beam = L.at("Props/Beam1");
    ASSERT_NE(beam, nullptr);
    const Vec3 pad = L.at(std::string(c.crateGroup) + "/Delivery")->position();
    L.put(beam, {pad.x, pad.y - 1.0f, pad.z}, 0);
    L.seconds(1);
    EXPECT_TRUE(L.shown(std::string(c.crateGroup) + "/Delivery")) << "the crate stage ended without the crate";
    EXPECT_FALSE(L.shown(c.spotsGroup)) << "the beam stage began without the crate";
    EXPECT_TRUE(L.shown("Props/Crate"));
}

// A beam let go off-centre over a spot must not vanish without being
// counted, and no spot may swallow a second beam: either would leave fewer
// beams than marks still to fill.
TEST_P(CraneYard, EveryBeamThatIsTakenAwayIsCounted) {
    const CraneLevel& c = GetParam();
    Level L(c.level);
    ASSERT_TRUE(L.ok);
    if (c.crateStage) L.stage(c.crateStage);
    // The crate onto its pad, as the magnet sets it there.
    const Vec3 pad = L.at(std::string(c.crateGroup) + "/Delivery")->position();
    L.put(L.at("Props/Crate"), {pad.x, pad.y - 0.8f, pad.z}, 0);
    L.seconds(1);
    ASSERT_TRUE(L.shown(c.spotsGroup)) << "the crate was not delivered";
    const std::string spots = c.spotsGroup;
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(L.shown("Props/Beam" + std::to_string(k)));

    // Beam 1 lowered 2 m along its length off spot 1's centre: its end is
    // over the spot's middle, its probe (at its middle) outside the spot.
    rk::GameObject* spot1 = L.at(spots + "/Spot1");
    const float yaw1 = spot1->eulerAngles().y;
    const float r = yaw1 * 3.14159265f / 180;
    const Vec3 s1 = spot1->position();
    L.put(L.at("Props/Beam1"), {s1.x + 2.0f * std::sin(r), s1.y, s1.z + 2.0f * std::cos(r)}, yaw1);
    L.seconds(1);
    EXPECT_TRUE(L.shown("Props/Beam1") || !L.shown(spots + "/Mark1"))
        << "beam 1 was taken away off-centre and spot 1 did not count it";

    // Beams 2 and 3 set squarely on spot 2, one after the other: the second
    // must not disappear on the used spot.
    rk::GameObject* spot2 = L.at(spots + "/Spot2");
    const Vec3 s2 = spot2->position();
    for (int k = 2; k <= 3; ++k) {
        L.put(L.at("Props/Beam" + std::to_string(k)), s2, spot2->eulerAngles().y);
        L.seconds(1);
        L.put(L.at("Props/Beam" + std::to_string(k)), {s2.x, s2.y + 30, s2.z}, 0);  // lifted away if still there
        L.seconds(0.5f);
    }
    int beamsLeft = 0, marksLeft = 0;
    for (int k = 1; k <= 3; ++k) {
        beamsLeft += L.shown("Props/Beam" + std::to_string(k));
        marksLeft += L.shown(spots + "/Mark" + std::to_string(k));
    }
    EXPECT_GE(beamsLeft, marksLeft) << "fewer beams than marks: the level can no longer be finished";
}

INSTANTIATE_TEST_SUITE_P(Softlock, CraneYard, ::testing::ValuesIn(kCraneLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Level 5: driving the loaded truck into the pour pit must not pour the
// gravel (the next banner asks to tip the bed); only the tipped bed does.
TEST(Softlock, Level5DrivingIntoThePourPitPoursNothing) {
    Level L(5);
    ASSERT_TRUE(L.ok);
    rk::GameObject* truck = L.at("Machines/Truck");
    const Vec3 pit = L.at("Objectives/O0/PourPit")->position();
    ASSERT_NE(truck, nullptr);
    const Vec3 at = truck->position();
    L.put(truck, {pit.x, at.y, pit.z}, 90);
    L.seconds(4);
    int poured = 0;
    for (auto* o : L.engine.scene()->findAllWithTag("Drop")) poured += o->activeInScene();
    EXPECT_EQ(poured, 0) << "gravel poured from a bed that was never tipped";
    EXPECT_FALSE(L.shown("Objectives/O4")) << "the level moved on to the drive back with the bed untipped";
    EXPECT_TRUE(L.shown("Objectives/O0"));
}

}  // namespace
