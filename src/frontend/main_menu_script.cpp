#include "frontend/main_menu_script.h"

#include <cerrno>
#include <cstdlib>

#include "platform/core/missing_ref.h"
#include "platform/ui/ui.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "services/banner_requests.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

// Declared a friend by MainMenuScript, so the reset registered below can reach the private
// e_check.
struct MainMenuScriptStatics {
    static void reset() { MainMenuScript::e_check = 0; }
};

namespace {

// Only the side effect of the initialiser matters: it registers the reset, and the constant itself
// is never read.
[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&MainMenuScriptStatics::reset);
    return true;
}();

// Level entries are named by their level number. Accepts what a decimal
// integer parse accepts: surrounding blanks, an optional sign, digits that
// fit a 32-bit int.
bool parseLevelName(const std::string& name, int& out) {
    size_t b = name.find_first_not_of(" \t\r\n");
    size_t e = name.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    // A non-blank character exists here, so s is not empty and s[0] can be read. For " 12 " b is 1
    // and e is 2, which gives "12".
    const std::string s = name.substr(b, e - b + 1);
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    // Once this loop passes, strtoll consumes the whole string, so no end pointer is needed to
    // detect trailing characters.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. A value such as 3000000000 fits a long long and is stopped by the
    // 32-bit range test instead.
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

}  // namespace

RK_COMPONENT(MainMenuScript) {
    t.field("mainmenu_select", &MainMenuScript::mainmenu_select).required();
    t.field("level_select", &MainMenuScript::level_select).required();
    t.field("loading", &MainMenuScript::loading).required();
    t.field("obj1", &MainMenuScript::obj1).required();
    t.field("prev_level", &MainMenuScript::prev_level);
    t.field("developerPageURL", &MainMenuScript::developerPageURL);
    t.op("menu", &MainMenuScript::menu);
    t.op("level_select_", &MainMenuScript::level_select_);
    t.op("LevelSelect", &MainMenuScript::LevelSelect);
    t.op("game_start", &MainMenuScript::game_start);
    t.op("appstore", &MainMenuScript::appstore);
    t.op("yes_it", &MainMenuScript::yes_it);
    t.op("no_it", &MainMenuScript::no_it);
    t.op("bannerShow", &MainMenuScript::bannerShow);
    t.op("AllBannersHide", &MainMenuScript::AllBannersHide);
    t.op("ShowInterstitialAd", &MainMenuScript::ShowInterstitialAd);
    t.state("e_check", [](const MainMenuScript&) { return MainMenuScript::levelChosen(); });
}

void MainMenuScript::onActivated() {
    Shared_Data::Level_Selected_Param = 1;
    rk::clearUiSelection();
}

void MainMenuScript::onStart() {
    auto& e = engine();
    e.ads.showBanner(0);
    Shared_Data::Level_Selected_Param = 1;
    rk::clearUiSelection();
    auto& prefs = e.prefs();
    // Writes back what was just read: a missing value becomes stored as 1 and an existing one
    // keeps its number.
    prefs.setInt(PrefKeys::level_completed, prefs.getInt(PrefKeys::level_completed, 1));
    prefs.setInt(PrefKeys::levelseleted, 1);
    e.analytics.designEvent("Screen: MainMenu");
}

void MainMenuScript::onFrame() {
    if (!engine().input.backPressed()) return;
    if (!rk::refSet(*this, mainmenu_select, "mainmenu_select")) return;
    // Only the main panel asks before quitting; on the level panel Back does nothing.
    if (mainmenu_select->activeInScene()) rk::setActiveIfSet(*this, obj1, "obj1", true);
}

void MainMenuScript::menu() {
    rk::setActiveIfSet(*this, mainmenu_select, "mainmenu_select", true);
    rk::setActiveIfSet(*this, level_select, "level_select", false);
    e_check = 0;
}

void MainMenuScript::level_select_() {
    rk::setActiveIfSet(*this, level_select, "level_select", true);
    rk::setActiveIfSet(*this, mainmenu_select, "mainmenu_select", false);
}

void MainMenuScript::LevelSelect(rk::GameObject* obj) {
    if (!obj) {
        rk::skipOnce(*this, "LevelSelect was called without a level entry");
        return;
    }
    // No highlight before the first choice of the scene is normal.
    if (prev_level) prev_level->setActive(false);
    obj->setActive(true);
    prev_level = obj;
    e_check = 1;
    int n = 0;
    if (!parseLevelName(obj->name(), n)) {
        rk::skipOnce(*this, "level entry " + obj->path() + " is not named by a level number");
        return;
    }
    Shared_Data::next_level = n;
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::levelseleted, n);
    prefs.flush();
}

void MainMenuScript::game_start() {
    if (e_check == 0) engine().prefs().setInt(PrefKeys::levelseleted, 1);
    rk::setActiveIfSet(*this, level_select, "level_select", false);
    rk::setActiveIfSet(*this, loading, "loading", true);
    engine().loadScene("Game Play");
}

void MainMenuScript::appstore() { engine().urls.open(developerPageURL); }

void MainMenuScript::yes_it() { engine().quit(); }

void MainMenuScript::no_it() { rk::setActiveIfSet(*this, obj1, "obj1", false); }

void MainMenuScript::bannerShow(int bannerID) { ad_requests::bannerShow(bannerID); }

void MainMenuScript::AllBannersHide() {
    engine().ads.hideBanner();
    startRoutine(HideBanner());
}

void MainMenuScript::ShowInterstitialAd(int InterstitialID) { engine().ads.showInterstitial(InterstitialID); }

rk::Routine MainMenuScript::HideBanner() { return ad_requests::delayedBannerHide(); }
