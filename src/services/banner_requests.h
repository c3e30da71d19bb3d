// The banner requests that on-screen buttons make. The ad service shows the
// banner a moment after it is asked and may still be bringing one up when a
// screen wants it gone, so a hide is repeated a second later.
#pragma once

#include "platform/core/routine.h"

namespace ad_requests {

// Hide, then show at `placement`: a fresh banner even when that placement
// is already up.
void bannerShow(int placement);

// Hide the banner; wait one second of scaled game time; hide it again.
// Ends without the second hide when its component's object goes inactive.
rk::Routine delayedBannerHide();

}  // namespace ad_requests
