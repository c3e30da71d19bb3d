#include "app/autoplay_drive.h"

#include <algorithm>
#include <cmath>

#include "vehicles/vehicle_control.h"

namespace rk::app::autoplay {

namespace {

constexpr float kBrakeDecel = 2.5f;  // m/s² the speed plan assumes when slowing
constexpr float kLateralAccel = 3.0f;

Ground lerpGround(Ground a, Ground b, float t) { return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}; }

// A polyline with the machine's progress along it.
struct Path {
    std::vector<Ground> pts;  // pts[0] is where the drive began
    size_t seg = 0;           // pts[seg] -> pts[seg + 1]
    float t = 0;              // projection on the current segment, 0..1 (may pass 1 on the last)

    size_t last() const { return pts.size() - 1; }
    float segLength(size_t i) const { return groundDistance(pts[i], pts[i + 1]); }

    // Projection parameter of q on segment i (unclamped).
    float project(size_t i, Ground q) const {
        const float dx = pts[i + 1].x - pts[i].x, dz = pts[i + 1].z - pts[i].z;
        const float l2 = dx * dx + dz * dz;
        if (l2 < 1e-6f) return 1;
        return ((q.x - pts[i].x) * dx + (q.z - pts[i].z) * dz) / l2;
    }

    void advance(Ground q, float switchAhead) {
        for (;;) {
            t = project(seg, q);
            if (seg + 1 >= last()) return;
            const float remaining = (1 - t) * segLength(seg);
            if (t >= 1 || remaining < switchAhead) {
                ++seg;
                continue;
            }
            return;
        }
    }

    Ground pointAt() const { return lerpGround(pts[seg], pts[seg + 1], std::clamp(t, 0.0f, 1.0f)); }

    // The point `ahead` metres further along; past the end the last segment
    // goes on.
    Ground lookahead(float ahead) const {
        size_t i = seg;
        float along = std::clamp(t, 0.0f, 1.0f) * segLength(i);
        float left = ahead;
        while (true) {
            const float len = segLength(i);
            if (along + left <= len || i + 1 >= last()) {
                const float s = along + left;
                const float f = len > 1e-3f ? s / len : 1;
                return lerpGround(pts[i], pts[i + 1], f);
            }
            left -= len - along;
            along = 0;
            ++i;
        }
    }

    float remainingFrom(size_t i, float alongT) const {
        float d = (1 - std::clamp(alongT, 0.0f, 1.0f)) * segLength(i);
        for (size_t k = i + 1; k < last(); ++k) d += segLength(k);
        return d;
    }

    // Turn at waypoint k (0..180 degrees).
    float turnAt(size_t k) const {
        if (k == 0 || k >= last()) return 0;
        const float a = bearing(pts[k - 1], pts[k]);
        const float b = bearing(pts[k], pts[k + 1]);
        return std::fabs(angleDiff(b, a));
    }
};

// How fast the machine may go `d` metres before a point it must pass at `v`.
float approachSpeed(float v, float d) { return std::sqrt(v * v + 2 * kBrakeDecel * std::max(d, 0.0f)); }

// Throttle as the pedals give it, sent only when it changes.
class Pedals {
public:
    explicit Pedals(Pilot& p, float gas = 1) : p_(p), gas_(gas) {}
    void set(float throttle) {
        if (throttle > 0) throttle = gas_;
        if (throttle == last_) return;
        if (throttle > 0) {
            if (last_ < 0) p_.reverseOff();
            p_.gas(throttle);
        } else if (throttle < 0) {
            p_.reverse(throttle);
        } else if (last_ < 0) {
            p_.reverseOff();
        } else {
            p_.gasOff();
        }
        last_ = throttle;
    }
    float last() const { return last_; }

private:
    Pilot& p_;
    float gas_ = 1;
    float last_ = 1e9f;
};

}  // namespace

bool readPose(Pilot& p, Pose& pose) {
    GameObject* car = p.vehicle();
    if (!car) return false;
    pose.position = ground(car->position());
    pose.heading = headingOf(car);
    pose.rearAxle = pose.position;
    auto* vc = car->getComponent<VehicleControl>();
    if (!vc) return true;
    pose.maxSteerAngle = vc->carSetting.maxSteerAngle;
    pose.speedReading = vc->speed;
    if (vc->wheels.size() >= 4 && vc->wheels[0].collider && vc->wheels[2].collider) {
        auto at = [&](size_t i) { return ground(vc->wheels[i].collider->gameObject()->position()); };
        const Ground front = lerpGround(at(0), at(1), 0.5f);
        const Ground rear = lerpGround(at(2), at(3), 0.5f);
        pose.rearAxle = rear;
        pose.wheelbase = std::max(1.0f, groundDistance(front, rear));
    }
    return true;
}

float SpeedTracker::update(Pilot& p, const Pose& pose) {
    const double now = p.now();
    if (have_ && now > lastTime_) {
        const float dt = float(now - lastTime_);
        const float vx = (pose.position.x - last_.x) / dt, vz = (pose.position.z - last_.z) / dt;
        const float h = pose.heading * kDeg2Rad;
        forward_ = vx * std::sin(h) + vz * std::cos(h);
    } else if (!have_) {
        forward_ = 0;
    }
    have_ = true;
    last_ = pose.position;
    lastTime_ = now;
    return forward_;
}

// Steering command for the controller, which divides its wheels' angle by
// clamp(speed / maxSteerAngle, 1, maxSteerAngle) as the machine goes faster.
static float steerCommand(const Pose& pose, float wheelAngleDeg) {
    const float reduce = std::clamp(pose.speedReading / std::max(pose.maxSteerAngle, 1.0f), 1.0f,
                                    std::max(pose.maxSteerAngle, 1.0f));
    const float full = std::max(pose.maxSteerAngle, 1.0f) / reduce;
    return std::clamp(wheelAngleDeg / full, -1.0f, 1.0f);
}

// Backs up with the wheels turned one way, then pulls forward turned the
// other, until the machine faces within 30 degrees of `wanted`.
static Task turnTowards(Pilot& p, float wanted, SpeedTracker& speed) {
    Pedals pedals(p);
    Pose pose;
    for (int move = 0; move < 10; ++move) {
        if (!readPose(p, pose)) co_return;
        float alpha = angleDiff(wanted, pose.heading);
        if (std::fabs(alpha) < 30) break;
        const bool backwards = move % 2 == 0;
        // Stop first: the gearbox changes direction only at walking pace.
        for (int i = 0; i < 300 && std::fabs(speed.forward()) > 0.8f; ++i) {
            pedals.set(speed.forward() > 0 ? -1.0f : 1.0f);
            co_await p.frame();
            if (!readPose(p, pose)) co_return;
            speed.update(p, pose);
        }
        pedals.set(0);
        const Ground from = pose.position;
        const double end = p.now() + 7;
        while (p.now() < end) {
            if (!readPose(p, pose)) co_return;
            speed.update(p, pose);
            alpha = angleDiff(wanted, pose.heading);
            const float side = alpha >= 0 ? 1.0f : -1.0f;
            p.steer(backwards ? -side : side);
            const float moved = groundDistance(from, pose.position);
            if (std::fabs(alpha) < (backwards ? 60.0f : 20.0f) || moved > (backwards ? 7.0f : 9.0f)) break;
            if (backwards) pedals.set(speed.forward() < -3.5f ? 0.0f : -1.0f);
            else pedals.set(speed.forward() > 3.5f ? 0.0f : 1.0f);
            co_await p.frame();
        }
    }
    pedals.set(0);
    p.steer(0);
}

Task driveRoute(Pilot& p, std::vector<Ground> route, DriveOptions o) {
    Pose pose;
    while (!readPose(p, pose)) co_await p.frame();
    Path path;
    path.pts.push_back(pose.position);
    for (Ground g : route) path.pts.push_back(g);
    if (path.pts.size() < 2) co_return;

    SpeedTracker speed;
    speed.update(p, pose);
    Pedals pedals(p, o.gas);
    p.handbrake(false);
    double stuckSince = -1;
    float vRef = 0;

    for (;;) {
        co_await p.frame();
        if (!readPose(p, pose)) continue;
        const float v = speed.update(p, pose);
        const float vAbs = std::fabs(v);
        const float lookaheadDist = std::clamp(0.8f * vAbs + 4.0f, 5.0f, 14.0f);
        path.advance(pose.position, std::min(lookaheadDist * 0.5f, 4.0f));

        // Arrived?
        const Ground end = path.pts.back();
        const float toEnd = groundDistance(pose.position, end);
        const bool onLast = path.seg + 1 >= path.last();
        const float remaining = path.remainingFrom(path.seg, path.t);
        if (o.stop) {
            if (onLast && (remaining <= o.stopBefore + 0.4f || path.t >= 1)) break;
        } else if (toEnd <= o.arriveRadius || (onLast && path.t >= 1)) {
            break;
        }

        // Steering: pure pursuit towards the look-ahead point.
        const Ground aim = path.lookahead(lookaheadDist);
        const float alpha = angleDiff(bearing(pose.rearAxle, aim), pose.heading);
        if (std::fabs(alpha) > o.turnRoundAbove && (std::fabs(alpha) > 100 || vAbs < 1.5f)) {
            // The route doubles back: turn round on the spot.
            co_await turnTowards(p, bearing(path.pts[path.seg], path.pts[path.seg + 1]), speed);
            continue;
        }
        const float ld = std::max(groundDistance(pose.rearAxle, aim), 1.0f);
        const float wheel = std::atan2(2 * pose.wheelbase * std::sin(alpha * kDeg2Rad), ld) * kRad2Deg;
        p.steer(steerCommand(pose, wheel));

        // Speed: cruise, slower before corners, to a halt at the end.
        float target = o.cruise;
        float dist = (1 - std::clamp(path.t, 0.0f, 1.0f)) * path.segLength(path.seg);
        for (size_t k = path.seg + 1; k < path.last(); ++k) {
            const float turn = path.turnAt(k);
            float vc = o.cruise - (o.cruise - o.cornerSpeed) * std::min(turn / 90.0f, 1.0f);
            if (turn > 100) vc = 2.5f;
            target = std::min(target, approachSpeed(vc, dist));
            dist += path.segLength(k);
        }
        if (o.stop) target = std::min(target, approachSpeed(0.6f, remaining - o.stopBefore) - 0.6f);
        const float radius = pose.wheelbase / std::max(std::tan(std::fabs(wheel) * kDeg2Rad), 1e-3f);
        target = std::min(target, std::max(std::sqrt(kLateralAccel * radius), o.cornerSpeed * 0.6f));
        // Far off the line (setting out, or after a turn round): at walking
        // pace, where the tyres hold the tightest circle.
        if (std::fabs(alpha) > 50) target = std::min(target, 2.5f);
        target = std::max(target, 0.8f);
        if (o.maxAccel > 0) {
            // A reference speed that rises gently; the pedal follows it.
            vRef = std::max(std::min(target, std::max(vRef, v - 0.5f) + o.maxAccel * p.engine().stepLength), 0.8f);
            target = std::min(target, vRef);
        }

        const float gap = target - v;
        float throttle = 0;
        if (gap > 0.4f) throttle = 1;
        // The reverse pedal brakes hard; late keys overshoot the target a
        // little, and that is bled off by letting go of the gas instead.
        else if (gap < (p.keyboard() ? -3.0f : -1.5f) && v > 3) throttle = -1;
        pedals.set(throttle);

        // Stuck against something: back off a little and try again.
        if (throttle > 0 && vAbs < 0.3f) {
            if (stuckSince < 0) stuckSince = p.now();
            if (p.now() - stuckSince > 3) {
                const float s = alpha >= 0 ? -1.0f : 1.0f;
                pedals.set(0);
                co_await p.seconds(0.5f);
                pedals.set(-1);
                p.steer(s);
                co_await p.seconds(2.0f);
                pedals.set(0);
                p.steer(0);
                co_await p.seconds(0.5f);
                stuckSince = -1;
            }
        } else {
            stuckSince = -1;
        }
    }
    if (o.stop) {
        co_await stopMachine(p);
    }
}

Task stopMachine(Pilot& p) {
    Pose pose;
    SpeedTracker speed;
    Pedals pedals(p);
    p.steer(0);
    for (int i = 0; i < 400; ++i) {
        if (!readPose(p, pose)) co_return;
        const float v = speed.update(p, pose);
        if (i > 2 && std::fabs(v) < 0.15f) break;
        pedals.set(v > 2.5f ? -1.0f : 0.0f);
        p.handbrake(true);
        co_await p.frame();
    }
    pedals.set(0);
    p.handbrake(true);
}

}  // namespace rk::app::autoplay
