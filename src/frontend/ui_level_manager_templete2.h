// Level-selection layout: one large level picture at a time, stepped with
// forward and backward arrows, with a lock mark over the picture.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class UI_LevelManager_Templete2 : public rk::Component {
public:
    rk::GameObject* lockedDialog = nullptr;
    // The large picture (an image); its child 0 is the lock-mark image,
    // named "Level_Locked".
    rk::GameObject* Level_Image_Display = nullptr;
    std::vector<rk::Sprite> NormalImages;  // one per level, index = level - 1

    void onStart() override;

    void OnForward();
    void OnBackward();
    void OnSelect();
    void OnBack();
    void OnOK();

private:
    int temp = 0;  // index of the picture now shown

    void step(int delta);
    void LevelLock();
    void setLockShown(bool shown);
};
