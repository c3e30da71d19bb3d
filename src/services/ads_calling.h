// Ad requests bound to on-screen buttons; the placement is the button
// binding's argument and goes to the ad service unchanged.
#pragma once

#include "platform/core/component.h"

class AdsCalling : public rk::Component {
public:
    void bannerShow(int bannerID);
    void AllBannersHide();
    void ShowInterstitialAd(int InterstitialID);

private:
    rk::Routine HideBanner();
};
