// Driving a wheeled machine along a route with the panel's pedals and
// steering: pure pursuit on the rear axle for the steering, a speed target
// that slows for corners and for a stop at the end, the reverse pedal as the
// brake, a turn in several moves when the route doubles back, and a short
// back-off when the machine is stuck.
#pragma once

#include <vector>

#include "app/autoplay_pilot.h"
#include "app/autoplay_task.h"

namespace rk::app::autoplay {

struct DriveOptions {
    float cruise = 14;          // m/s on the straight
    float cornerSpeed = 6;      // m/s through a right-angle turn
    float arriveRadius = 2.5f;  // the route ends within this of its last point
    bool stop = false;          // come to a standstill at the end
    float stopBefore = 0;       // with stop: halt this far short of the end
    float gas = 1;              // how far the pedal goes down (lower: a lower top speed)
    float maxAccel = 0;         // m/s²; 0: as hard as the machine pulls (loose loads want it gentle)
    float turnRoundAbove = 100; // turn on the spot when the route lies this many degrees off the nose
};

// The driven machine's pose, read from the scene every frame.
struct Pose {
    Ground position;   // the root object
    Ground rearAxle;   // midpoint of the back wheels (the root without them)
    float heading = 0; // compass degrees
    float wheelbase = 4;
    float maxSteerAngle = 25;  // of the front wheels, at a standstill
    float speedReading = 0;    // the controller's own speed (m/s x 2.7)
};
bool readPose(Pilot& p, Pose& pose);

// Tracks the machine's ground speed from its position frame to frame.
class SpeedTracker {
public:
    // Forward speed along the heading, m/s (negative when reversing).
    float update(Pilot& p, const Pose& pose);
    float forward() const { return forward_; }

private:
    bool have_ = false;
    Ground last_;
    double lastTime_ = 0;
    float forward_ = 0;
};

// Drives through the points in order and returns once within
// `arriveRadius` of the last one (stopped there when `stop`).
Task driveRoute(Pilot& p, std::vector<Ground> route, DriveOptions options = {});
// Brakes to a standstill and holds the handbrake.
Task stopMachine(Pilot& p);

}  // namespace rk::app::autoplay
