#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace rk {

const Touch* Input::touchById(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Tests where the finger is now, unlike beganOverUi, which is fixed when the touch starts. An
// unknown finger or a missing hook gives false.
bool Input::pointerOverUi(int fingerId) const {
    const Touch* t = touchById(fingerId);
    if (!t || !uiHitTest) return false;
    return uiHitTest(t->position);
}

float Input::axis(const std::string& name) {
    auto ov = axisOverride_.find(name);
    // An override wins over every source and is returned unscaled; it also makes an otherwise
    // unknown name valid, without a warning.
    if (ov != axisOverride_.end()) return ov->second;
    if (name == "Mouse X" || name == "Mouse Y") {
        Vec2 d = mouseDelta_;
        if (!desktopPointer) {
            // The earliest-begun current touch that did not begin over UI.
            d = {};
            const Touch* best = nullptr;
            for (auto& t : touches_)
                if (!t.beganOverUi && (!best || t.beganSeq < best->beganSeq)) best = &t;
            if (best) d = best->deltaPosition;
        }
        // A drag of 12 pixels with the default factor 0.1 reads 1.2.
        return (name == "Mouse X" ? d.x : d.y) * pointerAxisFactor;
    }
    if (name == "Mouse ScrollWheel") return scroll_ * 0.1f;
    if (name == "Horizontal" || name == "Vertical") {
        const bool h = name == "Horizontal";
        float v = 0;
        // Two keys for the same direction count once, and opposite directions cancel to 0.
        if (keyHeld(h ? "D" : "W") || keyHeld(h ? "Right" : "Up")) v += 1;
        if (keyHeld(h ? "A" : "S") || keyHeld(h ? "Left" : "Down")) v -= 1;
        return v;
    }
    // The name is recorded even without a sink, so a sink installed later hears nothing about it.
    if (warned_.insert(name).second && warnSink) warnSink("unknown input axis: " + name);
    return 0.0f;
}

float Input::joystick(const std::string& name) const {
    float best = 0.0f;
    auto j = joy_.find(name);
    if (j != joy_.end()) best = j->second;
    for (auto& [src, axes] : sticks_) {
        auto a = axes.find(name);
        // Magnitudes are compared but the signed value is kept: 0.4 from setJoystick and -0.9 from
        // a stick give -0.9. On a tie the value found first stays.
        if (a != axes.end() && std::fabs(a->second) > std::fabs(best)) best = a->second;
    }
    return std::clamp(best, -1.0f, 1.0f);
}

void Input::touchBegin(int id, Vec2 pos) {
    if (feedListener) feedListener->touchFed(InputFeedListener::Phase::Begin, id, pos);
    pendingTouches_.push_back({RawTouch::Begin, id, pos});
}
void Input::touchMove(int id, Vec2 pos) {
    if (feedListener) feedListener->touchFed(InputFeedListener::Phase::Move, id, pos);
    pendingTouches_.push_back({RawTouch::Move, id, pos});
}
void Input::touchEnd(int id, Vec2 pos) {
    if (feedListener) feedListener->touchFed(InputFeedListener::Phase::End, id, pos);
    pendingTouches_.push_back({RawTouch::End, id, pos});
}
void Input::touchCancel(int id, Vec2 pos) {
    if (feedListener) feedListener->touchFed(InputFeedListener::Phase::Cancel, id, pos);
    pendingTouches_.push_back({RawTouch::Cancel, id, pos});
}
void Input::keyDown(const std::string& key) {
    if (feedListener) feedListener->keyFed(true, key);
    pendingKeys_.emplace_back(key, true);
}
void Input::keyUp(const std::string& key) {
    if (feedListener) feedListener->keyFed(false, key);
    pendingKeys_.emplace_back(key, false);
}

void Input::setJoystick(const std::string& name, float value) {
    if (feedListener) feedListener->joystickFed(name, value);
    if (value == 0.0f) joy_.erase(name);
    else joy_[name] = value;
}

void Input::setEngineAxisOverride(const std::string& name, float value) { axisOverride_[name] = value; }

void Input::setStick(const void* source, const std::string& name, float value) {
    // Erasing on zero keeps a centred stick from differing from an absent one. The source pointer
    // serves only as a map key and is not dereferenced.
    if (value == 0.0f) sticks_[source].erase(name);
    else sticks_[source][name] = value;
}

void Input::clearStick(const void* source) { sticks_.erase(source); }

void Input::sample() {
    // Touches that ended last frame are gone now.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
                                  }),
                   touches_.end());
    std::vector<int> touchedThisFrame;
    for (auto& t : touches_) {
        t.deltaPosition = {};
        t.phase = TouchPhase::Stationary;
    }
    for (auto& raw : pendingTouches_) {
        Touch* t = nullptr;
        for (auto& cur : touches_)
            if (cur.fingerId == raw.id) t = &cur;
        switch (raw.kind) {
            case RawTouch::Begin:
                if (t) break;  // already down
                touches_.push_back(Touch{raw.id, raw.pos, {}, TouchPhase::Began, uiHitTest && uiHitTest(raw.pos), ++touchSeq_});
                break;
            case RawTouch::Move:
                if (!t) break;
                t->deltaPosition = t->deltaPosition + (raw.pos - t->position);
                t->position = raw.pos;
                if (t->phase != TouchPhase::Began && !(t->deltaPosition == Vec2{})) t->phase = TouchPhase::Moved;
                break;
            case RawTouch::End:
            case RawTouch::Cancel:
                if (!t) break;
                t->deltaPosition = t->deltaPosition + (raw.pos - t->position);
                t->position = raw.pos;
                // A touch that began and ended between samples shows began first.
                if (t->phase == TouchPhase::Began)
                    pendingEnd_.push_back({raw.kind, raw.id, raw.pos});
                else
                    t->phase = raw.kind == RawTouch::End ? TouchPhase::Ended : TouchPhase::Cancelled;
                break;
        }
    }
    pendingTouches_.swap(pendingEnd_);
    pendingEnd_.clear();

    pressed_.clear();
    for (auto& [k, down] : pendingKeys_) {
        if (!down) held_.erase(k);
        else if (held_.insert(k).second) pressed_.insert(k);
    }
    pendingKeys_.clear();

    mouseDelta_ = pendingMouse_;
    pendingMouse_ = {};
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;
}

void Input::reset() {
    // The hooks belong to the systems that installed them, not to the input
    // state; they survive a reset.
    auto hit = std::move(uiHitTest);
    auto warn = std::move(warnSink);
    InputFeedListener* listener = feedListener;
    const Vec2 size = screenSize;
    *this = Input();
    uiHitTest = std::move(hit);
    warnSink = std::move(warn);
    feedListener = listener;
    screenSize = size;
}

}  // namespace rk
