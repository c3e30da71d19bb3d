#include "app/game_controls.h"

namespace rk::app {

ControlBindingTable gameControlBindings() {
    ControlBindingTable t;
    t.held = {
        {"accelerate", "CarAccelForward", BindingArg::Any, false, {"W", "Up"}, PadControl::RightTrigger, false},
        {"reverse", "CarAccelBack", BindingArg::Any, false, {"S", "Down"}, PadControl::LeftTrigger, false},
        // A handbrake is a pedal on some panels and a toggle button on others;
        // only the control that puts it on is held.
        {"handbrake", "CarHandBrake", BindingArg::NonZero, true, {"Space"}, PadControl::A, false},
        // Steering buttons, where a panel has no wheel.
        {"steer-left", "CarSteer", BindingArg::Negative, false, {"A", "Left"}, PadControl::LeftStickLeft, true},
        {"steer-right", "CarSteer", BindingArg::Positive, false, {"D", "Right"}, PadControl::LeftStickRight, true},
        // The panel's View button: the chase camera or the machine's second view.
        {"view", "CamSwitchBtn", BindingArg::Any, true, {"C"}, PadControl::None, false},
    };
    t.wheelLeft = {"A", "Left"};
    t.wheelRight = {"D", "Right"};
    t.leftStick = {"H", "F", "T", "G"};
    t.rightStick = {"L", "J", "I", "K"};
    return t;
}

}  // namespace rk::app
