// Navigation buttons from the main menu through mode selection to play, and
// the two screen markers without behaviour.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class UI_Manager : public rk::Component {
public:
    rk::GameObject* exitDialog = nullptr;  // quit confirmation; nothing shows it yet

    void PlayButton_MainMenu();
    void CareerMode();
    void FreeDriveMode();
    void ModeSelection_Back();
    void MoreApps();

private:
    // The Back-key test for these screens. Deliberately not a frame moment:
    // the screens have no quit dialog wired to the Back key.
    void UpDate();
};

class ModeSelectionScript : public rk::Component {};

class LevelSelectionScript : public rk::Component {};
