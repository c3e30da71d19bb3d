/*
 * Forwards button operations to the ad service, using the shared banner requests for showing and
 * for the delayed hide.
 */
#include "services/ads_calling.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "services/banner_requests.h"

RK_COMPONENT(AdsCalling) {
    t.op("bannerShow", &AdsCalling::bannerShow);
    t.op("AllBannersHide", &AdsCalling::AllBannersHide);
    t.op("ShowInterstitialAd", &AdsCalling::ShowInterstitialAd);
}

void AdsCalling::bannerShow(int bannerID) { ad_requests::bannerShow(bannerID); }

void AdsCalling::AllBannersHide() {
    engine().ads.hideBanner();
    startRoutine(HideBanner());
}

void AdsCalling::ShowInterstitialAd(int InterstitialID) { engine().ads.showInterstitial(InterstitialID); }

// Not a coroutine itself: it hands over the shared one, which startRoutine then runs on this
// component.
rk::Routine AdsCalling::HideBanner() { return ad_requests::delayedBannerHide(); }
