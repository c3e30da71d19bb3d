// The main menu screen: a main panel and a level panel in one scene. Records
// the level picked on the level panel for the play scene, starts play, opens
// the developer's store page, asks before quitting on the Back key, shows
// the menu banner and reports the screen to analytics.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class MainMenuScript : public rk::Component {
public:
    rk::GameObject* mainmenu_select = nullptr;  // the main panel
    rk::GameObject* level_select = nullptr;     // the level panel
    rk::GameObject* loading = nullptr;          // shown while the play scene loads
    rk::GameObject* obj1 = nullptr;             // the quit-confirmation dialog
    rk::GameObject* prev_level = nullptr;       // highlight of the entry chosen last
    // The developer's page on the store; opened by `appstore`.
    std::string developerPageURL = "https://play.google.com/store/apps/developer?id=Rockyard+Games";

    void onActivated() override;
    void onStart() override;
    void onFrame() override;

    void menu();
    void level_select_();
    void LevelSelect(rk::GameObject* obj);
    void game_start();
    void appstore();
    void yes_it();
    void no_it();
    void bannerShow(int bannerID);
    void AllBannersHide();
    void ShowInterstitialAd(int InterstitialID);

    // A reading for tools (the dump, scripts).
    static int levelChosen() { return e_check; }

private:
    friend struct MainMenuScriptStatics;
    // 1 once a level is chosen on the level panel, 0 after `menu`; lasts the run.
    static inline int e_check = 0;

    rk::Routine HideBanner();
};
