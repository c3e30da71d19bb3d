#include "app/autoplay_machines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/autoplay_drive.h"
#include "machines/crane_controls.h"
#include "platform/physics/physics.h"

namespace rk::app::autoplay {

namespace {

// A joint's local X reading as a signed pitch (-180, 180].
float pitchOf(const GameObject* o) {
    const float r = o->localEulerAngles().x;
    return r > 180 ? r - 360 : r;
}

bool isUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// ---- Excavator ---------------------------------------------------------------------

struct Excavator {
    GameObject* root = nullptr;
    GameObject* upper = nullptr;  // turns on H2
    GameObject* boom = nullptr;   // swings on V2
    GameObject* scoop = nullptr;  // the bucket's pick-up box
    GameObject* carried = nullptr;  // the rock shown in the bucket
    bool full() const { return carried && carried->activeInScene(); }
};

bool findExcavator(Pilot& p, Excavator& x) {
    x.root = p.vehicle();
    x.upper = Pilot::withComponent(x.root, "excavator_rotator");
    x.boom = Pilot::withComponent(x.root, "excavator_hand_rotator");
    x.scoop = Pilot::withComponent(x.root, "pickrocker");
    x.carried = p.reference(x.scoop, "pickrocker", "OBJ1");
    return x.upper && x.boom && x.scoop;
}

// The joints turn by value / 2 degrees a frame: a value of twice the gap
// closes it in one frame.
Task boomTo(Pilot& p, Excavator& x, float pitch, std::function<bool()> until = {}) {
    for (int i = 0; i < 600; ++i) {
        const float gap = pitch - pitchOf(x.boom);
        if (std::fabs(gap) < 0.05f || (until && until())) break;
        p.stick("V2", std::clamp(-gap * 2, -1.0f, 1.0f));
        co_await p.frame();
    }
    p.stick("V2", 0);
}

Task upperTo(Pilot& p, Excavator& x, float heading) {
    for (int i = 0; i < 1500; ++i) {
        const float gap = angleDiff(heading, headingOf(x.upper));
        if (std::fabs(gap) < 0.1f) break;
        p.stick("H2", std::clamp(gap * 2, -1.0f, 1.0f));
        co_await p.frame();
    }
    p.stick("H2", 0);
}

// The loose rock nearest (by turn) to where the upper part faces.
GameObject* nextRock(Pilot& p, const Excavator& x, const std::map<const GameObject*, int>& misses) {
    Scene* s = p.scene();
    if (!s) return nullptr;
    const Ground centre = ground(x.upper->position());
    const float facing = headingOf(x.upper);
    GameObject* best = nullptr;
    float bestTurn = 1e9f;
    for (GameObject* r : s->findAllWithTag("rock")) {
        if (!r->activeInScene() || isUnder(r, x.root)) continue;
        const float d = groundDistance(centre, ground(r->position()));
        if (d < 3.5f || d > 7.5f) continue;
        if (auto m = misses.find(r); m != misses.end() && m->second >= 3) continue;
        const float turn = std::fabs(angleDiff(bearing(centre, ground(r->position())), facing));
        if (turn < bestTurn) {
            bestTurn = turn;
            best = r;
        }
    }
    return best;
}

}  // namespace

Task excavatorLoad(Pilot& p, std::function<GameObject*()> dropAt) {
    std::map<const GameObject*, int> misses;
    Excavator x;
    for (;;) {
        if (!findExcavator(p, x)) {
            co_await p.frame();
            continue;
        }
        if (x.full()) {
            GameObject* box = dropAt();
            if (!box) {
                co_await p.frame();
                continue;
            }
            co_await boomTo(p, x, 0);
            co_await upperTo(p, x, bearing(ground(x.upper->position()), ground(box->position())));
            for (int i = 0; i < 25 && x.full(); ++i) co_await p.frame();
            if (x.full()) {
                // Not let go yet: dip the bucket into the box and lift it again.
                co_await boomTo(p, x, 6, [&] { return !x.full(); });
                co_await boomTo(p, x, -6, [&] { return !x.full(); });
            }
            continue;
        }
        GameObject* rock = nextRock(p, x, misses);
        if (!rock) {
            co_await p.frames(10);
            continue;
        }
        co_await boomTo(p, x, 0);
        co_await upperTo(p, x, bearing(ground(x.upper->position()), ground(rock->position())));
        co_await boomTo(p, x, 24, [&] { return x.full(); });
        if (!x.full()) ++misses[rock];
        co_await boomTo(p, x, 0);
    }
}

// ---- Crane -------------------------------------------------------------------------

namespace {

struct Crane {
    CraneRig* rig = nullptr;
    const char* slew = "H3";
    const char* line = "V3";
    const char* trolley = "V4";
    float lineMax = 2.43f;
    Ground pivot() const { return ground(rig->Arm->position()); }
    float yaw() const { return headingOf(rig->Arm); }
    float reach() const { return groundDistance(pivot(), ground(rig->Magnet->position())); }
    float scale() const { return rig->Cord->localScale().y; }
};

bool findCrane(Pilot& p, Crane& c) {
    GameObject* car = p.vehicle();
    if (!car) return false;
    if (auto* a = car->getComponent<CraneControll>()) {
        c = Crane{a, "H3", "V3", "V4", 2.43f};
    } else if (auto* b = car->getComponent<cranecontrols>()) {
        c = Crane{b, "H1", "V1", "V2", 2.0f};
    } else {
        return false;
    }
    return c.rig->Arm && c.rig->Cord && c.rig->Magnet && c.rig->hook;
}

// The line changes by value / 150 of scale a step (a positive value
// shortens it); the slew by value / 10 degrees; the hook by value / 100 m.
Task lineTo(Pilot& p, Crane& c, float scale, std::function<bool()> until = {}) {
    for (int i = 0; i < 800; ++i) {
        const float gap = scale - c.scale();
        if (std::fabs(gap) < 0.002f || (until && until())) break;
        p.stick(c.line, std::clamp(-gap * 150, -1.0f, 1.0f));
        co_await p.frame();
    }
    p.stick(c.line, 0);
}

// Slews and runs the hook at once until the magnet hangs over `target`.
Task craneOver(Pilot& p, Crane& c, Ground target) {
    for (int i = 0; i < 4000; ++i) {
        const float yawGap = angleDiff(bearing(c.pivot(), target), c.yaw());
        const float reachGap = std::clamp(groundDistance(c.pivot(), target), 1.0f, 9.2f) - c.reach();
        const bool yawDone = std::fabs(yawGap) < 0.05f, reachDone = std::fabs(reachGap) < 0.01f;
        if (yawDone && reachDone) break;
        p.stick(c.slew, yawDone ? 0.0f : std::clamp(yawGap * 10, -1.0f, 1.0f));
        p.stick(c.trolley, reachDone ? 0.0f : std::clamp(reachGap * 100, -1.0f, 1.0f));
        co_await p.frame();
    }
    p.stick(c.slew, 0);
    p.stick(c.trolley, 0);
}

constexpr float kCarryScale = 1.2f;

}  // namespace

Task craneCarry(Pilot& p, GameObject* cargo, Vec3 target, std::function<bool()> placed) {
    Crane c;
    while (!findCrane(p, c)) co_await p.frame();
    auto hanging = [&] { return isUnder(cargo, c.rig->Magnet); };
    char where[64];
    std::snprintf(where, sizeof where, " to (%.1f, %.1f)", target.x, target.z);
    p.note("crane: " + cargo->name() + where);
    if (!hanging()) {
        co_await lineTo(p, c, kCarryScale);
        co_await craneOver(p, c, ground(cargo->position()));
        co_await lineTo(p, c, c.lineMax, hanging);
        if (!hanging()) {
            p.note("crane: the magnet did not take " + cargo->name());
            co_await lineTo(p, c, kCarryScale);
            co_return;
        }
    }
    co_await lineTo(p, c, kCarryScale);
    co_await craneOver(p, c, ground(target));
    co_await lineTo(p, c, c.lineMax, placed);
    co_await p.frames(5);
    co_await lineTo(p, c, kCarryScale);
}

// ---- Dump truck --------------------------------------------------------------------

Task tipBed(Pilot& p, float holdSeconds, float creepMetres) {
    GameObject* bed = Pilot::withComponent(p.vehicle(), "dumper_unloader");
    if (!bed) co_return;
    // Up: towards a reading of 303 (57 degrees), where the stop holds it.
    // Creeping forward meanwhile lays the load out in a row behind the
    // truck; tipped on the spot, a rock can come to rest on top of another.
    Pose pose;
    SpeedTracker speed;
    const bool creep = creepMetres > 0 && readPose(p, pose);
    const Ground from = pose.position;
    if (creep) p.handbrake(false);
    for (int i = 0; i < 200 && pitchOf(bed) > -56.5f; ++i) {
        p.stick("V2", 1);
        if (creep && readPose(p, pose)) {
            const bool far = groundDistance(from, pose.position) >= creepMetres;
            if (!far && speed.update(p, pose) < 1.0f)
                p.gas();
            else
                p.gasOff();
        }
        co_await p.frame();
    }
    p.stick("V2", 0);
    if (creep) {
        p.gasOff();
        co_await stopMachine(p);
    }
    co_await p.seconds(holdSeconds);
    for (int i = 0; i < 200 && pitchOf(bed) < -0.6f; ++i) {
        p.stick("V2", -1);
        co_await p.frame();
    }
    p.stick("V2", 0);
}

// ---- Drill rig ---------------------------------------------------------------------

Task drill(Pilot& p) {
    auto on = p.buttonsFor("ena", "drill_activate");
    if (!on.empty()) p.press(on.front());
    co_await p.frames(2);
    for (;;) {
        p.stick("V2", -1);
        co_await p.frame();
    }
}

// ---- Helicopter --------------------------------------------------------------------

namespace {

struct Heli {
    GameObject* body = nullptr;
    Vec3 last;
    bool have = false;
    Vec3 velocity;
    void update(float dt) {
        const Vec3 now = body->position();
        if (have && dt > 0) velocity = (now - last) / dt;
        last = now;
        have = true;
    }
};

}  // namespace

Task fly(Pilot& p, std::vector<Vec3> gates, Vec3 pad) {
    Heli h;
    h.body = p.vehicle();
    if (!h.body) co_return;
    const float dt = p.engine().stepLength;
    h.update(dt);
    // The ground below, seen past the skids.
    const Vec3 at = h.body->position();
    RaycastHit below;
    const float groundY = raycast(at + Vec3{0, -1.2f, 0}, Vec3{0, -1, 0}, 200, &below) ? below.point.y : at.y - 1;
    // The helicopter is parked half a second after the level starts; a
    // lift-off before that would be undone.
    while (p.now() < 1.0) co_await p.frame();

    // Lift off on the engine stick (unless already flying).
    for (int i = 0; i < 600 && h.body->position().y < groundY + 4; ++i) {
        p.stick("V1", 1);
        co_await p.frame();
        h.update(dt);
    }
    p.stick("V1", 0);

    // Forward through the gates: the flight stick pushed up holds the
    // engine at cruise and drives the helicopter along its nose.
    for (const Vec3& g : gates) {
        while (h.body->position().z < g.z + 4) {
            p.stick("Vertical", 1);
            co_await p.frame();
            h.update(dt);
        }
    }

    // Brake short of the pad with the stick pulled back, then let go and
    // sink onto it.
    for (int i = 0; i < 6000; ++i) {
        const Vec3 at = h.body->position();
        const float ahead = pad.z - at.z;
        const float vz = h.velocity.z;
        const float brakeDist = vz > 0 ? vz * vz / (2 * 4.0f) : 0;
        if (ahead > brakeDist + 2) p.stick("Vertical", 1);
        else if (vz > 0.3f) p.stick("Vertical", -1);
        else if (vz < -0.3f && ahead < 0) p.stick("Vertical", 1);
        else p.stick("Vertical", 0);
        co_await p.frame();
        h.update(dt);
    }
}

}  // namespace rk::app::autoplay
