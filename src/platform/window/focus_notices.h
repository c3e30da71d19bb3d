// Window focus and minimise events to the engine's focus and pause notices,
// delivered between frames in the order a phone gives them: going away
// focus(no) then pause(yes); coming back pause(no) then focus(yes). Losing
// focus alone gives focus(no) only; minimising adds pause(yes).
#pragma once

namespace rk {

class Engine;

class FocusNotices {
public:
    void focusLost() { wantFocus_ = false; }
    void focusGained() { wantFocus_ = true; }
    void minimised() { wantPause_ = true; }
    void restored() { wantPause_ = false; }
    // Sends what changed since the last delivery (nothing at start-up).
    void deliver(Engine& engine);
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }

private:
    bool focused_ = true, paused_ = false;
    bool wantFocus_ = true, wantPause_ = false;
};

}  // namespace rk
