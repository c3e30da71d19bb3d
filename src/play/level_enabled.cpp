/*
 * Sends one fixed design event from the activation hook and a different one from the start hook.
 */
#include "play/level_enabled.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

RK_COMPONENT(level_enabled) {}

void level_enabled::onActivated() { engine().analytics.designEvent("Level Selection Screen Enables"); }

void level_enabled::onStart() { engine().analytics.designEvent("Screen: LevelSelection"); }
