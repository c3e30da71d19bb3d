// Draws a "Game paused" label while the app is in the background or without
// focus, and marks the first start of the game in the preference store.
#pragma once

#include "platform/core/component.h"

class AppPaused : public rk::Component {
public:
    // Shared by every instance for one run of the app; only ever set false.
    static inline bool IsShown = false;

    void onStart() override;
    void onFocus(bool hasFocus) override;
    void onPause(bool paused) override;
    void onOverlay(rk::Overlay& overlay) override;

    bool paused() const { return isPaused; }

private:
    // The latest focus or pause notice, whichever came last.
    bool isPaused = false;
};
