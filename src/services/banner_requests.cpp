/*
 * Wraps the ad service's banner calls, so callers share one order of hiding, showing and waiting.
 */
#include "services/banner_requests.h"

#include "platform/core/engine.h"

namespace ad_requests {

void bannerShow(int placement) {
    auto& ads = rk::engine().ads;
    ads.hideBanner();
    ads.showBanner(placement);
}

rk::Routine delayedBannerHide() {
    rk::engine().ads.hideBanner();
    co_await rk::WaitSeconds{1.0f};
    rk::engine().ads.hideBanner();
}

}  // namespace ad_requests
