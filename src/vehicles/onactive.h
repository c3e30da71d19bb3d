// Fills a panel's two texts from the objective lines when it becomes
// active and keeps one object hidden. On the level-complete panel (`dis`
// set) its activation opens the next career level.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
class UiText;
}  // namespace rk

class onactive : public rk::Component {
public:
    int e = 0;            // 1 keeps objs hidden
    bool dis = false;     // unlock the next level on activation
    rk::GameObject* objs = nullptr;
    rk::UiText* txt1 = nullptr;  // receives textupper
    rk::UiText* txt2 = nullptr;  // receives textlower

    void onActivated() override;
    void onFrame() override;
};
