// Level-selection layout: a grid of level buttons with a lock mark each, a
// large picture of the chosen level with its own lock mark, and the level's
// objectives text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class UI_LevelManager_Templete3 : public rk::Component {
public:
    rk::GameObject* lockedDialog = nullptr;
    rk::GameObject* Level_Image_Display = nullptr;  // large picture; child 0 is the large lock mark
    rk::GameObject* Level_Obj_Text = nullptr;       // a text element for the objectives
    // One picture per level (index = level - 1), shown in Level_Image_Display
    // when that level is chosen; left empty, the picture stays as it is.
    std::vector<rk::Sprite> NormalImages;
    std::vector<rk::GameObject*> levelNumbers;      // buttons in level order; child 0 is the lock mark

    void onStart() override;

    // Takes the clicked button's image (a component argument passes its
    // object); the button's position among its siblings is its level - 1.
    void selectLevel(rk::GameObject* buttonImage);
    void OnSelect();
    void OnBack();
    void OnOK();
    void ObjectivesText();

private:
    void showPicture(int index);

    int temp = 1;  // the chosen level number
    std::array<std::string, 10> obj_Text = {
        "Hello This is level one objectives",   "Hello This is level two objectives",
        "Hello This is level three objectives", "Hello This is level four objectives",
        "Hello This is level five objectives",  "Hello This is level six objectives",
        "Hello This is level seven objectives", "Hello This is level eight objectives",
        "Hello This is level nine objectives",  "Hello This is level ten objectives",
    };
};
