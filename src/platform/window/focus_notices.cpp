/*
 * Sends the engine the differences between wanted and delivered state in a fixed order; a change
 * undone before delivery sends nothing.
 */
#include "platform/window/focus_notices.h"

#include "platform/core/engine.h"

namespace rk {

void FocusNotices::deliver(Engine& e) {
    if (focused_ && !wantFocus_) e.sendFocus(focused_ = false);
    if (!paused_ && wantPause_) e.sendPause(paused_ = true);
    if (paused_ && !wantPause_) e.sendPause(paused_ = false);
    if (!focused_ && wantFocus_) e.sendFocus(focused_ = true);
}

}  // namespace rk
