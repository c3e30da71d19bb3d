// Working the construction machines with the virtual joystick's axes, each
// move steered by what the scene shows (where the bucket, the magnet or the
// helicopter is) rather than by counted frames:
//   excavator   H2 turns the upper part, V2 the boom (the bucket picks up a
//               rock it touches and lets it go in a loading box)
//   crane       H3 slews the jib, V4 runs the hook along it, V3 the line
//   dump truck  V2 tips the bed
//   drill rig   V2 lowers the drill arm; the panel's DrillOn button
//   helicopter  V1 the engine, Horizontal / Vertical the flight stick
#pragma once

#include <functional>
#include <vector>

#include "app/autoplay_pilot.h"
#include "app/autoplay_task.h"

namespace rk::app::autoplay {

// ---- Excavator -------------------------------------------------------------------

// Picks up the loose rocks (tag "rock") lying round the excavator, one at
// a time, and carries each to the loading box at `dropAt`, for as long as
// the phase lasts. `dropAt` is read again for every rock.
Task excavatorLoad(Pilot& p, std::function<GameObject*()> dropAt);

// ---- Crane -----------------------------------------------------------------------

// Lifts `cargo` with the magnet and lowers it at `target` until `placed`
// says it arrived (or the line is fully out there).
Task craneCarry(Pilot& p, GameObject* cargo, Vec3 target, std::function<bool()> placed);

// ---- Dump truck ------------------------------------------------------------------

// Tips the bed fully, holds it there for `holdSeconds`, and lowers it;
// with `creepMetres`, the truck creeps that far forward while the bed rises.
Task tipBed(Pilot& p, float holdSeconds, float creepMetres = 0);

// ---- Drill rig -------------------------------------------------------------------

// Switches the drill on, lowers the arm fully and keeps drilling.
Task drill(Pilot& p);

// ---- Helicopter ------------------------------------------------------------------

// Lifts off (unless already flying), flies through the gates in order
// (centres of ring triggers) and sets down on the pad.
Task fly(Pilot& p, std::vector<Vec3> gates, Vec3 pad);

}  // namespace rk::app::autoplay
