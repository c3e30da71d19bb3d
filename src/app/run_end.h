// Ends a headless run as the app's quit does: the scene's deactivations
// and removals, then a store flush (nothing when the game already quit).
#pragma once

#include <ostream>
#include <string>

#include "platform/core/engine.h"

namespace rk::app {

void endRunAsQuit(Engine& engine);

// Exit code of a run whose last save failed: the program says why on `err`
// and exits 3, unless it already exits 2 (it did not run as asked). A run
// whose progress was not saved must never look like a success.
constexpr int kExitNotSaved = 3;
int exitCodeAfterSave(Engine& engine, int code, const std::string& program, std::ostream& err);

}  // namespace rk::app
