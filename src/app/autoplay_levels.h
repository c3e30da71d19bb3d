// The autopilot's plan for each career level, one phase at a time: what a
// player does from the moment a stage is shown (or the driven machine
// changes within a stage) until the next one. The runner abandons a phase's
// plan as soon as the level moves on, so a plan may simply keep working.
#pragma once

#include "app/autoplay_pilot.h"
#include "app/autoplay_task.h"

namespace rk::app::autoplay {

constexpr int kCareerLevels = 10;

bool hasLevelPlan(int level);

// `stage` is 0 before the first stage is reached.
Task levelPhase(Pilot& p, int level, int stage);

}  // namespace rk::app::autoplay
