// Tyre marks: a rolling wheel leaves a joined trail on open ground, none on
// paved ground, in the air or across a jump; strips fade and go.
#include <gtest/gtest.h>

#include "platform/render/tyre_marks.h"

namespace {

using rk::Vec3;
using rk::gl::TyreMarks;
using rk::gl::WheelContact;

const int kWheel = 0;

WheelContact at(float z, bool grounded = true, bool paved = false) {
    WheelContact c;
    c.wheel = &kWheel;
    c.grounded = grounded;
    c.paved = paved;
    c.point = {0, 10, z};
    return c;
}

}  // namespace

TEST(TyreMarks, ARollingWheelLeavesAJoinedTrailOnlyOnOpenGround) {
    struct Case {
        const char* what;
        bool grounded, paved;
        size_t strips;  // after 6 m at 0.1 m a frame
    };
    for (const Case c : {Case{"open ground", true, false, 9}, Case{"paved", true, true, 0},
                         Case{"in the air", false, false, 0}}) {
        TyreMarks m;
        for (int i = 0; i <= 60; ++i) m.update({at(0.1f * float(i), c.grounded, c.paved)}, 1.0f / 60);
        ASSERT_EQ(m.strips().size(), c.strips) << c.what;
        for (size_t i = 1; i < m.strips().size(); ++i)
            EXPECT_FLOAT_EQ(m.strips()[i].from.z, m.strips()[i - 1].to.z) << c.what << ": the trail is joined";
    }
}

TEST(TyreMarks, GapsJumpsAndAbsenceStartANewTrail) {
    TyreMarks m;
    m.update({at(0)}, 0.1f);
    m.update({at(1)}, 0.1f);
    ASSERT_EQ(m.strips().size(), 1u);
    m.update({at(2, false)}, 0.1f);  // a bump: airborne
    m.update({at(3)}, 0.1f);
    m.update({at(3 + TyreMarks::kJump + 1)}, 0.1f);  // put somewhere else
    m.update({}, 0.1f);                              // the wheel's machine hidden for a frame
    m.update({at(20)}, 0.1f);
    EXPECT_EQ(m.strips().size(), 1u) << "no strip bridges a gap";
    m.update({at(21)}, 0.1f);
    ASSERT_EQ(m.strips().size(), 2u);
    EXPECT_FLOAT_EQ(m.strips().back().from.z, 20);
}

TEST(TyreMarks, StripsFadeWithAgeAndTheOldestGoFirst) {
    TyreMarks m;
    for (int i = 0; i < 3; ++i) m.update({at(float(i))}, TyreMarks::kLifetime * 0.45f);
    m.update({}, TyreMarks::kLifetime * 0.3f);  // ages 0.75 and 0.3 of the lifetime
    std::vector<rk::gl::Instance> in;
    m.instances(in);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_LT(in[0].color[3], in[1].color[3]) << "the older strip is lighter";
    EXPECT_GT(in[0].color[3], 0) << "but still there";
    m.update({}, TyreMarks::kLifetime * 0.3f);
    EXPECT_EQ(m.strips().size(), 1u) << "a strip past its lifetime is gone";

    TyreMarks full;
    for (size_t i = 0; i <= TyreMarks::kCapacity + 10; ++i) full.update({at(float(i))}, 0.001f);
    EXPECT_EQ(full.strips().size(), TyreMarks::kCapacity);
    EXPECT_FLOAT_EQ(full.strips().front().from.z, 10) << "the oldest strips made room";
}
