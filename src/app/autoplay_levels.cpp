#include "app/autoplay_levels.h"

#include <algorithm>
#include <string>

#include "app/autoplay_drive.h"
#include "app/autoplay_machines.h"

namespace rk::app::autoplay {

namespace {

using Route = std::vector<Ground>;

// Every place a plan heads for is read from the scene by its object path, so
// the plans follow the content; a path the scene lacks ends the run naming it.
// Only the routes between places are written here.
std::string levelPath(int level, const std::string& rest) { return "/Levels/L" + std::to_string(level) + "/" + rest; }

Vec3 placeOf(Pilot& p, const std::string& path) { return p.need(path)->position(); }

// Nothing to do in this phase but wait for the level to move on.
Task idle(Pilot& p) {
    for (;;) co_await p.frame();
}

// Drives along `via` to the checkpoint (the trigger at `checkpoint`) and a
// few metres past it, so that the machine's body surely crosses the trigger,
// then waits.
Task driveThrough(Pilot& p, Route via, std::string checkpoint, DriveOptions o = {}) {
    const Ground cp = ground(placeOf(p, checkpoint));
    GameObject* car = p.vehicle();
    const Ground from = !via.empty() ? via.back() : car ? ground(car->position()) : cp;
    via.push_back(cp);
    const float d = std::max(groundDistance(from, cp), 1.0f);
    via.push_back({cp.x + (cp.x - from.x) / d * 6, cp.z + (cp.z - from.z) / d * 6});
    o.stop = true;
    co_await driveRoute(p, via, o);
    co_await idle(p);
}

bool drives(Pilot& p, const char* typeName) { return Pilot::withComponent(p.vehicle(), typeName) != nullptr; }

// ---- Shared pieces of several levels ----------------------------------------------

// Excavator loading the parked truck's box at the quarry (levels 2 and 10).
Task loadParkedTruck(Pilot& p, int level) {
    const std::string box = levelPath(level, "Props/ParkedTruck/LoadBox");
    return excavatorLoad(p, [&p, box]() -> GameObject* {
        GameObject* b = p.find(box);
        return b && b->activeInScene() ? b : nullptr;
    });
}

// The loaded truck from the quarry to the dump pad: stopped with its bed
// over the pad, the bed tipped until the rocks have slid out.
Task haulToDumpPad(Pilot& p, int level) {
    const Vec3 pad = placeOf(p, levelPath(level, "Props/DumpPad"));
    DriveOptions o;
    o.stop = true;
    o.cruise = 10;
    o.cornerSpeed = 4;
    o.gas = 0.6f;
    o.maxAccel = 1.2f;
    // The truck is loaded facing east on the north road: straight along it
    // (the rocks ride loose on the open-backed bed). The rocks slide out
    // behind the truck, so its middle stops past the pad's centre.
    const Route r{{-60, pad.z}, {pad.x + 3, pad.z}};
    co_await driveRoute(p, r, o);
    co_await tipBed(p, 3, 3);
    for (int attempt = 0; attempt < 2; ++attempt) {
        co_await p.seconds(2);
        co_await tipBed(p, 3);
    }
    co_await idle(p);
}

// The crane's two jobs (levels 3 and 10): the crate onto the delivery pad,
// then each beam onto a placement spot that is still marked.
Task craneCrate(Pilot& p, int level, std::string deliveryGroup) {
    GameObject* crate = p.need(levelPath(level, "Props/Crate"));
    const Vec3 pad = placeOf(p, levelPath(level, deliveryGroup + "/Delivery"));
    for (int attempt = 0; attempt < 4 && crate->activeInScene(); ++attempt)
        co_await craneCarry(p, crate, pad, [crate] { return !crate->activeInScene(); });
    co_await idle(p);
}

// A spot counts a beam as soon as the beam's probe is inside it, before the
// beam is low enough to be let go, and spends the probe: a counted beam is
// done with, whether or not the release box took it off the magnet. So each
// beam whose probe is still live goes to its own marked spot.
Task craneBeams(Pilot& p, int level, std::string spotsGroup) {
    auto beamsLeft = [&p, level] {
        std::vector<GameObject*> out;
        for (int k = 1; k <= 3; ++k) {
            const std::string name = "Beam" + std::to_string(k);
            GameObject* b = p.find(levelPath(level, "Props/" + name));
            if (!b || !b->activeInScene()) {
                // Hanging from the magnet, it is found there.
                b = nullptr;
                for (GameObject* o : p.scene()->findAllWithTag("cargo"))
                    if (o->activeInScene() && o->name() == name) b = o;
            }
            GameObject* probe = b ? b->findChild("Probe") : nullptr;
            if (probe && probe->activeInScene()) out.push_back(b);
        }
        return out;
    };
    auto spotsLeft = [&p, level, spotsGroup] {
        std::vector<std::pair<GameObject*, GameObject*>> out;  // spot, its mark
        for (int k = 1; k <= 3; ++k) {
            GameObject* mark = p.find(levelPath(level, spotsGroup + "/Mark" + std::to_string(k)));
            GameObject* spot = p.find(levelPath(level, spotsGroup + "/Spot" + std::to_string(k)));
            if (spot && mark && mark->activeInScene()) out.push_back({spot, mark});
        }
        return out;
    };
    for (int round = 0; round < 12; ++round) {
        const auto beams = beamsLeft();
        const auto spots = spotsLeft();
        if (beams.empty() || spots.empty()) {
            p.note(std::string("crane: no ") + (beams.empty() ? "beam" : "marked spot") + " left");
            break;
        }
        GameObject* beam = beams.front();
        co_await craneCarry(p, beam, spots.front().first->position(), [beam] { return !beam->activeInScene(); });
    }
    co_await idle(p);
}

// ---- Level 1: three checkpoints in the dump truck ------------------------------

Task level1(Pilot& p, int stage) {
    switch (stage) {
        case 0: return driveThrough(p, {}, levelPath(1, "Objectives/O0/Checkpoint"));
        case 2: return driveThrough(p, {{0, 80}}, levelPath(1, "Objectives/O1/Checkpoint"));
        case 3: return driveThrough(p, {}, levelPath(1, "Objectives/O2/Checkpoint"));
        default: return idle(p);
    }
}

// ---- Level 2: excavator loads the truck, the truck tips at the dump pad -----------

Task level2(Pilot& p, int stage) {
    switch (stage) {
        case 0: return loadParkedTruck(p, 2);
        case 3: return haulToDumpPad(p, 2);
        default: return idle(p);
    }
}

// ---- Level 3: the crane yard -------------------------------------------------------

Task level3(Pilot& p, int stage) {
    switch (stage) {
        case 0: return craneCrate(p, 3, "Objectives/O0");
        case 4: return craneBeams(p, 3, "Objectives/O3");
        default: return idle(p);
    }
}

// ---- Level 4: drill the boulders, clear the rocks, back to the depot -------------

Task drillBoulders(Pilot& p) {
    const Vec3 boulder = placeOf(p, levelPath(4, "Props/Boulders/B2"));
    DriveOptions o;
    o.stop = true;
    o.cruise = 6;
    Route r{{boulder.x, boulder.z - 4}};
    co_await driveRoute(p, r, o);
    // Creep on until the bumper rests against the boulder.
    p.handbrake(false);
    SpeedTracker speed;
    Pose pose;
    for (int i = 0; i < 150; ++i) {
        if (!readPose(p, pose)) break;
        const float v = speed.update(p, pose);
        if (i > 40 && std::fabs(v) < 0.05f) break;
        if (v < 1.0f) p.gas(0.3f);
        else p.gasOff();
        p.steer(0);
        co_await p.frame();
    }
    p.gasOff();
    p.handbrake(true);
    co_await drill(p);
}

Task level4(Pilot& p, int stage) {
    if (stage == 0 && drives(p, "excavator_rotator"))
        return excavatorLoad(p, [&p]() -> GameObject* {
            GameObject* b = p.find("/Levels/L4/Objectives/O7/Bin");
            return b && b->activeInScene() ? b : nullptr;
        });
    switch (stage) {
        case 0: return drillBoulders(p);
        case 2: return driveThrough(p, {{0, 132}}, levelPath(4, "Objectives/O1/Checkpoint"), DriveOptions{8, 4});
        default: return idle(p);
    }
}

// ---- Level 5: gravel to the pour pit -----------------------------------------------

Task pourGravel(Pilot& p) {
    const Vec3 pit = placeOf(p, levelPath(5, "Objectives/O0/PourPit"));
    DriveOptions o;
    o.stop = true;
    o.cruise = 10;
    o.gas = 0.6f;
    Route r{{pit.x + 1, pit.z}};
    co_await driveRoute(p, r, o);
    co_await p.seconds(4);
    // Anything still in the bed goes out with the bed tipped.
    co_await tipBed(p, 3);
    co_await idle(p);
}

Task level5(Pilot& p, int stage) {
    switch (stage) {
        case 0: return pourGravel(p);
        case 5: return driveThrough(p, {{0, -80}}, levelPath(5, "Objectives/O4/Checkpoint"));
        default: return idle(p);
    }
}

// ---- Level 6: the roller along the new west road -----------------------------------

Task level6(Pilot& p, int stage) {
    DriveOptions slow{7, 4};
    switch (stage) {
        case 0: return driveThrough(p, {}, levelPath(6, "Objectives/O0/SectionEnd"), slow);
        case 4: return driveThrough(p, {}, levelPath(6, "Objectives/O3/SectionEnd"), slow);
        case 6: return driveThrough(p, {}, levelPath(6, "Objectives/O5/SectionEnd"), slow);
        default: return idle(p);
    }
}

// ---- Level 7: the helicopter course ------------------------------------------------

Task level7(Pilot& p, int stage) {
    const Vec3 ring1 = placeOf(p, levelPath(7, "Objectives/O0/Ring"));
    const Vec3 ring2 = placeOf(p, levelPath(7, "Objectives/O6/Ring"));
    const Vec3 pad = placeOf(p, levelPath(7, "Objectives/O10/Checkpoint"));
    switch (stage) {
        case 0: return fly(p, {ring1, ring2}, pad);
        case 7: return fly(p, {ring2}, pad);
        case 11: return fly(p, {}, pad);
        default: return idle(p);
    }
}

// ---- Level 8: four checkpoints against the clock -----------------------------------

Task level8(Pilot& p, int stage) {
    switch (stage) {
        case 0: return driveThrough(p, {}, levelPath(8, "Objectives/O0/Checkpoint"));
        case 10: return driveThrough(p, {}, levelPath(8, "Objectives/O8/Checkpoint"));
        case 3: return driveThrough(p, {{0, -80}}, levelPath(8, "Objectives/O2/Checkpoint"));
        case 5: return driveThrough(p, {{0, 0}}, levelPath(8, "Objectives/O4/Checkpoint"));
        default: return idle(p);
    }
}

// ---- Level 9: the mountain road ----------------------------------------------------

Task level9(Pilot& p, int stage) {
    GameObject* car = p.vehicle();
    const bool mountainTruck = car && car->name() == "MountainTruck";
    if (stage == 0 && !mountainTruck) return driveThrough(p, {}, levelPath(9, "Objectives/O0/MountainGate"));
    switch (stage) {
        case 0: return driveThrough(p, {}, levelPath(9, "Machines/MountainSet/MountainLeg/Halfway"));
        case 10: return driveThrough(p, {}, levelPath(9, "Objectives/O8/Checkpoint"));
        default: return idle(p);
    }
}

// ---- Level 10: the whole job -------------------------------------------------------

Task level10(Pilot& p, int stage) {
    switch (stage) {
        case 0: return loadParkedTruck(p, 10);
        case 3: return haulToDumpPad(p, 10);
        case 4: return craneCrate(p, 10, "Objectives/O3");
        case 6: return craneBeams(p, 10, "Objectives/O5");
        default: return idle(p);
    }
}

}  // namespace

bool hasLevelPlan(int level) { return level >= 1 && level <= kCareerLevels; }

Task levelPhase(Pilot& p, int level, int stage) {
    switch (level) {
        case 1: return level1(p, stage);
        case 2: return level2(p, stage);
        case 3: return level3(p, stage);
        case 4: return level4(p, stage);
        case 5: return level5(p, stage);
        case 6: return level6(p, stage);
        case 7: return level7(p, stage);
        case 8: return level8(p, stage);
        case 9: return level9(p, stage);
        case 10: return level10(p, stage);
        default: return idle(p);
    }
}

}  // namespace rk::app::autoplay
