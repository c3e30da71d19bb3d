// How the tipper truck handles on the shipped site, driven as a person at a
// keyboard drives it: keys through the game's bindings (W, S, A, D on the
// pedals and the ramped steering wheel), read 0.2 s late, each key changed
// at most every 0.15 s. Level 1's start: the truck on the main road (asphalt,
// x −7..7) heading north; the north road crosses it at z 80 (z 73..87).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "app/game_controls.h"
#include "cargo/droprockcount.h"
#include "platform/window/control_bindings.h"
#include "support/shipped_level.h"
#include "vehicles/vehicle_control.h"

namespace {

using rk::Vec3;

constexpr float kReaction = 0.2f, kHold = 0.15f, kStep = 0.02f;

// A level's truck (level 1's unless named), and a person's hands and eyes on it.
class Driver {
public:
    explicit Driver(int level = 1) : L(level) {
        L.engine.addSystem(&bindings);
        body = L.at("Machines/Truck");
        vc = body ? body->getComponent<VehicleControl>() : nullptr;
        rb = body ? body->getComponent<rk::RigidBody>() : nullptr;
    }
    ~Driver() {
        for (const char* k : {"W", "S", "A", "D", "I"}) key(k, false);
        L.engine.removeSystem(&bindings);
    }
    bool ready() const { return vc && rb && vc->wheels.size() == 4; }

    // One physics step; what the driver sees is kept for kReaction.
    void step() {
        L.frames(1);
        now += kStep;
        seen.push_back({body->position(), rb->velocity().length(), heading()});
        while (seen.size() > size_t(kReaction / kStep + 0.5f)) seen.pop_front();
    }
    void seconds(float s) {
        for (int i = 0; i < int(s / kStep + 0.5f); ++i) step();
    }
    struct Sight {
        Vec3 position;
        float speed = 0, heading = 0;
    };
    const Sight& sees() const { return seen.front(); }

    // The gas or the brake (S) held or let go, as the hold rule allows.
    void pedal(int want) { change(pedal_, want, "W", "S"); }
    // D (+1) or A (−1) held, or neither.
    void steerKey(int want) { change(steer_, want, "D", "A"); }

    float speed() const { return rb->velocity().length(); }
    float yawRate() const { return rb->angularVelocity().y * 57.29578f; }  // degrees a second, + turning right
    // Degrees, −180..180, 0 north (+z), −90 west.
    float heading() const {
        float h = body->eulerAngles().y;
        return h > 180 ? h - 360 : h;
    }

    rktest::Level L;
    rk::ControlBindings bindings{L.engine, rk::app::gameControlBindings()};
    rk::GameObject* body = nullptr;
    VehicleControl* vc = nullptr;
    rk::RigidBody* rb = nullptr;
    double now = 0;

    // Any other key (the tipping one) held or let go.
    void key(const char* k, bool down) {
        if (down == L.engine.input.keyHeld(k)) return;
        if (down)
            L.engine.input.keyDown(k);
        else
            L.engine.input.keyUp(k);
    }

private:
    struct Keys {
        int state = 0;
        double since = -1;
    };
    void change(Keys& c, int want, const char* plus, const char* minus) {
        if (want == c.state || now - c.since < kHold) return;
        key(plus, want > 0);
        key(minus, want < 0);
        c.state = want;
        c.since = now;
    }
    std::deque<Sight> seen{Sight{}};
    Keys pedal_, steer_;
};

// Holds about `v` m/s with W on and off, as a person keeps a speed.
void keepSpeed(Driver& d, float v) { d.pedal(d.sees().speed < v ? 1 : 0); }

// Cruising on the asphalt, the tyres roll: they neither slide sideways nor
// spin or lock, whether the gas is held at the truck's top speed or worked
// on and off to keep a town speed.
TEST(TruckHandling, RollsWithoutSlipOnAsphaltAtASteadySpeed) {
    for (float cruise : {8.0f, 12.0f, 0.0f}) {  // 0: the gas held
        SCOPED_TRACE(cruise == 0 ? "gas held" : "kept near " + std::to_string(int(cruise)) + " m/s");
        Driver d;
        ASSERT_TRUE(d.ready());
        // From the south end of the main road: the straight up to the first
        // checkpoint is long enough for any of these speeds.
        const Vec3 at = d.body->position();
        d.L.put(d.body, {at.x, at.y, -70}, 0);
        d.L.frames(25);
        auto drive = [&] { cruise == 0 ? d.pedal(1) : keepSpeed(d, cruise); };
        for (int i = 0; i < 250; ++i) drive(), d.step();  // up to speed
        float side = 0, forward = 0, lo = 1e9f, hi = 0;
        int onStreet = 0, contacts = 0;
        for (int i = 0; i < 100; ++i) {  // two seconds, still on the straight
            drive();
            d.step();
            lo = std::min(lo, d.speed());
            hi = std::max(hi, d.speed());
            for (auto& w : d.vc->wheels) {
                rk::WheelHit h;
                if (!w.collider->getGroundHit(h)) continue;
                ++contacts;
                onStreet += h.collider && h.collider->gameObject()->tag() == "street";
                side = std::max(side, std::fabs(h.sidewaysSlip));
                forward = std::max(forward, std::fabs(h.forwardSlip));
            }
        }
        ASSERT_LT(d.body->position().z, 45) << "ran into the first checkpoint";
        EXPECT_EQ(onStreet, 400) << "every wheel on the asphalt all the time (" << contacts << " contacts)";
        if (cruise > 0) EXPECT_LT(hi - lo, 3.0f) << "a steady speed";
        EXPECT_GT(lo, 6.0f);
        EXPECT_LT(side, 0.02f) << "sideways slip";
        EXPECT_LT(forward, 0.1f) << "forward slip (spinning or locked wheels)";
    }
}

// A second of D at speed, then the key let go: the truck stops turning
// within about half a second, and turns on little after the release.
TEST(TruckHandling, StopsTurningWithinHalfASecondOfTheKeysRelease) {
    for (float v : {6.0f, 10.0f, 14.0f}) {
        SCOPED_TRACE("at " + std::to_string(int(v)) + " m/s");
        Driver d;
        ASSERT_TRUE(d.ready());
        for (int i = 0; i < 400 && d.speed() < v; ++i) d.pedal(1), d.step();
        d.steerKey(1);
        for (int i = 0; i < 50; ++i) keepSpeed(d, v), d.step();
        const float turning = d.yawRate(), released = d.heading();
        ASSERT_GT(turning, 10) << "turning right under D";
        d.steerKey(0);
        for (int i = 0; i < 25; ++i) keepSpeed(d, v), d.step();
        EXPECT_LT(std::fabs(d.yawRate()), 0.1f * turning) << "still turning half a second after the release";
        // The keys' wheel takes 0.2 s back to the middle; the turn after the
        // release should be no more than that ramp's share.
        EXPECT_LT(d.heading() - released, 0.15f * turning) << "degrees turned after the release";
    }
}

// From the start, the gas held through the first checkpoint, braked to a
// corner speed before the crossing, then a left turn onto the north road:
// A from the moment the truck reaches the crossing's near edge, held until
// it heads west, then kept in the road. At each speed a person would take
// the junction at, the truck stays on the asphalt of the two roads.
TEST(TruckHandling, AKeyboardDriverTakesTheRightAngledJunction) {
    for (float corner : {6.0f, 8.0f, 10.0f}) {
        SCOPED_TRACE("at " + std::to_string(int(corner)) + " m/s");
        Driver d;
        ASSERT_TRUE(d.ready());
        bool turning = false;
        float off = 0;  // furthest the truck's middle got outside the two roads' asphalt
        Vec3 worst;
        for (int i = 0; i < 1000 && d.body->position().x > -45; ++i) {
            const Driver::Sight& s = d.sees();
            if (s.position.z > 72) turning = true;
            if (!turning) {
                d.pedal(s.position.z < 60 ? 1 : s.speed > corner + 0.5f ? -1 : 1);
            } else {
                // Heading west, leaning back towards the road's middle.
                const float wanted = -90 - std::clamp((s.position.z - 80) * 4, -30.0f, 30.0f);
                const float err = wanted - s.heading;
                d.steerKey(err < -6 ? -1 : err > 6 ? 1 : 0);
                keepSpeed(d, corner);
            }
            d.step();
            const Vec3 q = d.body->position();
            const float out = q.z < 73 ? std::fabs(q.x) - 7 : q.x < -7 ? std::fabs(q.z - 80) - 7 : std::max(q.z - 87, 0.0f);
            if (out > off) off = out, worst = q;
        }
        const Vec3 end = d.body->position();
        EXPECT_LT(end.x, -40) << "got along the north road";
        EXPECT_NEAR(end.z, 80, 4);
        EXPECT_NEAR(d.heading(), -90, 15);
        EXPECT_LE(off, 0.0f) << "left the asphalt at (" << worst.x << ", " << worst.z << ")";
    }
}

}  // namespace

// Levels 2 and 10: the three rocks the excavator loads put on the truck's
// bed and the truck handed over, as the loading does.
void loadTheRocks(Driver& d) {
    for (const char* r : {"Machines/Truck/Rock1", "Machines/Truck/Rock2", "Machines/Truck/Rock3"})
        if (rk::GameObject* o = d.L.at(r)) o->setActive(true);
    d.L.at("Props/ParkedTruck")->setActive(false);
    d.L.stage(3);
    d.vc = d.body->getComponent<VehicleControl>();
    d.rb = d.body->getComponent<rk::RigidBody>();
}

// The loaded truck from where it starts its run east to where it must stop,
// the gas held until the driver sees the first bar painted across the road,
// then let go. At top speed the truck coasts some 65-80 m; the bars must
// begin far enough out that it comes to rest before the posts at the far
// edge, and close enough that it gets there: in level 5 onto the pour pit,
// in levels 2 and 10 with its bed over the dump pad (the rocks slide out 3-5 m
// behind its middle, so it must stop in the pad's eastern half). By hand it
// ran past both every time before the bars.
TEST(TruckHandling, LettingGoAtTheFirstBarStopsShortOfThePourPitsFarEdge) {
    struct Stop {
        int level;
        const char* group;  // where the bars and posts hang
        const char* firstBar;
        float atLeast;  // metres past the first bar it must get
        bool rocks;     // loaded by the excavator
    };
    const Stop stops[] = {{5, "Objectives/O0/EaseOff/", "Bar90", 40, false},
                          {2, "Objectives/O2/EaseOff/", "Bar87", 86, true},
                          {10, "Objectives/O2/EaseOff/", "Bar87", 86, true}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE("level " + std::to_string(stop.level));
        Driver d(stop.level);
        if (stop.rocks) loadTheRocks(d);
        ASSERT_TRUE(d.ready());
        rk::GameObject* bar = d.L.at(std::string(stop.group) + stop.firstBar);
        rk::GameObject* post = d.L.at(std::string(stop.group) + "PostN");
        ASSERT_TRUE(bar && post);
        ASSERT_TRUE(bar->activeInScene() && post->activeInScene()) << "shown while the driver hauls";
        const float barX = bar->position().x, farEdge = post->position().x;
        float atRelease = 0;
        for (int i = 0; i < 1500 && atRelease == 0; ++i) {
            d.pedal(1);
            d.step();
            if (d.sees().position.x >= barX) atRelease = d.sees().speed;
        }
        ASSERT_GT(atRelease, 0) << "never reached the first bar";
        EXPECT_GT(atRelease, 18.0f) << "the gas held from the start brings the truck near its top speed by the bar";
        for (int i = 0; i < 1500 && !(i > 50 && d.speed() < 0.05f); ++i) d.pedal(0), d.step();
        EXPECT_LT(d.speed(), 0.05f) << "at rest";
        EXPECT_LT(d.body->position().x, farEdge) << "came to rest past the far edge";
        EXPECT_GT(d.body->position().x, barX + stop.atLeast) << "the bars begin so far out that the driver is left short";
        if (stop.rocks) {  // tipped where it stands, the rocks land on the pad
            d.key("I", true);
            d.seconds(3);
            d.key("I", false);
            d.seconds(3);
            // A rock that bounces lands twice: where each one lies is what counts.
            const Vec3 c = d.L.at("Props/DumpPad")->position();
            for (const char* name : {"Machines/Truck/Rock1", "Machines/Truck/Rock2", "Machines/Truck/Rock3"}) {
                const Vec3 r = d.L.at(name)->position();
                EXPECT_TRUE(std::fabs(r.x - c.x) < 8 && std::fabs(r.z - c.z) < 8)
                    << name << " at (" << r.x << ", " << r.z << ") off the pad, the truck at rest "
                    << d.body->position().x - barX << " m past the first bar";
            }
            EXPECT_GE(d.L.at("Props/DumpPad")->getComponent<droprockcount>()->counted(), 3);
        }
    }
}

// A truck that runs wide leaves the asphalt at an angle: here 30 degrees off
// the road at a cruising speed, on the roads level 2 hauls along (the north
// road, east) and level 8 races along (the south road, west), to either side.
// The driver notices once the truck's middle is 3 m past the asphalt's edge
// (its outer wheels some 4 m onto the grass) and steers back, 0.2 s late and
// by keys. Beside the road the ground must let the truck come back: a level
// verge, not a bank it climbs and leans on (before the verge it rose 2-6 m
// up the hillside and leaned 43-58 degrees, near rolling over).
TEST(TruckHandling, AKeyboardDriverWhoRunsOntoTheGrassSteersBackFromTheVerge) {
    struct Road {
        const char* name;
        Vec3 start;
        float yaw;  // the road's direction, degrees, 0 north
    };
    const Road roads[] = {{"north road, east", {5, 11.1f, 80}, 90}, {"south road, west", {-5, 11.1f, -80}, -90}};
    for (const Road& road : roads)
        for (int side : {-1, 1})  // off to the left, to the right
            for (float v : {10.0f, 14.0f}) {
                SCOPED_TRACE(std::string(road.name) + (side < 0 ? ", off to the left" : ", off to the right") +
                             " at " + std::to_string(int(v)) + " m/s");
                Driver d;
                ASSERT_TRUE(d.ready());
                const float r = road.yaw * 0.01745329f;
                // Metres along the road and to the side the truck ran off to.
                auto along = [&](Vec3 p) { return (p.x - road.start.x) * std::sin(r) + (p.z - road.start.z) * std::cos(r); };
                auto out = [&](Vec3 p) { return side * ((p.x - road.start.x) * std::cos(r) - (p.z - road.start.z) * std::sin(r)); };
                auto turnedOut = [&](float heading) {
                    float a = heading - road.yaw;
                    a = a > 180 ? a - 360 : a < -180 ? a + 360 : a;
                    return side * a;
                };
                d.L.put(d.body, road.start, road.yaw);
                d.L.frames(25);
                const float level = d.body->position().y;
                enum { UpToSpeed, RunningOff, SteeringBack } phase = UpToSpeed;
                float noticedAt = 0, backAt = -1, rise = 0, lean = 0, furthest = 0, afterwards = 0;
                for (int i = 0; i < 1500; ++i) {
                    const Driver::Sight& s = d.sees();
                    const float o = out(s.position);
                    if (phase == UpToSpeed && s.speed > v - 0.5f) phase = RunningOff;
                    if (phase == RunningOff && o > 10) phase = SteeringBack, noticedAt = along(s.position);
                    // The heading the driver wants, turned out from the road (degrees).
                    const float wanted = phase == RunningOff ? 30 : std::clamp(-o * 4, -25.0f, 25.0f);
                    const float err = (wanted - turnedOut(s.heading)) * side;
                    d.steerKey(err < -4 ? -1 : err > 4 ? 1 : 0);
                    keepSpeed(d, v);
                    d.step();
                    if (phase != SteeringBack) continue;
                    const Vec3 q = d.body->position();
                    rise = std::max(rise, q.y - level);
                    lean = std::max(lean, std::acos(std::clamp(d.body->up().y, -1.0f, 1.0f)) * 57.29578f);
                    furthest = std::max(furthest, out(q));
                    if (backAt < 0 && std::fabs(out(q)) < 5.5f) backAt = along(q) - noticedAt;
                    if (backAt >= 0) afterwards = std::max(afterwards, std::fabs(out(q)));
                    if (backAt >= 0 && along(q) - noticedAt > backAt + 20) break;
                }
                ASSERT_EQ(phase, SteeringBack) << "never ran off the road";
                EXPECT_GE(backAt, 0) << "never got back onto the asphalt";
                EXPECT_LT(backAt, 50) << "metres along the road before all four wheels were back on the asphalt";
                EXPECT_LT(rise, 1.0f) << "climbed the bank beside the road (" << furthest << " m from its middle)";
                // On level ground the same driving leans the truck about 3 degrees.
                EXPECT_LT(lean, 15.0f) << "degrees the truck leaned on the grass";
                EXPECT_LT(afterwards, 7.0f) << "ran off again in the 20 m after getting back";
            }
}

// Level 8's racer who has run onto the verge (3 m past the asphalt, where
// the level ground beside the road lies) and drives on along the road past
// the next checkpoint's beam passes the checkpoint: each box spans the road
// and its verges. (The boxes spanned the asphalt only: a truck on the verge
// or the gravel pit's pad went by the beam and the clock ran on.) So does
// one who slows for the T junction and turns right into the gravel road a
// little early, cutting the corner (the first box covered the crossing only,
// and twice by hand the truck went round its corner).
TEST(TruckHandling, ARacerOnTheVergeBesideLevel8sCheckpointsPassesThem) {
    struct Leg {
        const char* name;
        int stage;        // the stage whose checkpoint lies ahead
        Vec3 start;       // on the verge, 25-30 m before the checkpoint
        float yaw;        // along the road
        const char* next;  // shown once the checkpoint is passed
        float speed = 10;  // m/s
        float turnAfter = -1, turnTo = 0;  // after this many metres, steer for this heading
    };
    const Leg legs[] = {
        {"right into the gravel road, cutting the corner", 0, {0, 11.1f, -54}, 180, "/Levels/L8/Objectives/O8", 5, 3, -90},
        {"right into the gravel road, at the road's edge", 0, {0, 11.1f, -54}, 180, "/Levels/L8/Objectives/O8", 5, 12,
         -90},
        {"west to the gravel pit, south verge", 10, {-50, 11.1f, -90}, -90, "/Levels/L8/Objectives/O2"},
        {"west to the gravel pit, north verge", 10, {-50, 11.1f, -70}, -90, "/Levels/L8/Objectives/O2"},
        {"north up the main road, east verge", 3, {10, 11.1f, -68}, 0, "/Levels/L8/Objectives/O4"},
        {"north up the main road, west verge", 3, {-10, 11.1f, -68}, 0, "/Levels/L8/Objectives/O4"},
        {"east to the finish, south verge", 5, {50, 11.1f, -10}, 90, "/UI/LevelComplete"},
        {"east to the finish, north verge", 5, {50, 11.1f, 10}, 90, "/UI/LevelComplete"},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        Driver d(8);
        ASSERT_TRUE(d.ready());
        if (leg.stage) d.L.stage(leg.stage);
        d.L.put(d.body, leg.start, leg.yaw);
        d.L.frames(25);
        rk::GameObject* next = d.L.find(leg.next);
        ASSERT_NE(next, nullptr);
        ASSERT_FALSE(next->activeInScene());
        bool passed = false;
        for (int i = 0; i < 400 && !passed; ++i) {  // 8 s: well past the box
            const Vec3 p = d.sees().position;
            const float driven = std::hypot(p.x - leg.start.x, p.z - leg.start.z);
            const float want = leg.turnAfter >= 0 && driven > leg.turnAfter ? leg.turnTo : leg.yaw;
            float err = d.sees().heading - want;
            err = err > 180 ? err - 360 : err < -180 ? err + 360 : err;
            d.steerKey(err > 3 ? -1 : err < -3 ? 1 : 0);
            keepSpeed(d, leg.speed);
            d.step();
            passed = next->activeInScene();
        }
        EXPECT_TRUE(passed) << "went by the checkpoint, now at " << d.body->position().x << ", "
                            << d.body->position().z;
    }
}

// Level 2's loaded truck with three rocks loose on the open-backed bed at
// the quarry, turned to head north across the road (it is now loaded facing
// east along it; a driver may still have to turn it), the road east to the
// dump point to its right. A keyboard driver pulls away at full lock
// with the gas held (D and W, or W and D a second later), straightens up
// heading east and keeps the gas down to the truck's top speed. The rocks
// stay on board: before the tailgate, and before a rock riding in the bed
// was swept relative to what it touched, one slid out over the back in
// every one of these.
TEST(TruckHandling, TheLoadStaysOnBoardWhenAKeyboardDriverPullsAwayAtFullLock) {
    for (float steerFrom : {0.0f, 1.0f}) {
        SCOPED_TRACE("D from " + std::to_string(steerFrom) + " s");
        Driver d(2);
        rk::GameObject* rocks[3] = {d.L.at("Machines/Truck/Rock1"), d.L.at("Machines/Truck/Rock2"),
                                    d.L.at("Machines/Truck/Rock3")};
        ASSERT_TRUE(rocks[0] && rocks[1] && rocks[2]);
        const Vec3 at = d.body->position();
        d.L.put(d.body, {at.x - 1.0f, at.y, at.z + 1.0f}, 0);
        loadTheRocks(d);
        ASSERT_TRUE(d.ready());
        d.seconds(1);
        auto onBoard = [&] {
            int n = 0;
            for (auto* r : rocks) {
                const Vec3 l = d.body->inverseTransformPoint(r->position());
                n += std::fabs(l.x) < 1.1f && l.z > -3.0f && l.z < 1.0f && l.y > 0.3f;
            }
            return n;
        };
        ASSERT_EQ(onBoard(), 3);
        float top = 0;
        for (int i = 0; i < 400; ++i) {
            const float t = i * kStep;
            d.pedal(1);
            d.steerKey(t >= steerFrom && d.sees().heading < 80 ? 1 : 0);
            d.step();
            top = std::max(top, d.speed());
        }
        EXPECT_GT(top, 20.0f) << "the gas held to near the top speed";
        EXPECT_NEAR(d.heading(), 90, 20) << "heading east";
        EXPECT_EQ(onBoard(), 3) << "rocks still on the bed";
    }
}

// Level 8: a right turn from rest at the south road's T junction runs
// 10-15 m wide, onto the grass south of the road where the verge meets the
// hill's own rise (20-35 degrees). The driver has stopped there with the nose
// uphill and pulls away with the gas and A held for 3 s. The truck climbs on
// and turns: before its low first gear it pulled only about half its weight
// from rest and covered about 3 m here (as on a 20-degree box ramp: the
// ground's triangles were not the cause, the pull was).
TEST(TruckHandling, FromRestOnTheRiseSouthOfTheSouthRoadTheGasPullsTheTruckUphill) {
    struct Spot {
        float x, z;
    };
    for (Spot at : {Spot{-40, -101}, Spot{-10, -102}}) {
        SCOPED_TRACE("at x " + std::to_string(int(at.x)) + ", z " + std::to_string(int(at.z)));
        Driver d(8);
        ASSERT_TRUE(d.ready());
        auto ground = [](float x, float z) {
            rk::RaycastHit h;
            return rk::raycast({x, 200, z}, {0, -1, 0}, 400, &h) ? h.point.y : -1000.0f;
        };
        // Heading south, uphill, pitched as the ground under the axles is.
        const float pitch = std::atan2(ground(at.x, at.z - 2.5f) - ground(at.x, at.z + 2.5f), 5.0f);
        ASSERT_GT(pitch * 57.29578f, 15) << "rising ground";
        d.L.put(d.body, {at.x, ground(at.x, at.z) + 1.2f / std::cos(pitch), at.z}, 180);
        d.body->setEulerAngles({-pitch * 57.29578f, 180, 0});
        d.seconds(0.5f);
        const Vec3 start = d.body->position();
        const float heading = d.heading();
        for (int i = 0; i < 150; ++i) d.pedal(1), d.steerKey(-1), d.step();
        const Vec3 end = d.body->position();
        float turned = d.heading() - heading;
        turned = turned > 180 ? turned - 360 : turned < -180 ? turned + 360 : turned;
        // Before: 2.8-3.4 m and 22 degrees; now 6-7 m and 40-47 degrees.
        EXPECT_GT(end.y - start.y, 0.5f) << "metres climbed (not rolled back)";
        EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 5.0f) << "metres covered in 3 s";
        EXPECT_LT(turned, -30) << "degrees turned left";
    }
}
