// Keyboard and game-controller play on the same on-screen controls a finger
// uses, found each frame among the visible UI by what they are bound to:
//   W / Up, right trigger      the pedal whose down calls CarAccelForward
//   S / Down, left trigger     the pedal whose down calls CarAccelBack
//   Space, controller A        the control whose down calls CarHandBrake(true)
//   A D / Left Right, left X   the steering wheel (turned as a finger would
//                              turn it), or steering buttons (CarSteer < 0, > 0)
//   T F G H, left stick        the leftmost on-screen stick's axes
//   I J K L, right stick       the rightmost on-screen stick's axes
//   controller B / Back        Escape (the Back key)
// Pedals and buttons are pressed through the UI system's dispatch, so they
// behave exactly like a held finger; the keys themselves still reach the
// game as keys. Runs after the UI system's dispatch in each frame.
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

class ControlBindings : public EngineSystem {
public:
    explicit ControlBindings(Engine& engine);
    ~ControlBindings() override;

    void setPad(const PadState& pad) { pad_ = pad; }
    // Knob positions of sticks worked from keys or a controller (for drawing).
    const std::map<const JoystickStick*, Vec2>& stickKnobs() const { return knobs_; }
    // The control each action reaches now (null: none visible); for tests.
    GameObject* boundElement(const std::string& action) const;
    // The keys that move a named joystick axis of a stick shown now (as of
    // the last dispatch), or none when no key reaches it.
    struct AxisKeys {
        std::string plus, minus;
    };
    std::optional<AxisKeys> axisKeys(const std::string& axis) const;
    // Whether A and D turn an on-screen steering wheel (ramped, steerInTime
    // and steerOutTime) rather than press steering buttons.
    bool steersWheel() const { return wheel_ != nullptr; }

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
    void steer(float dt);
    void sticks();

    Engine& engine_;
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
