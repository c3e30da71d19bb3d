// Ends a headless run as the app's quit does: the scene's deactivations
// and removals, then a store flush (nothing when the game already quit).
#pragma once

#include "platform/core/engine.h"

namespace rk::app {

void endRunAsQuit(Engine& engine);

}  // namespace rk::app
