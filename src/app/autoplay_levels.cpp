#include "app/autoplay_levels.h"

#include "app/autoplay_drive.h"

namespace rk::app::autoplay {

namespace {

using Route = std::vector<Ground>;

// The shown checkpoint nearest to where the level's design puts it (its
// trigger may sit a little off the drawn point).
Ground checkpointNear(Pilot& p, Ground designed) {
    Ground best = designed;
    float bestDist = 25;
    for (GameObject* o : p.allWith("destination_reached")) {
        const Ground g = ground(o->position());
        const float d = groundDistance(g, designed);
        if (d < bestDist) {
            bestDist = d;
            best = g;
        }
    }
    return best;
}

// Drives through the route to the checkpoint and a little past it, so that
// the machine's body surely enters the trigger.
Task driveThrough(Pilot& p, Route via, Ground designed, DriveOptions o = {}) {
    const Ground cp = checkpointNear(p, designed);
    Ground from = via.empty() ? ground(p.vehicle()->position()) : via.back();
    via.push_back(cp);
    const float d = std::max(groundDistance(from, cp), 1.0f);
    via.push_back({cp.x + (cp.x - from.x) / d * 6, cp.z + (cp.z - from.z) / d * 6});
    o.stop = true;
    co_await driveRoute(p, via, o);
    // Still here: the stage did not move on; hold still and wait.
    for (;;) co_await p.frame();
}

// Nothing to do in this phase but wait for the level to move on.
Task idle(Pilot& p) {
    for (;;) co_await p.frame();
}

// ---- Level 1: three checkpoints in the dump truck ------------------------------

Task level1(Pilot& p, int stage) {
    switch (stage) {
        case 0: return driveThrough(p, {}, {0, 60});
        case 2: return driveThrough(p, {{0, 80}}, {-60, 80});
        case 3: return driveThrough(p, {}, {-95, 80});
        default: return idle(p);
    }
}

}  // namespace

bool hasLevelPlan(int level) { return level == 1; }

Task levelPhase(Pilot& p, int level, int stage) {
    switch (level) {
        case 1: return level1(p, stage);
        default: break;
    }
    return Task{};
}

}  // namespace rk::app::autoplay
