// The engine's numbers: every row computes a few floats and says where each
// must land. Euler readings are compared modulo 360 but must lie in [0, 360).
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <string>
#include <vector>

namespace rk {
namespace {

// Checks the math library by comparing computed floats with allowed intervals. A row pairs a
// callable that returns floats with one interval per float, and a single parameterised test
// compares them position by position. Four tables feed it: contract values, float arithmetic,
// parent and child composition, and edge cases. A separate test at the end writes Euler readings
// back into rotations and measures the gap in double. Angles are in degrees, and a positive yaw
// turns +Z towards +X.
struct Want {
    float lo, hi;
    bool reading;  // an Euler reading: compared modulo 360, must be in [0, 360)
};
// An interval of zero width, so the float must match to the last bit, except that -0 passes for 0.
Want exactly(float v) { return {v, v, false}; }
Want near(float v, float tol = 1e-4f) { return {v - tol, v + tol, false}; }
Want within(float lo, float hi) { return {lo, hi, false}; }
// The interval may reach outside [0, 360): reads(0) allows -0.0001 to 0.0001, and the test folds a
// value such as 359.99995 into it.
Want reads(float v, float tol = 1e-4f) { return {v - tol, v + tol, true}; }

struct Row {
    std::string name;
    // A callable, so the calculation runs inside the test that reports it and not while the tables
    // are being built.
    std::function<std::vector<float>()> got;
    std::vector<Want> want;
};
// GoogleTest finds this by argument type and uses it to show the parameter; without it a failure
// would print the row's raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::vector<float> xyz(Vec3 v) { return {v.x, v.y, v.z}; }
std::vector<float> xyzw(Quat q) { return {q.x, q.y, q.z, q.w}; }
std::vector<Want> readsAll(float x, float y, float z) { return {reads(x), reads(y), reads(z)}; }
std::vector<Want> nearAll(float x, float y, float z, float tol = 1e-4f) {
    return {near(x, tol), near(y, tol), near(z, tol)};
}
Quat yaw(float d) { return Quat::euler(0, d, 0); }

class MathRows : public ::testing::TestWithParam<Row> {};

TEST_P(MathRows, LandsWhereExpected) {
    const Row& row = GetParam();
    std::vector<float> got = row.got();
    // Has to stop the test on a mismatch, because the loop indexes want by positions in got.
    ASSERT_EQ(got.size(), row.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const Want& w = row.want[i];
        double g = got[i];
        if (w.reading) {
            // Checks the raw value before it is folded, so a reading of exactly 360 or of -0.00001
            // fails even where the folded value would fit.
            EXPECT_TRUE(g >= 0 && g < 360) << "value " << i << " reads " << std::setprecision(9) << g;
            double mid = (double(w.lo) + double(w.hi)) / 2;
            // Moves g by whole turns to within 180 of the middle of the interval. For reads(0),
            // 359.99995 becomes -0.00005 and passes, where a plain comparison would be almost 360
            // off.
            g = mid + std::remainder(g - mid, 360.0);
        }
        // Both comparisons are false for NaN, so a NaN result fails whatever the interval.
        EXPECT_TRUE(w.lo <= g && g <= w.hi)
            << "value " << i << " = " << std::setprecision(9) << got[i] << ", want [" << w.lo << ", "
            << w.hi << "]";
    }
}

// The name becomes the last part of the test's name, so it must be unique within its table and use
// just letters, digits and underscores: 2.5 is written 2_5 and a minus sign as Minus.
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// A joint turned about its own X every frame, with the stop rule of the
// excavator arm: remember the angles, turn, and restore them whenever the X
// reading ends strictly inside a band. Returns the X reading after `frames`.
float jointReading(float turn, int frames) {
    Quat q = Quat::identity();
    for (int i = 0; i < frames; ++i) {
        // Taken before the turn, so a restore undoes this frame's whole turn. It passes through
        // Euler angles, so reading and writing back must not drift when repeated for hundreds of
        // frames.
        Vec3 remembered = q.eulerAngles();
        q = q * Quat::axisAngle(Vec3::right(), turn);
        float x = q.eulerAngles().x;
        if (x > 69 && x < 72) q = Quat::euler(remembered);
        // Read again, since the first band may just have restored q.
        x = q.eulerAngles().x;
        if (x > 269 && x < 272) q = Quat::euler(remembered);
    }
    return q.eulerAngles().x;
}

// Calls of moveTowards until the goal is reached, and the length of the last move.
std::vector<float> movesToGoal(Vec3 from, Vec3 to, float step) {
    float calls = 0, last = 0;
    while (from != to && calls < 1000) {
        Vec3 next = moveTowards(from, to, step);
        // Measured before from is overwritten, otherwise it would be 0.
        last = distance(from, next);
        from = next;
        ++calls;
    }
    return {calls, last};
}
float callsToGoal(float from, float to, float step) {
    float calls = 0;
    while (from != to && calls < 1000) {
        from = moveTowards(from, to, step);
        ++calls;
    }
    return calls;
}

// Some rows show a choice between conventions. lerpAngle(350, 10, 0.5) adds half of the short way,
// 20, and gives 360, not 0. pingPong(5, 2) repeats after 4, so 5 acts like 1. clampAngle(-730,
// -20, 80, 720) adds one wrap and gets -10, which is in range; -370 is not past -720, so it stays
// and is clamped to -20, while a wrap of 360 turns it into -10.
const Row kContractRows[] = {
    {"RotateForwardByYaw90", [] { return xyz(yaw(90) * Vec3::forward()); }, nearAll(1, 0, 0, 1e-6f)},
    {"RotateForwardByPitch45", [] { return xyz(Quat::euler(45, 0, 0) * Vec3::forward()); },
     nearAll(0, -0.70711f, 0.70711f, 1e-5f)},
    // The pole crane refuses to tilt further once this drops to -0.35 or below.
    {"QuatXAfterMinus41AboutX", [] { return std::vector{Quat::axisAngle(Vec3::right(), -41).x}; },
     {near(-0.35021f, 1e-5f)}},
    {"QuatXAfterMinus40AboutX", [] { return std::vector{Quat::axisAngle(Vec3::right(), -40).x}; },
     {near(-0.34202f, 1e-5f)}},
    {"ReadingOfMinus10AboutX", [] { return xyz(Quat::axisAngle(Vec3::right(), -10).eulerAngles()); },
     readsAll(350, 0, 0)},
    {"ReadingOf100AboutXFolds", [] { return xyz(Quat::axisAngle(Vec3::right(), 100).eulerAngles()); },
     readsAll(80, 180, 180)},
    {"WriteThenRead120_0_0", [] { return xyz(Quat::euler(120, 0, 0).eulerAngles()); }, readsAll(60, 180, 180)},
    {"WriteThenRead30_45_60", [] { return xyz(Quat::euler(30, 45, 60).eulerAngles()); }, readsAll(30, 45, 60)},
    {"WriteThenRead0_Minus90_0", [] { return xyz(Quat::euler(0, -90, 0).eulerAngles()); }, readsAll(0, 270, 0)},
    {"TurnAboutOwnX", [] { return xyz((yaw(90) * Quat::axisAngle(Vec3::right(), 30)).eulerAngles()); },
     readsAll(30, 90, 0)},
    {"TurnAboutWorldX", [] { return xyz((Quat::axisAngle(Vec3::right(), 30) * yaw(90)).eulerAngles()); },
     readsAll(0, 90, 30)},
    {"JointFirstStepBelowZero", [] { return std::vector{jointReading(-0.5f, 1)}; }, {reads(359.5f)}},
    // The step that would end inside 269..272 is undone every frame, so the
    // arm stays put just above 272 however long the stick is held.
    {"JointRestsAboveLowerBand",
     [] {
         // Steps of 0.5 reach 272 after 176 frames, where rounding decides whether the reading
         // counts as inside the band; the arm therefore rests at 272 or 272.5, and both are
         // accepted. The second value compares 400 frames with 300 to show that the arm does not
         // creep.
         float rest = jointReading(-0.5f, 300);
         return std::vector{rest, jointReading(-0.5f, 400) - rest};
     },
     {within(272 - 1e-3f, 272.5f + 1e-3f), near(0, 1e-3f)}},
    {"JointRestsBelowUpperBand", [] { return std::vector{jointReading(0.5f, 300)}; },
     {within(68.5f - 1e-3f, 69 + 1e-3f)}},
    {"LookAlongRight", [] { return xyz(lookRotation({1, 0, 0}).eulerAngles()); }, readsAll(0, 90, 0)},
    {"LookDownForward", [] { return xyz(lookRotation({0, -1, 1}).eulerAngles()); }, readsAll(45, 0, 0)},
    {"LookBackLeft", [] { return xyz(lookRotation({-1, 0, -1}).eulerAngles()); }, readsAll(0, 225, 0)},
    {"LookAtLevelledTarget",
     [] {
         Vec3 self{0, 0, 0}, target{0, 100, 10};
         // Removes the height difference, so the direction is (0, 0, 10) and the pitch 0. Without
         // this line the look would pitch up by about 84 degrees.
         target.y = self.y;
         return xyz(lookRotation(target - self).eulerAngles());
     },
     readsAll(0, 0, 0)},
    {"CameraOffsetPitch30", [] { return xyz(Quat::euler(30, 0, 0) * Vec3{0, 0, -5}); },
     nearAll(0, 2.5f, -4.3301f)},
    {"CameraOffsetYaw90", [] { return xyz(Quat::euler(0, 90, 0) * Vec3{0, 0, -5}); }, nearAll(-5, 0, 0)},
    {"MoveTowardsSlideArrivesExactly", [] { return movesToGoal({759, 0, 0}, Vec3::zero(), 20); },
     {exactly(38), exactly(19)}},
    {"MoveTowardsScalar", [] { return std::vector{callsToGoal(0, 8, 0.5f)}; }, {exactly(16)}},
    {"LerpClampsAbove", [] { return std::vector{lerp(0.f, 10.f, 1.5f)}; }, {exactly(10)}},
    {"LerpClampsBelow", [] { return std::vector{lerp(0.f, 10.f, -1.f)}; }, {exactly(0)}},
    {"LerpInside", [] { return std::vector{lerp(2.f, 4.f, 0.25f)}; }, {exactly(2.5f)}},
    // Not normalised: results may leave [0, 360).
    {"LerpAngleUpThroughZero", [] { return std::vector{lerpAngle(350, 10, 0.5f)}; }, {exactly(360)}},
    {"LerpAngleDownThroughZero", [] { return std::vector{lerpAngle(10, 350, 0.5f)}; }, {exactly(0)}},
    {"LerpAngleShortWayNegative", [] { return std::vector{lerpAngle(0, 270, 1)}; }, {exactly(-90)}},
    {"LerpAngleHalfTurnGoesUp", [] { return std::vector{lerpAngle(0, 180, 1)}; }, {exactly(180)}},
    {"PingPong3", [] { return std::vector{pingPong(3, 2)}; }, {exactly(1)}},
    {"PingPong5", [] { return std::vector{pingPong(5, 2)}; }, {exactly(1)}},
    {"PingPong2_5", [] { return std::vector{pingPong(2.5f, 2)}; }, {exactly(1.5f)}},
    {"PingPongNegative", [] { return std::vector{pingPong(-0.5f, 2)}; }, {exactly(0.5f)}},
    {"SlerpHalfway", [] { return xyz(slerp(Quat::identity(), yaw(90), 0.5f).eulerAngles()); },
     readsAll(0, 45, 0)},
    {"SlerpClampsFactor", [] { return xyz(slerp(Quat::identity(), yaw(90), 2).eulerAngles()); },
     readsAll(0, 90, 0)},
    {"SlerpShorterArcReadsZero", [] { return xyz(slerp(yaw(350), yaw(10), 0.5f).eulerAngles()); },
     readsAll(0, 0, 0)},
    {"ClampAngleWrap720Below", [] { return std::vector{clampAngle(-730, -20, 80, 720)}; }, {exactly(-10)}},
    {"ClampAngleWrap720Above", [] { return std::vector{clampAngle(730, -20, 80, 720)}; }, {exactly(10)}},
    {"ClampAngleWrap720NoWrap", [] { return std::vector{clampAngle(-370, -20, 80, 720)}; }, {exactly(-20)}},
    {"ClampAngleWrap360", [] { return std::vector{clampAngle(-370, -20, 80, 360)}; }, {exactly(-10)}},
};
// Makes one test per row, named like ContractTable/MathRows.LandsWhereExpected/PingPong3. The
// prefix keeps the tables apart, so a table can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(ContractTable, MathRows, ::testing::ValuesIn(kContractRows), rowName);

// Binary32 facts the game's timings rely on; a build that computes in wider
// precision or contracts these expressions breaks them.
const Row kFloatRows[] = {
    {"CountdownFrom502ReachesZero",
     [] {
         float v = 502, steps = 0;
         // Exact arithmetic would take 50200 steps. Near 502 neighbouring floats are about 0.00003
         // apart, so each subtraction is rounded, and the errors add up to 17 steps fewer.
         while (v > 0) { v -= 0.01f; ++steps; }
         return std::vector{steps};
     },
     {exactly(50183)}},
    {"FiftyStepLengthsFallShortOfOne",
     [] {
         float sum = 0;
         // The sum ends seven float steps below 1, so a timer that waits for 1 needs one more
         // step.
         for (int i = 0; i < 50; ++i) sum += 0.02f;
         return std::vector{sum};
     },
     {exactly(0.99999958f)}},
    {"RampOfStepLengthsClampsAtStep51",
     [] {
         float v = 0, steps = 0;
         // After 50 steps v is still just below 1. Step 51 would pass it, and clamp01 sets v to
         // exactly 1, which ends the loop.
         while (v < 1) { v = clamp01(v + 0.02f); ++steps; }
         return std::vector{steps};
     },
     {exactly(51)}},
    {"SmallQuotientLiftsPastThreshold",
     [] {
         // Both signs are negative, so about 0.0066667 is added and the sum passes 2.43; 2.428
         // alone would not.
         float r = 2.428f + (-1.f) / (-150.f);
         return std::vector{r, r > 2.43f ? 1.f : 0.f};
     },
     {exactly(2.4346666f), exactly(1)}},
};
INSTANTIATE_TEST_SUITE_P(FloatArithmetic, MathRows, ::testing::ValuesIn(kFloatRows), rowName);

// Parent and child placement as the transform computes it: world = parent ∘ local.
struct Pose {
    Vec3 p;
    Quat q;
};
// The parent's rotation turns the local offset before its position is added. With a parent at (10,
// 0, 0) and yaw 90, the local point (0, 0, 1) turns to (1, 0, 0) and lands at (11, 0, 0).
// Rotations multiply parent first; the other order would turn the child about the parent's axes.
Pose compose(Pose parent, Pose local) { return {parent.p + parent.q * local.p, parent.q * local.q}; }
// Undoes compose: composing the parent with the result gives world back. The parent's position is
// subtracted before the inverse rotation, the reverse of the order in compose.
Pose localUnder(Pose parent, Pose world) {
    Quat inv = parent.q.inverse();
    return {inv * (world.p - parent.p), inv * world.q};
}

const Row kCompositionRows[] = {
    {"ChildOfYawedParent",
     [] { return xyz(compose({{10, 0, 0}, yaw(90)}, {{0, 0, 1}, Quat::identity()}).p); }, nearAll(11, 0, 0)},
    {"ChildYawAddsToParentYaw",
     [] { return xyz(compose({{10, 0, 0}, yaw(90)}, {{0, 0, 1}, yaw(30)}).q.eulerAngles()); },
     readsAll(0, 120, 0)},
    {"ReparentKeepsWorldPlacement",
     [] {
         Pose holderA{{-7, 2, 3}, Quat::euler(10, -60, 5)}, holderB{{100, 0, 0}, yaw(45)};
         // The magnet goes into A's space, back to world, into B's space and back to world again.
         // It must end at (3, 4, 5) with yaw 30 although the two holders differ in position and
         // rotation.
         Pose magnet{{3, 4, 5}, yaw(30)};
         Pose underA = localUnder(holderA, magnet);
         Pose underB = localUnder(holderB, compose(holderA, underA));
         Pose world = compose(holderB, underB);
         std::vector<float> v = xyz(world.p);
         for (float a : xyz(world.q.eulerAngles())) v.push_back(a);
         return v;
     },
     {near(3), near(4), near(5), reads(0), reads(30), reads(0)}},
};
INSTANTIATE_TEST_SUITE_P(Composition, MathRows, ::testing::ValuesIn(kCompositionRows), rowName);

// Behaviours without a contract vector whose failure would be a real fault.
const Row kEdgeRows[] = {
    {"NormalizeTinyNegativeReadsZero", [] { return std::vector{normalizeAngle(-1e-6f)}; }, {exactly(0)}},
    {"NormalizeNegative", [] { return std::vector{normalizeAngle(-10)}; }, {exactly(350)}},
    {"NormalizeFullTurns", [] { return std::vector{normalizeAngle(720), normalizeAngle(-360)}; },
     {exactly(0), exactly(0)}},
    {"FmodKeepsDividendSign", [] { return std::vector{fmodf_keep(-370, 360), fmodf_keep(370, 360)}; },
     {exactly(-10), exactly(10)}},
    {"ReadingAtPitchUpGivesYawAll", [] { return xyz(Quat::euler(90, 30, 20).eulerAngles()); },
     readsAll(90, 10, 0)},
    {"ReadingAtPitchDownGivesYawAll", [] { return xyz(Quat::euler(-90, 30, 20).eulerAngles()); },
     readsAll(270, 50, 0)},
    // 0.01 degrees short of the pole is not the pole: folding the roll into
    // the yaw there would move the rotation by far more than 1e-4 degrees.
    // Yaw and roll are known only to float noise so close in.
    {"ReadingJustOffThePoleKeepsRoll", [] { return xyz(Quat::euler(89.99f, 30, 20).eulerAngles()); },
     {reads(89.99f, 2e-4f), reads(30, 1e-2f), reads(20, 1e-2f)}},
    {"EulerKeepsHalfAngleSign", [] { return xyzw(Quat::euler(350, 0, 0)); },
     {near(0.0871557f, 1e-6f), exactly(0), exactly(0), near(-0.9961947f, 1e-6f)}},
    {"CompositionKeepsSign", [] { return xyzw(Quat::axisAngle(Vec3::up(), 180) * Quat::axisAngle(Vec3::up(), 180)); },
     {near(0, 1e-6f), near(0, 1e-6f), near(0, 1e-6f), exactly(-1)}},
    {"LookStraightUpKeepsIdentityYaw", [] { return xyz(lookRotation({0, 3, 0}).eulerAngles()); },
     readsAll(270, 0, 0)},
    {"LookStraightDownKeepsIdentityYaw", [] { return xyz(lookRotation({0, -3, 0}).eulerAngles()); },
     readsAll(90, 0, 0)},
    {"LookAlongZeroIsIdentity", [] { return xyzw(lookRotation(Vec3::zero())); },
     {exactly(0), exactly(0), exactly(0), exactly(1)}},
    {"LookAtUnlevelledTargetPitchesUp", [] { return xyz(lookRotation({0, 100, 10}).eulerAngles()); },
     readsAll(360 - 84.2894f, 0, 0)},
    {"MatrixColumnsAreAxisImages",
     [] {
         // Indices are row, then column, and a column is the image of an axis. Yaw 90 sends Z to
         // +X, so m[0][2] is 1, and X to -Z, so m[2][0] is -1; Y stays. A transposed matrix would
         // swap the two signs.
         Mat3 m = Mat3::fromQuat(yaw(90));
         return std::vector{m.m[0][2], m.m[2][0], m.m[1][1]};
     },
     {near(1, 1e-6f), near(-1, 1e-6f), near(1, 1e-6f)}},
    {"NormalizeZeroVectorStaysZero", [] { return xyz(Vec3::zero().normalized()); }, nearAll(0, 0, 0, 0)},
    {"NormalizeTinyVector", [] { return xyz(Vec3{1e-30f, 0, 0}.normalized()); }, nearAll(1, 0, 0, 0)},
    {"DeltaAngleRange",
     [] { return std::vector{deltaAngle(350, 10), deltaAngle(10, 350), deltaAngle(0, -180), deltaAngle(0, 540)}; },
     {exactly(20), exactly(-20), exactly(180), exactly(180)}},
    {"MoveTowardsAngleShortWay",
     [] { return std::vector{moveTowardsAngle(350, 10, 5), moveTowardsAngle(350, 10, 25)}; },
     {exactly(355), exactly(10)}},
    {"RotateTowardsStepsThenArrives",
     [] {
         Vec3 a = rotateTowards(Quat::identity(), yaw(90), 30).eulerAngles();
         // The limit of 120 is more than the 90 left, so the turn has to stop at the goal instead
         // of passing it.
         Vec3 b = rotateTowards(Quat::identity(), yaw(90), 120).eulerAngles();
         return std::vector{a.y, b.y};
     },
     {reads(30), reads(90)}},
    {"AngleBetweenRotations",
     [] {
         Quat q = Quat::euler(20, 40, 60);
         // A quaternion and its negation are the same rotation, so the angle between them must be
         // 0, not 360. The 0.001 degree case next to it is one that an arc cosine in float would
         // lose, because the cosine rounds to 1.
         Quat neg{-q.x, -q.y, -q.z, -q.w};
         return std::vector{angle(Quat::identity(), yaw(90)), angle(q, neg),
                            angle(Quat::identity(), Quat::axisAngle(Vec3::right(), 0.001f))};
     },
     {near(90, 1e-4f), near(0, 1e-4f), near(0.001f, 1e-6f)}},
    {"InverseUndoesRotation", [] {
         Quat q = Quat::euler(20, 40, 60);
         return xyzw(q.inverse() * q);
     },
     {near(0, 1e-6f), near(0, 1e-6f), near(0, 1e-6f), near(1, 1e-6f)}},
    {"InverseLerp", [] { return std::vector{inverseLerp(2, 4, 3), inverseLerp(2, 4, 9), inverseLerp(2, 2, 3)}; },
     {exactly(0.5f), exactly(1), exactly(0)}},
    {"LerpVectorAndColourClamp",
     [] {
         Vec3 v = lerp(Vec3{0, 2, 4}, Vec3{4, 2, 0}, 0.25f);
         // A factor of 3 is clamped to 1, so the result is exactly the second colour, alpha
         // included.
         Color c = lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 3);
         return std::vector{v.x, v.y, v.z, c.r, c.g, c.b, c.a};
     },
     {exactly(1), exactly(2), exactly(3), exactly(1), exactly(0.5f), exactly(0.25f), exactly(1)}},
    {"SmoothDampAtGoalWithNoTimeStaysFinite",
     [] {
         float v = 3;
         // With a time step of 0 a speed worked out as distance over time would be 0 / 0. The call
         // must return the goal and set v, which it changes in place, to 0.
         float out = smoothDamp(5, 5, v, 0.3f, 100, 0);
         return std::vector{out, v};
     },
     {exactly(5), exactly(0)}},
    {"SmoothDampApproachesWithoutOvershoot",
     [] {
         float x = 0, v = 0, peak = 0;
         for (int i = 0; i < 200; ++i) {
             // v carries the speed from one call to the next, so it lives outside the loop. 200
             // steps of 0.02 s are 4 s, ample for a smoothing time of 0.3 s; peak catches an
             // overshoot that the final value would hide.
             x = smoothDamp(x, 10, v, 0.3f, 1000, 0.02f);
             peak = std::max(peak, x);
         }
         return std::vector{x, peak};
     },
     {near(10, 1e-3f), within(0, 10)}},
    {"SmoothDampRespectsMaxSpeed",
     [] {
         float v = 0;
         // At a top speed of 5, a step of 0.1 s may cover at most 0.5, however far away the goal
         // is.
         float out = smoothDamp(0, 1000, v, 1, 5, 0.1f);
         return std::vector{out};
     },
     {within(0, 0.5f + 1e-4f)}},
    {"InfiniteAngleGivesNaNNotGarbage",
     [] {
         Quat q = Quat::euler(INFINITY, 0, 0);
         // NaN fits no interval, so the test turns "is NaN" into 1 or 0 and expects 1.
         return std::vector{std::isnan(q.x) ? 1.f : 0.f, std::isnan(q.w) ? 1.f : 0.f};
     },
     {exactly(1), exactly(1)}},
    {"ScalarHelpers", [] { return std::vector{sign(0), sign(-2), float(clampInt(7, 0, 5)), clamp(-1, 0, 1)}; },
     {exactly(1), exactly(-1), exactly(5), exactly(0)}},
};
INSTANTIATE_TEST_SUITE_P(Edges, MathRows, ::testing::ValuesIn(kEdgeRows), rowName);

// Rotation gap in double, independent of the library's own angle().
double gapDegrees(Quat a, Quat b) {
    double an = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
    double bn = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
    double ax = a.x / an, ay = a.y / an, az = a.z / an, aw = a.w / an;
    double bx = b.x / bn, by = b.y / bn, bz = b.z / bn, bw = b.w / bn;
    // conj(a) * b
    double rx = aw * bx - ax * bw - ay * bz + az * by;
    // The products give the turn that leads from a to b. If both are the same rotation, rx, ry and
    // rz vanish and rw is 1 or -1.
    double ry = aw * by - ay * bw - az * bx + ax * bz;
    double rz = aw * bz - az * bw - ax * by + ay * bx;
    double rw = aw * bw + ax * bx + ay * by + az * bz;
    // atan2 stays accurate for tiny gaps, where an arc cosine near 1 loses digits, and fabs makes
    // q and -q count as equal. For a gap of 90 degrees both arguments are about 0.7071, which
    // gives 2 * 45.
    return 2 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * 180 / 3.14159265358979323846;
}

// A failed ASSERT leaves this helper but not the caller's loop, so later rotations are still
// checked and reported.
void expectReadingRoundTrips(Quat q) {
    Vec3 r = q.eulerAngles();
    for (float a : {r.x, r.y, r.z}) ASSERT_TRUE(a >= 0 && a < 360) << a;
    // Pitch reads in [0, 90] or [270, 360). Steeper input is folded with half turns of yaw and
    // roll: 120, 0, 0 reads as 60, 180, 180.
    ASSERT_FALSE(r.x > 90 && r.x < 270) << "pitch reading " << r.x;
    double gap = gapDegrees(q, Quat::euler(r));
    ASSERT_LT(gap, 1e-4) << "q = (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "), reading ("
                         << r.x << ", " << r.y << ", " << r.z << ")";
}

// The joint stops restore remembered readings, so a reading written back must
// give the same rotation, near the pole too.
TEST(EulerReading, WritingAReadingBackReproducesTheRotation) {
    // Crowded around both poles, where yaw and roll turn about the same axis and a reading is
    // hardest to split. 89.99999f and 90.00001f are the floats next to 90.
    const float pitches[] = {-180, -135, -91, -90.001f, -90, -89.9999f, -89.99f, -45, -10, 0, 10, 45,
                             89, 89.99f, 89.9999f, 89.99999f, 90, 90.00001f, 90.0001f, 90.01f, 100, 180,
                             269.99f, 270, 270.0001f, 350};
    for (float x : pitches)
        for (float y = -180; y <= 540; y += 37.5f)
            for (float z = -180; z <= 360; z += 45.5f) expectReadingRoundTrips(Quat::euler(x, y, z));

    // Arbitrary rotations, unnormalised and of either sign.
    uint32_t s = 12345;
    // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
    // failure can be repeated.
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits; the 24 that remain fit a float exactly. Dividing by 2^24 gives [0,
        // 1), stretched to [-1, 1).
        return float(s >> 8) / float(1 << 24) * 2 - 1;
    };
    // Braces evaluate the calls from left to right, so x, y, z and w take their numbers in a fixed
    // order.
    for (int i = 0; i < 20000; ++i) expectReadingRoundTrips(Quat{next(), next(), next(), next()});
}

}  // namespace
}  // namespace rk
