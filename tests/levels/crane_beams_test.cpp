// The crane yard's beams on the shipped play scene (levels 3 and 10): a beam
// set just beside a spot's centre is counted there but misses the release
// box, so it stays on the magnet. What the player sees of it must leave with
// the count (the spot shows its own beam on the mark); before, the counted
// beam went on hanging, looking like one still to be set.
#include <gtest/gtest.h>

#include <string>

#include "cargo/rendrerenable.h"
#include "platform/render/render_components.h"
#include "support/shipped_level.h"

namespace {

bool drawn(rk::GameObject* o) {
    if (!o->activeInScene()) return false;
    if (auto* r = o->getComponent<rk::Renderer>(); r && r->enabled()) return true;
    for (rk::GameObject* c : o->children())
        if (drawn(c)) return true;
    return false;
}

class CraneBeams : public ::testing::TestWithParam<int> {};

TEST_P(CraneBeams, ABeamCountedBesideTheCentreIsNoLongerDrawn) {
    const int level = GetParam();
    rktest::Level L(level);
    ASSERT_TRUE(L.ok);
    if (level == 10) L.stage(4);
    // The crate on its pad starts the beams' stage.
    L.put(L.at("Props/Crate"), {110, 10.7f, -8.5f}, 0);
    L.seconds(1);
    rk::GameObject* beam = L.at("Props/Beam1");
    ASSERT_TRUE(beam && beam->activeInScene());
    EXPECT_TRUE(drawn(beam));
    const int before = rendrerenable::placements();
    // 1 m beside spot 1's centre (110, 5.5), along the spot's length.
    L.put(beam, {111, 10.2f, 5.5f}, 0);
    L.seconds(1);
    EXPECT_EQ(rendrerenable::placements(), before + 1) << "the spot did not count the beam";
    EXPECT_TRUE(beam->activeInScene()) << "the release box took a beam that missed it";
    EXPECT_FALSE(drawn(beam)) << "the counted beam is still drawn";
}

INSTANTIATE_TEST_SUITE_P(Levels, CraneBeams, ::testing::Values(3, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
