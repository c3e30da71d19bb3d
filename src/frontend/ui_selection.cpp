#include "frontend/ui_selection.h"

#include "platform/core/engine.h"

namespace frontend {

// Bound to the UI system's selection once it is part of the engine.
void clearUiSelection(rk::Engine&) {}

}  // namespace frontend
