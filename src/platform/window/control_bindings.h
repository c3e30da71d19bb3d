// Keyboard and game-controller play on the same on-screen controls a finger
// uses. The game registers a table of bindings; each frame the visible UI is
// scanned for the controls the table's entries recognise (by the operation
// an element's press or click calls), and the entry's keys or controller
// input hold that element down through the UI system's dispatch, so it
// behaves exactly like a held finger; the keys themselves still reach the
// game as keys. The steering wheel is turned as a thumb would turn it and
// the on-screen sticks get axis values. Runs after the UI system's dispatch
// in each frame.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace rk {

class UiSystem;

// What a controller reports, read by the window each frame.
struct PadState {
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;  // -1..1, y up
    float leftTrigger = 0, rightTrigger = 0;             // 0..1
    bool a = false;
};

// Which controller input holds a control.
enum class PadControl { None, RightTrigger, LeftTrigger, A, LeftStickLeft, LeftStickRight };

// Which argument of the recognising call counts.
enum class BindingArg { Any, NonZero, Negative, Positive };

// A control held while one of its keys (or its controller input) is held.
// An element is recognised by the first call to `operation` in its
// pointer-down list, or in a button's click list when `onButtonClick`.
struct HeldControlBinding {
    std::string role;  // the name boundElement() answers to
    std::string operation;
    BindingArg arg = BindingArg::Any;
    bool onButtonClick = false;
    std::vector<std::string> keys;
    PadControl pad = PadControl::None;
    bool notWithWheel = false;  // left alone while a steering wheel is on screen
};

// Keys moving one on-screen stick's axes to +1 / -1.
struct StickKeyBinding {
    std::string right, left, up, down;
};

struct ControlBindingTable {
    std::vector<HeldControlBinding> held;  // held in this order each frame
    // Keys turning the on-screen steering wheel (the controller's left
    // stick turns it in proportion).
    std::vector<std::string> wheelLeft, wheelRight;
    StickKeyBinding leftStick, rightStick;  // the leftmost and rightmost stick
};

class ControlBindings : public EngineSystem {
public:
    ControlBindings(Engine& engine, ControlBindingTable table);
    ~ControlBindings() override;

    void setPad(const PadState& pad) { pad_ = pad; }
    // Knob positions of sticks worked from keys or a controller (for drawing).
    const std::map<const JoystickStick*, Vec2>& stickKnobs() const { return knobs_; }
    // The control a role reaches now (null: none visible); for tests.
    GameObject* boundElement(const std::string& role) const;
    // The keys that move a named joystick axis of a stick shown now (as of
    // the last dispatch), or none when no key reaches it.
    struct AxisKeys {
        std::string plus, minus;
    };
    std::optional<AxisKeys> axisKeys(const std::string& axis) const;
    // Whether the wheel keys turn an on-screen steering wheel (ramped by
    // steerInTime and steerOutTime) rather than hold steering buttons.
    bool steersWheel() const { return wheel_ != nullptr; }
    const ControlBindingTable& table() const { return table_; }

    void sceneUnloading(Scene&) override;
    void dispatchUi(Scene&) override;

    // Seconds from centre to full lock with the keys, and back.
    float steerInTime = 0.35f;
    float steerOutTime = 0.2f;

private:
    struct Held {
        GameObject* element = nullptr;
        bool fresh = false;  // pressed this frame; the down arrives next dispatch
    };
    void scan(UiSystem& ui);
    void hold(UiSystem& ui, Held& h, GameObject* target, bool want);
    bool wanted(const HeldControlBinding& b) const;
    bool anyHeld(const std::vector<std::string>& keys) const;
    void steer(float dt);
    void sticks();

    Engine& engine_;
    ControlBindingTable table_;
    PadState pad_;
    std::map<std::string, GameObject*> bound_;
    std::map<std::string, Held> held_;
    SteeringWheel* wheel_ = nullptr;
    std::vector<JoystickStick*> sticks_;
    std::map<const JoystickStick*, Vec2> knobs_;
    float keySteer_ = 0;     // the keyboard's ramped steering, -1..1
    bool steering_ = false;  // the wheel is being driven from here
    int stickSourceLeft_ = 0, stickSourceRight_ = 0;  // addresses as stick sources
};

}  // namespace rk
