// The helicopter's control panel: every physics step it turns the sticks
// (and, on a desktop, eight keys) into the list of pressed control codes
// and hands the list to its subscribers.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace rk {
class AudioSource;
}

enum class PressedKeyCode : int {
    SpeedUpPressed = 0,
    SpeedDownPressed = 1,
    ForwardPressed = 2,
    BackPressed = 3,
    LeftPressed = 4,
    RightPressed = 5,
    TurnLeftPressed = 6,
    TurnRightPressed = 7,
};

class ControlPanel : public rk::Component {
public:
    using Receiver = std::function<void(const std::vector<PressedKeyCode>&)>;

    rk::AudioSource* MusicSound = nullptr;
    // Key names as the input layer names them.
    std::string SpeedUp = "Space";
    std::string SpeedDown = "C";
    std::string Forward = "W";
    std::string Back = "S";
    std::string Left = "A";
    std::string Right = "D";
    std::string TurnLeft = "Q";
    std::string TurnRight = "E";
    std::string MusicOffOn = "M";
    // Receivers of the list of pressed codes, called once per physics step.
    std::vector<Receiver> KeyPressed;

    void onLoaded() override;
    void onPhysicsStep() override;

    const std::array<std::string, 8>& keys() const { return keyCodes; }

private:
    std::array<std::string, 8> keyCodes;
    std::vector<PressedKeyCode> pressed_;  // reused from step to step
    std::vector<PressedKeyCode> typed_;
};
