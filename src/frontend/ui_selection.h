// The menus drop the UI selection when they come up, so that no button of
// the previous screen stays highlighted.
#pragma once

namespace rk {
class Engine;
}

namespace frontend {

void clearUiSelection(rk::Engine& engine);

}  // namespace frontend
