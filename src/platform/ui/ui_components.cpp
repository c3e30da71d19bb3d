#include <cmath>

#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace rk {

namespace {

// At scene unload and quit every component gets its deactivation while its
// object still reads active and it is still enabled; a real deactivation or
// disabling has cleared one of the two first. Presses are simply dropped
// with the scene then, instead of running up actions into a dying scene.
bool sceneGoing(const Component* c) { return c->enabled() && c->gameObject()->activeInScene(); }

void notifyStopped(Component* c, bool subtree = false) {
    if (sceneGoing(c)) return;
    if (auto* ui = UiSystem::of(c->engine())) ui->elementStopped(c->gameObject(), subtree);
}

}  // namespace

void Canvas::onLoaded() {
    if (auto* ui = UiSystem::of(engine())) ui->canvasLoaded(this);
}

void Canvas::onDeactivated() { notifyStopped(this, true); }

UiRectWrites& UiRectWrites::of(Scene& scene) {
    if (auto* w = scene.extension<UiRectWrites>()) return *w;
    return scene.setExtension(std::make_unique<UiRectWrites>());
}

// A rectangle not yet on an object (a copy being configured) has no
// layout to tell: its object's creation lays out in full.
void UiRect::reportWrite() {
    if (GameObject* o = gameObject()) UiRectWrites::of(o->scene()).add(this);
}
void UiText::onDeactivated() { notifyStopped(this); }
void UiImage::onDeactivated() { notifyStopped(this); }
void Button::onDeactivated() { notifyStopped(this); }
void PointerEvents::onDeactivated() { notifyStopped(this); }
void Slider::onDeactivated() { notifyStopped(this); }

bool Button::highlighted() const {
    UiSystem* ui = UiSystem::of(engine());
    return ui && ui->selected() == gameObject();
}

// ---- Slider -------------------------------------------------------------------

float Slider::constrain(float v) const {
    const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    if (!std::isnan(v)) value = constrain(v);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    const float nv = constrain(v);
    if (nv == value) return;
    value = nv;
    ActionArg a;
    a.kind = ActionArg::Kind::Float;
    a.f = value;
    onValueChanged.invoke(&a);
}

float Slider::valueAt(Vec2 p) const {
    const UiRect* r = gameObject() ? gameObject()->getComponent<UiRect>() : nullptr;
    if (!r) return value;
    const Vec2 mn = r->screenMin(), mx = r->screenMax();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float len = horizontal ? mx.x - mn.x : mx.y - mn.y;
    if (!(len > 0.0f)) return value;
    float t = horizontal ? (p.x - mn.x) / len : (p.y - mn.y) / len;
    t = clamp01(t);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    return minValue + (maxValue - minValue) * t;
}

// ---- Steering wheel -------------------------------------------------------------

void SteeringWheel::onLoaded() { restRotation_ = obj().localRotation(); }

void SteeringWheel::setFromUi(float angle, float value) {
    const bool turned = angle != angle_;
    angle_ = angle;
    value_ = value;
    if (turned && gameObject()) obj().setLocalRotation(restRotation_ * Quat::euler(0, 0, -angle));
}

void SteeringWheel::send() {
    if (value_ == sent_) return;
    sent_ = value_;
    ActionArg a;
    a.kind = ActionArg::Kind::Float;
    a.f = value_;
    onValue.invoke(&a);
}

void SteeringWheel::onDeactivated() {
    if (sceneGoing(this)) return;
    notifyStopped(this);
    finger_ = kNoFinger;
    // Rest pose at once, and the controls hear that it is straight again.
    setFromUi(0, 0);
    send();
}

// ---- Joystick stick -------------------------------------------------------------

void JoystickStick::onDeactivated() {
    finger_ = kNoFinger;
    knob_ = {};
    knobPx_ = {};
    engine().input.clearStick(this);
    notifyStopped(this);
}

}  // namespace rk
