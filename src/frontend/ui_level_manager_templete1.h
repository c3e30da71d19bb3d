// Level-selection layout: a grid of level buttons whose lock marks are
// cleared for the unlocked levels, a locked-level panel, Play and Back.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class UI_LevelManager_Templete1 : public rk::Component {
public:
    rk::GameObject* lockedPanel = nullptr;      // hidden by OnOK
    std::vector<rk::Sprite> NormalImages;       // button pictures; nothing reads them
    std::vector<rk::Sprite> PressedImages;      // pressed pictures; nothing reads them
    std::vector<rk::GameObject*> levelNumbers;  // buttons in level order; child 0 is the lock mark

    void onStart() override;

    // Takes the image's object (a component argument passes its object).
    void GetlevelSetImage(rk::GameObject* image);
    void pressed();
    void OnOK();
    void OnBack();
    void OnPlay();

private:
    void setDefaultLevel();
};
