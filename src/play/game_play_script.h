// The play screen: takes a published objective briefing, opens the
// objective panel with its two lines and slides a panel to its local origin;
// the pause button opens the pause panel with the same slide. While the
// slide panel rests at local x 759 (out of view) the pause panel is held off.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
class UiText;
}  // namespace rk

class GamePlayScript : public rk::Component {
public:
    rk::GameObject* Objective = nullptr;
    rk::GameObject* Pause = nullptr;
    rk::UiText* TextUpper = nullptr;
    rk::UiText* TextLower = nullptr;
    rk::GameObject* canvas = nullptr;  // switched off when a briefing is taken
    rk::GameObject* slide = nullptr;

    // Distance the slide covers per physics step, and its resting place out
    // of view.
    static constexpr float kSlideStep = 20.0f;
    static constexpr float kOutOfView = 759.0f;

    void onPhysicsStep() override;
    void pause_start();

    int sliding() const { return e; }

private:
    bool refsPresent() const;
    int e = 0;  // 1 while the slide is moving
};
