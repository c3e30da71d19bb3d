// The buttons of the level-end, pause, help and rating panels: next level,
// restart, back to the main menu, pause and resume, help and the rating
// prompt. Keeps the level counter from which the next-level button
// advances, and requests the level end's interstitial ads.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class GameOverScript : public rk::Component {
public:
    rk::GameObject* help1 = nullptr;
    rk::GameObject* Feedback = nullptr;
    rk::GameObject* help = nullptr;
    rk::GameObject* pause = nullptr;

    // The game's store page, opened by the rating prompt.
    static constexpr const char* kStorePage = "https://rockyard.example/store/rockyard";

    void onStart() override;

    void next_();
    void restart_();
    void restart_1();
    void restartlevel1(int e);
    void restartlevel(int e);
    void mainmenu(int e);
    void mainmenu1(int e);
    void pause_();
    void resume();
    void help_();
    void help_1();
    void feedback_call();
    void feedback_dis();

    // Class-wide, for the whole run of the app.
    static int levelCounter() { return es1; }
    static int pauseGuard() { return pause_check; }
    static void resetStatics();

private:
    rk::Routine pausewait();
    void reload();
    void toMainMenu(int e);

    static inline int es1 = 1;          // level from which next_ advances
    static inline int pause_check = 0;  // 1 during the second after a resume
};
