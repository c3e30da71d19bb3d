// The autopilot: its route driving on the test track, and whole career
// levels played from the main menu to the level-complete panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/autoplay_drive.h"
#include "app/autoplay_pilot.h"
#include "vehicles/vehicle_track_fixture.h"

namespace ap = rk::app::autoplay;

namespace {

// Runs a plan on the test track frame by frame until it ends or the game
// time runs out; returns whether it ended.
bool runPlan(rktest::TestTrack& t, ap::Pilot& p, ap::Task& task, double limit) {
    task.start();
    while (!task.done() && t.engine.timeSinceSceneLoad() < limit) {
        t.engine.runFrame(t.engine.stepLength);
        p.clock().resumeWaiting();
    }
    task.rethrowIfFailed();
    return task.done();
}

TEST(AutoplayDrive, FollowsARouteWithCornersAndATurnBackToAStop) {
    rktest::TestTrack t;
    ASSERT_NE(t.truck, nullptr);
    std::ostringstream log;
    ap::Pilot p(t.engine, log);
    // East round the hill's corner, south, west, then back east: the last
    // leg lies behind the truck, so it has to turn in several moves.
    std::vector<ap::Ground> route{{0, 15}, {15, 35}, {60, 35}, {60, -30}, {5, -30}, {75, -30}};
    ap::DriveOptions o;
    o.stop = true;
    ap::Task task = ap::driveRoute(p, route, o);
    ASSERT_TRUE(runPlan(t, p, task, 150)) << "route not finished; truck at " << t.body()->position().x << ", "
                                          << t.body()->position().z;
    const rk::Vec3 end = t.body()->position();
    EXPECT_NEAR(end.x, 75, 3);
    EXPECT_NEAR(end.z, -30, 3);
    EXPECT_LT(t.rigidBody()->velocity().length(), 0.5f);
    EXPECT_LT(std::fabs(ap::angleDiff(ap::headingOf(t.body()), 90)), 20) << "faces east at the end";
}

}  // namespace
