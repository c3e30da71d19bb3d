// The on-screen UI: canvases of elements placed by anchors and pivots, and
// the controls the game binds its operations to. An element's world
// position is its pivot's screen position in pixels (origin bottom left).
// The UI system (ui_system.h) lays them out, hit-tests them and drives the
// controls from touches.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"

namespace rk {

class UiSystem;

// A screen-overlay canvas; its elements are its descendants with a UiRect.
// Canvases with a higher sortOrder draw over (and are hit before) lower ones.
class Canvas : public Component {
public:
    int sortOrder = 0;
    // Canvas units are scaled by screen height / reference height, so the
    // reference height always fills the screen.
    Vec2 referenceSize{1280, 720};

    // Pixels per canvas unit, after layout.
    float scaleFactor() const { return scale_; }
    void setScaleFactor(float s) { scale_ = s; }
    void onLoaded() override;
    void onDeactivated() override;

private:
    float scale_ = 1;
};

// Placement of a UI element inside its parent's rectangle. The settings
// are written through setters so that a write reports itself to the scene's
// UiRectWrites: layout then looks at the written rectangles alone instead of
// comparing every rectangle's settings each time it is asked.
class UiRect : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    // Canvas units, pivot from the anchors' reference point.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    // Canvas units, added to the anchors' span.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 v) { write(anchorMin_, v); }
    void setAnchorMax(Vec2 v) { write(anchorMax_, v); }
    void setPivot(Vec2 v) { write(pivot_, v); }
    void setAnchoredPosition(Vec2 v) { write(anchoredPosition_, v); }
    void setSizeDelta(Vec2 v) { write(sizeDelta_, v); }

    // Screen rectangle in pixels (origin bottom left), after layout.
    Vec2 screenMin() const { return min_; }
    Vec2 screenMax() const { return max_; }
    Vec2 screenCenter() const { return (min_ + max_) * 0.5f; }
    Vec2 screenPivot() const { return pivotPx_; }
    bool contains(Vec2 p) const { return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y; }
    void setScreenRect(Vec2 mn, Vec2 mx) { min_ = mn; max_ = mx; }
    void setScreenPivot(Vec2 p) { pivotPx_ = p; }
    // The local position the last layout left the element at; a different
    // one later means a component moved it (see UiSystem::layoutChildren).
    bool wasPlaced() const { return placed_; }
    Vec3 placedLocal() const { return placedLocal_; }
    void notePlaced(Vec3 local) {
        placedLocal_ = local;
        placed_ = true;
    }

    // The UI system's: where this rectangle's settings were recorded by the
    // last full layout (an index it checks against its own list).
    size_t layoutEntry() const { return layoutEntry_; }
    void setLayoutEntry(size_t e) { layoutEntry_ = e; }

private:
    friend struct UiRectWrites;
    void write(Vec2& field, Vec2 v) {
        if (field == v) return;
        field = v;
        reportWrite();
    }
    void reportWrite();
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
    Vec2 min_, max_, pivotPx_;
    Vec3 placedLocal_;
    bool placed_ = false;
    size_t layoutEntry_ = ~size_t(0);
    uint64_t reportedRound_ = 0;  // the UiRectWrites round it was last listed in
};

// The rectangles of a scene whose settings were written since the UI system
// last looked, each listed once (a scene extension; made on the first write).
struct UiRectWrites : SceneExtension {
    std::vector<UiRect*> rects;
    uint64_t round = 1;
    static UiRectWrites& of(Scene& scene);
    void add(UiRect* r) {
        if (r->reportedRound_ == round) return;
        r->reportedRound_ = round;
        rects.push_back(r);
    }
    // Starts a new round: every rectangle may be listed again.
    void clear() {
        rects.clear();
        ++round;
    }
};

class UiText : public Component {
public:
    std::string text;
    float fontSize = 24;
    Color color{1, 1, 1, 1};
    std::string alignment = "center";  // left, center, right
    bool raycastTarget = false;

    void setText(std::string t) { text = std::move(t); }
    void onDeactivated() override;
};

// An image's enabled flag is its component flag: disabled, it is neither
// drawn nor hit.
class UiImage : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    float fillAmount = 1;

    void onDeactivated() override;
};

class Button : public Component {
public:
    ActionList onClick;
    // Off: the button takes no presses (the UI selection and hits pass it).
    bool interactable = true;
    // The Back key (Escape, a phone's back button, a pad's B) clicks the
    // topmost button so marked that nothing covers: the screen's own "back"
    // (close a dialog, leave a screen, pause) is marked in the scene.
    bool backKey = false;

    // Shown highlighted while it is the UI selection.
    bool highlighted() const;
    void onDeactivated() override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    ActionList onValueChanged;  // calls without an argument get the value

    // Clamped to the range (and rounded with wholeNumbers); runs
    // onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The value a finger at `screen` sets, from the slider's rectangle.
    float valueAt(Vec2 screen) const;
    void onDeactivated() override;

private:
    float constrain(float v) const;
};

// Pointer events: one list on down, one on up (drag areas, pedals), and one
// on a click (an up while the finger is still over the element).
class PointerEvents : public Component {
public:
    ActionList onDown;
    ActionList onUp;
    ActionList onClick;

    void onDeactivated() override;
};

// The ready-made steering wheel: the finger that begins on it turns it
// around its centre; its value in -1..1 (clockwise positive) goes to onValue
// every frame it changes. Released, it springs back to 0 at returnSpeed.
// Disabled or deactivated, it ignores touches and snaps to its rest pose
// (sending 0 if it was turned).
class SteeringWheel : public Component {
public:
    float maxAngle = 450;      // degrees of wheel turn for full lock
    float returnSpeed = 400;   // degrees per second back to rest
    ActionList onValue;
    float value() const { return value_; }
    float angle() const { return angle_; }
    bool held() const { return finger_ != kNoFinger; }
    // Sets angle and value, and turns the object about its Z axis to match.
    void setFromUi(float angle, float value);

    void onLoaded() override;
    void onDeactivated() override;

private:
    friend class UiSystem;
    static constexpr int kNoFinger = -1000000;
    void send();
    float value_ = 0;
    float angle_ = 0;
    float sent_ = 0;           // last value given to onValue
    int finger_ = kNoFinger;   // the finger turning it
    float fingerAngle_ = 0;    // that finger's last angle about the centre
    Quat restRotation_;
};

// An on-screen stick feeding named joystick axes: knob offset over radius
// (the knob stays inside the ring), per axis in -1..1, exactly 0 inside the
// dead zone, at rest and from the frame the finger lifts.
class JoystickStick : public Component {
public:
    std::string horizontalAxis;  // e.g. "H1"; empty: none
    std::string verticalAxis;    // e.g. "V1"
    float radius = 80;           // canvas units (pixels at the reference size)
    float deadZone = 0.05f;      // fraction of the radius
    // The axis values it feeds (after the dead zone), -1..1 each.
    Vec2 knob() const { return knob_; }
    // The knob's offset from the centre in pixels, for drawing.
    Vec2 knobPixels() const { return knobPx_; }
    void setKnob(Vec2 k) { knob_ = k; }
    bool held() const { return finger_ != kNoFinger; }
    void onDeactivated() override;

private:
    friend class UiSystem;
    static constexpr int kNoFinger = -1000000;
    Vec2 knob_;
    Vec2 knobPx_;
    int finger_ = kNoFinger;
};

// A layout declaration: this element is meant to sit on `sitsOn` (a badge
// on a button, a caption on a picture). Draws and does nothing; the layout
// test allows overlaps declared so, and docs/ui-layout.md lists them.
class UiOverlap : public Component {
public:
    GameObject* sitsOn = nullptr;
    std::string reason;
};

// The UI selection: the last pressed element. Without a UI system there is
// none and clearing does nothing.
GameObject* uiSelection();
void clearUiSelection();

}  // namespace rk
