// Ad requests made by buttons: both components that carry the ad operations
// must make the same requests at the same moments.
#include <gtest/gtest.h>

#include "frontend/main_menu_script.h"
#include "support/menu_world.h"
#include "services/ads_calling.h"

using menutest::MenuWorld;
using Ads = std::vector<std::string>;

namespace {

// One screen object with the ad operations, through either component.
struct AdButtons {
    // These three calls are all the tests use of a component, so one test body serves both
    // classes.
    std::function<void(int)> bannerShow;
    std::function<void()> allBannersHide;
    std::function<void(int)> showInterstitial;
};

// Needs only that T has these three methods, no common base. The lambdas hold a plain pointer to
// the component, so they may be called only while its object lives.
template <class T>
AdButtons buttons(rk::GameObject* o) {
    auto* c = o->getComponent<T>();
    return {[c](int n) { c->bannerShow(n); }, [c] { c->AllBannersHide(); },
            [c](int n) { c->ShowInterstitialAd(n); }};
}

// One row per component: how to put it in the scene, how to reach its operations, and the requests
// expected from its start alone.
struct Carrier {
    const char* name;
    std::function<void(rk::Scene&)> build;
    std::function<AdButtons(rk::GameObject*)> get;
    Ads atStart;
};

std::vector<Carrier> carriers() {
    return {
        {"MainMenuScript", [](rk::Scene& s) { s.createObject("Ads")->addComponent<MainMenuScript>(); },
         buttons<MainMenuScript>, {"banner 0"}},
        {"AdsCalling", [](rk::Scene& s) { s.createObject("Ads")->addComponent<AdsCalling>(); }, buttons<AdsCalling>, {}},
    };
}

// Runs one frame before handing over, so the requests in atStart are already logged when a test
// begins to count.
struct AdWorld : MenuWorld {
    AdButtons ads;
    explicit AdWorld(const Carrier& c) : MenuWorld(c.build) {
        frame();
        ads = c.get(engine.scene()->findPath("/Ads"));
    }
    // Takes a log length noted earlier and returns what was added after it; a length past the end
    // gives an empty list.
    Ads since(size_t from) const {
        Ads all = adLog();
        return Ads(all.begin() + long(std::min(from, all.size())), all.end());
    }
};

TEST(AdRequests, StartOfEachCarrier) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        EXPECT_EQ(w.adLog(), c.atStart) << c.name;
    }
}

TEST(AdRequests, BannerShowHidesFirstAndPassesThePlacement) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        // Skips the start's own requests, which differ between the carriers, so that one expected
        // list fits both.
        const size_t from = w.adLog().size();
        w.ads.bannerShow(0);  // the placement already up comes back fresh
        w.ads.bannerShow(5);
        w.ads.showInterstitial(2);
        w.ads.showInterstitial(-7);  // unchanged, whatever the button passes
        EXPECT_EQ(w.since(from), (Ads{"hide", "banner 0", "hide", "banner 5", "interstitial 2", "interstitial -7"}))
            << c.name;
        EXPECT_TRUE(w.engine.ads.bannerShown()) << c.name;
        EXPECT_EQ(w.engine.ads.bannerPlacement(), 5) << c.name;
    }
}

// At 64 frames a second the late hide is due exactly 64 frames after the press: 63 frames must
// still show two hides, one more shows the third. The 200 frames after that show that it does not
// repeat.
TEST(AdRequests, AllBannersHideHidesTwiceAtOnceAndOnceMoreASecondLater) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        const size_t from = w.adLog().size();
        const int64_t pressed = w.engine.frameCount();
        w.ads.allBannersHide();
        EXPECT_EQ(w.since(from), (Ads{"hide", "hide"})) << c.name;
        w.frames(63);  // frames of 1/64 s: 63/64 s
        EXPECT_EQ(w.since(from).size(), 2u) << c.name;
        w.frame();
        ASSERT_EQ(w.since(from), (Ads{"hide", "hide", "hide"})) << c.name;
        EXPECT_EQ(w.engine.ads.requests().back().frame - pressed, 64) << c.name;
        w.frames(200);
        EXPECT_EQ(w.since(from).size(), 3u) << c.name;
    }
}

// The delay counts scaled time: 32 frames before the pause and 31 after make 63/64 s, still short,
// and two more pass the full second. The 500 paused frames, almost 8 s, add nothing.
TEST(AdRequests, TheLateHideWaitsOutAPause) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        const size_t from = w.adLog().size();
        w.ads.allBannersHide();
        w.frames(32);
        w.engine.setTimeScale(0);
        w.frames(500);
        EXPECT_EQ(w.since(from).size(), 2u) << c.name;
        w.engine.setTimeScale(1);
        w.frames(31);
        EXPECT_EQ(w.since(from).size(), 2u) << c.name;
        w.frames(2);
        EXPECT_EQ(w.since(from).size(), 3u) << c.name;
    }
}

TEST(AdRequests, TheLateHideNeverComesAfterLeavingTheScreen) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        w.ads.allBannersHide();
        w.engine.loadScene("GamePlay");
        // Two seconds, twice the delay, so a hide that survived the scene change would have shown
        // up.
        w.frames(128);
        EXPECT_EQ(w.engine.sceneName(), "GamePlay") << c.name;
        int hides = 0;
        // Counted by kind over the whole log, so a banner request from the start does not disturb
        // the total.
        for (auto& r : w.engine.ads.requests()) hides += r.kind == rk::AdRequest::Kind::HideBanner;
        EXPECT_EQ(hides, 2) << c.name;
    }
}

// The second press neither cancels nor restarts the first one's delay. Late hides fall due at
// frames 64 and 80, and 96 frames run, so the total is two hides at once per press plus two late
// ones, six.
TEST(AdRequests, TwoPressesGiveTwoLateHides) {
    for (auto& c : carriers()) {
        AdWorld w(c);
        const size_t from = w.adLog().size();
        w.ads.allBannersHide();
        w.frames(16);
        w.ads.allBannersHide();
        w.frames(80);
        EXPECT_EQ(w.since(from).size(), 6u) << c.name;
    }
}

}  // namespace
