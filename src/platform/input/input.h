// Input as components read it: touches, engine axes, keys, the Back key and
// the virtual joystick's named axes. Backends (window, harness) feed raw
// events; sample() turns them into this frame's readings, which then stay
// fixed for the frame and its physics steps.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace rk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom left
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
    bool beganOverUi = false;
    uint64_t beganSeq = 0;
};

// Told of every raw input a backend feeds (a recorder writes them to a
// tape). Feeds made while a frame runs come from the game itself and are
// made again when the frames are played again, so a recorder skips them.
class InputFeedListener {
public:
    virtual ~InputFeedListener() = default;
    enum class Phase { Begin, Move, End, Cancel };
    virtual void touchFed(Phase phase, int id, Vec2 pos) = 0;
    virtual void keyFed(bool down, const std::string& key) = 0;
    virtual void mouseFed(Vec2 delta) = 0;
    virtual void scrollFed(float notches) = 0;
    virtual void joystickFed(const std::string& name, float value) = 0;
    // The desktop pointer's press, drag and release (Phase Begin, Move, End).
    virtual void pointerFed(Phase phase, Vec2 screen) = 0;
};

class Input {
public:
    // ---- Readings (fixed within a frame) --------------------------------
    int touchCount() const { return int(touches_.size()); }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int i) const { return i >= 0 && i < touchCount() ? &touches_[i] : nullptr; }
    const Touch* touchById(int fingerId) const;
    // Whether that finger lies over a pointer-target UI element.
    bool pointerOverUi(int fingerId) const;

    // Engine axes: "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal",
    // "Vertical". Unknown names read 0 and warn once.
    float axis(const std::string& name);
    // Virtual joystick axes: -1..1, exactly 0 when no stick carries the name.
    float joystick(const std::string& name) const;

    bool keyHeld(const std::string& key) const { return held_.count(key) != 0; }
    bool keyPressed(const std::string& key) const { return pressed_.count(key) != 0; }
    // The phone's back button or Escape, read as pressed.
    bool backPressed() const { return keyPressed("Escape") || keyPressed("Back"); }

    Vec2 screenSize{1280, 720};
    float pointerAxisFactor = 0.1f;
    bool desktopPointer = false;  // the mouse drives the pointer axes directly

    // ---- Feeding (backends and the harness) -----------------------------
    void touchBegin(int id, Vec2 pos);
    void touchMove(int id, Vec2 pos);
    void touchEnd(int id, Vec2 pos);
    void touchCancel(int id, Vec2 pos);
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    void mouseMove(Vec2 delta) {
        if (feedListener) feedListener->mouseFed(delta);
        pendingMouse_ = pendingMouse_ + delta;
    }
    void scroll(float notches) {
        if (feedListener) feedListener->scrollFed(notches);
        pendingScroll_ += notches;
    }
    InputFeedListener* feedListener = nullptr;
    // Held until changed, as an on-screen stick or the harness sets it.
    void setJoystick(const std::string& name, float value);
    void setEngineAxisOverride(const std::string& name, float value);
    void clearEngineAxisOverride(const std::string& name) { axisOverride_.erase(name); }
    // Per-source stick values; the larger magnitude of the active ones wins.
    void setStick(const void* source, const std::string& name, float value);
    void clearStick(const void* source);
    // The UI answers pointer-over-UI for a screen position.
    std::function<bool(Vec2)> uiHitTest;
    std::function<void(const std::string&)> warnSink;

    // Step 2 of the frame loop.
    void sample();
    void reset();

private:
    struct RawTouch {
        enum Kind { Begin, Move, End, Cancel } kind;
        int id;
        Vec2 pos;
    };
    std::vector<RawTouch> pendingTouches_;
    std::vector<RawTouch> pendingEnd_;  // ends held back one frame
    std::vector<Touch> touches_;
    std::set<std::string> held_, pressed_;
    // Key changes since the last sample, in the order they came: a key let go
    // and pressed again within one frame is held, and a tap is still pressed.
    std::vector<std::pair<std::string, bool>> pendingKeys_;
    Vec2 pendingMouse_, mouseDelta_;
    float pendingScroll_ = 0, scroll_ = 0;
    std::map<std::string, float> joy_;
    std::map<const void*, std::map<std::string, float>> sticks_;
    std::map<std::string, float> axisOverride_;
    std::set<std::string> warned_;
    uint64_t touchSeq_ = 0;
};

}  // namespace rk
