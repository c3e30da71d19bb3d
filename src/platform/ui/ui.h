// The on-screen UI: canvases of elements placed by anchors and pivots, and
// the controls the game binds its operations to. An element's world
// position is its pivot's screen position in pixels (origin bottom left).
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"

namespace rk {

// A screen-overlay canvas; its elements are its descendants with a UiRect.
class Canvas : public Component {
public:
    int sortOrder = 0;
    // Canvas units are scaled so that the reference size fits the screen.
    Vec2 referenceSize{1280, 720};
};

// Placement of a UI element inside its parent's rectangle.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Screen rectangle in pixels (origin bottom left), after layout.
    Vec2 screenMin() const { return min_; }
    Vec2 screenMax() const { return max_; }
    bool contains(Vec2 p) const { return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y; }
    void setScreenRect(Vec2 mn, Vec2 mx) { min_ = mn; max_ = mx; }

private:
    Vec2 min_, max_;
};

class UiText : public Component {
public:
    std::string text;
    float fontSize = 24;
    Color color{1, 1, 1, 1};
    std::string alignment = "center";  // left, center, right
    bool raycastTarget = false;
};

// An image's enabled flag is its component flag: disabled, it is neither
// drawn nor hit.
class UiImage : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    float fillAmount = 1;
};

class Button : public Component {
public:
    ActionList onClick;
    bool interactable = true;
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    ActionList onValueChanged;  // calls without an argument get the value
    void setValue(float v);
};

// Pointer events: one list on down, one on up (drag areas, pedals).
class PointerEvents : public Component {
public:
    ActionList onDown;
    ActionList onUp;
    ActionList onClick;
};

// The ready-made steering wheel: the finger that begins on it turns it; its
// value in -1..1 goes to onValue every frame it changes, and 0 on release.
class SteeringWheel : public Component {
public:
    float maxAngle = 450;      // degrees of wheel turn for full lock
    float returnSpeed = 400;   // degrees per second back to rest
    ActionList onValue;
    float value() const { return value_; }
    float angle() const { return angle_; }
    // Driven by the UI system.
    void setFromUi(float angle, float value) { angle_ = angle; value_ = value; }
private:
    float value_ = 0;
    float angle_ = 0;
};

// An on-screen stick feeding named joystick axes: knob offset over radius.
class JoystickStick : public Component {
public:
    std::string horizontalAxis;  // e.g. "H1"; empty: none
    std::string verticalAxis;    // e.g. "V1"
    float radius = 80;           // pixels
    float deadZone = 0.05f;
    Vec2 knob() const { return knob_; }
    void setKnob(Vec2 k) { knob_ = k; }
    void onDeactivated() override;
private:
    Vec2 knob_;
};

}  // namespace rk
