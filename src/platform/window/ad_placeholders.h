// The window's stand-in for the ad service: the banner is drawn from the
// service's own state; an interstitial request puts up a full-screen card
// that takes all input until it is closed with its close button or Escape.
#pragma once

#include "platform/core/engine.h"

namespace rk {

class AdPlaceholders {
public:
    explicit AdPlaceholders(Engine& engine);
    ~AdPlaceholders();
    AdPlaceholders(const AdPlaceholders&) = delete;
    AdPlaceholders& operator=(const AdPlaceholders&) = delete;

    // The placement of the card that is up.
    int interstitial() const { return interstitial_; }
    bool cardUp() const { return up_; }
    void close() { up_ = false; }
    // A click or tap at (x, y), pixels from the top left of a w x h screen,
    // while the card is up: closes it when on the close button.
    void tap(float x, float y, int w, int h);
    int shownCount() const { return shown_; }

private:
    Engine& engine_;
    int interstitial_ = 0;
    bool up_ = false;
    int shown_ = 0;
};

}  // namespace rk
