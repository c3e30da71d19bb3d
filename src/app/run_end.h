// Ends a headless run as the app's quit does: the scene's deactivations
// and removals, then a store flush (nothing when the game already quit).
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rk::app {

void endRunAsQuit(Engine& engine);

// After the run's end: "STORE: the final save of the preference store
// failed: REASON" when the last flush did not commit (STORE is `storeName`,
// or "the in-memory store"), else "". Runs that save nothing exit 3 on it.
std::string finalSaveProblem(Engine& engine, const std::string& storeName);

}  // namespace rk::app
