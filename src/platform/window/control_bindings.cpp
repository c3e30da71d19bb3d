#include "platform/window/control_bindings.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/action.h"
#include "platform/ui/ui_system.h"

namespace rk {

namespace {

constexpr float kPadDeadZone = 0.15f;
constexpr float kTriggerOn = 0.3f;

float dead(float v) { return std::fabs(v) < kPadDeadZone ? 0.0f : v; }

// The first call of the list to `op`, or null.
const ActionCall* callTo(const ActionList& list, const char* op) {
    for (const auto& c : list.calls)
        if (c.operation == op) return &c;
    return nullptr;
}

float argValue(const ActionCall& c) {
    switch (c.arg.kind) {
        case ActionArg::Kind::Float: return c.arg.f;
        case ActionArg::Kind::Int: return float(c.arg.i);
        case ActionArg::Kind::Bool: return c.arg.b ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

}  // namespace

ControlBindings::ControlBindings(Engine& engine) : engine_(engine) {}

ControlBindings::~ControlBindings() {
    engine_.input.clearStick(&stickSourceLeft_);
    engine_.input.clearStick(&stickSourceRight_);
}

GameObject* ControlBindings::boundElement(const std::string& action) const {
    auto it = bound_.find(action);
    return it == bound_.end() ? nullptr : it->second;
}

void ControlBindings::sceneUnloading(Scene&) {
    // The old scene's elements are about to go; nothing may point at them.
    bound_.clear();
    held_.clear();
    wheel_ = nullptr;
    sticks_.clear();
    knobs_.clear();
    keySteer_ = 0;
    steering_ = false;
    engine_.input.clearStick(&stickSourceLeft_);
    engine_.input.clearStick(&stickSourceRight_);
}

void ControlBindings::scan(UiSystem& ui) {
    bound_.clear();
    wheel_ = nullptr;
    sticks_.clear();
    auto bind = [&](const char* action, GameObject* o) {
        if (!bound_.count(action)) bound_[action] = o;
    };
    for (const UiDrawItem& it : ui.drawList()) {
        if (!it.visible || !it.object->activeInScene()) continue;
        GameObject* o = it.object;
        for (auto& cp : o->components()) {
            Component* c = cp.get();
            if (!c->enabled()) continue;
            if (auto* pe = dynamic_cast<PointerEvents*>(c)) {
                if (callTo(pe->onDown, "CarAccelForward")) bind("accelerate", o);
                if (callTo(pe->onDown, "CarAccelBack")) bind("reverse", o);
                if (const ActionCall* h = callTo(pe->onDown, "CarHandBrake"); h && argValue(*h) != 0) bind("handbrake", o);
                if (const ActionCall* s = callTo(pe->onDown, "CarSteer")) {
                    if (argValue(*s) < 0) bind("steer-left", o);
                    else if (argValue(*s) > 0) bind("steer-right", o);
                }
            } else if (auto* b = dynamic_cast<Button*>(c)) {
                if (const ActionCall* h = callTo(b->onClick, "CarHandBrake"); h && argValue(*h) != 0) bind("handbrake", o);
            } else if (auto* w = dynamic_cast<SteeringWheel*>(c)) {
                if (!wheel_) wheel_ = w;
            } else if (auto* st = dynamic_cast<JoystickStick*>(c)) {
                sticks_.push_back(st);
            }
        }
    }
    std::stable_sort(sticks_.begin(), sticks_.end(), [](JoystickStick* a, JoystickStick* b) {
        auto* ra = a->gameObject()->getComponent<UiRect>();
        auto* rb = b->gameObject()->getComponent<UiRect>();
        const float xa = ra ? ra->screenCenter().x : 0, xb = rb ? rb->screenCenter().x : 0;
        return xa < xb;
    });
}

std::optional<ControlBindings::AxisKeys> ControlBindings::axisKeys(const std::string& axis) const {
    if (sticks_.empty()) return std::nullopt;
    // The same keys sticks() reads: T F G H for the leftmost stick, I J K L
    // for the rightmost.
    const AxisKeys leftH{"H", "F"}, leftV{"T", "G"}, rightH{"L", "J"}, rightV{"I", "K"};
    const JoystickStick* l = sticks_.front();
    const JoystickStick* r = sticks_.back();
    if (l->horizontalAxis == axis) return leftH;
    if (l->verticalAxis == axis) return leftV;
    if (r->horizontalAxis == axis) return rightH;
    if (r->verticalAxis == axis) return rightV;
    return std::nullopt;
}

void ControlBindings::hold(UiSystem& ui, Held& h, GameObject* target, bool want) {
    const bool live = h.element && (h.fresh || ui.isPressed(h.element));
    h.fresh = false;
    if (want && target) {
        if (h.element == target && live) return;
        if (h.element && live && h.element != target) ui.up(h.element);
        h.element = ui.down(target) ? target : nullptr;
        h.fresh = h.element != nullptr;
    } else if (h.element) {
        if (live) ui.up(h.element);
        h.element = nullptr;
    }
}

void ControlBindings::steer(float dt) {
    const Input& in = engine_.input;
    const float keys = float(in.keyHeld("D") || in.keyHeld("Right")) - float(in.keyHeld("A") || in.keyHeld("Left"));
    const float padX = dead(pad_.leftX);
    // The keys ramp towards full lock and back, as a thumb turns the wheel.
    if (keys != 0.0f) {
        const float rate = (keys * keySteer_ < 0 ? 1.0f / steerOutTime : 1.0f / steerInTime) * dt;
        keySteer_ = moveTowards(keySteer_, keys, rate);
    } else {
        keySteer_ = moveTowards(keySteer_, 0.0f, dt / steerOutTime);
    }
    const float value = std::clamp(padX != 0.0f ? padX : keySteer_, -1.0f, 1.0f);
    if (!wheel_ || !wheel_->working() || wheel_->held()) {
        steering_ = false;
        return;
    }
    if (value == 0.0f && !steering_) return;
    // Hand the wheel back to the UI system (which springs it to rest) once
    // the keys let go and the ramp is home.
    steering_ = value != 0.0f;
    // Sent every frame while driven: the UI system's spring-back earlier in
    // the frame must not have the last word.
    wheel_->setFromUi(value * wheel_->maxAngle, value);
    ActionArg arg;
    arg.kind = ActionArg::Kind::Float;
    arg.f = value;
    wheel_->onValue.invoke(&arg);
}

void ControlBindings::sticks() {
    Input& in = engine_.input;
    auto keyAxis = [&](const char* pos, const char* neg) { return float(in.keyHeld(pos)) - float(in.keyHeld(neg)); };
    const Vec2 left{std::clamp(keyAxis("H", "F") + dead(pad_.leftX), -1.0f, 1.0f),
                    std::clamp(keyAxis("T", "G") + dead(pad_.leftY), -1.0f, 1.0f)};
    const Vec2 right{std::clamp(keyAxis("L", "J") + dead(pad_.rightX), -1.0f, 1.0f),
                     std::clamp(keyAxis("I", "K") + dead(pad_.rightY), -1.0f, 1.0f)};
    in.clearStick(&stickSourceLeft_);
    in.clearStick(&stickSourceRight_);
    knobs_.clear();
    if (sticks_.empty()) return;
    auto feed = [&](const void* src, JoystickStick* st, Vec2 v) {
        if (v == Vec2{} || st->held()) return;
        if (!st->horizontalAxis.empty()) in.setStick(src, st->horizontalAxis, v.x);
        if (!st->verticalAxis.empty()) in.setStick(src, st->verticalAxis, v.y);
        Vec2& k = knobs_[st];
        k = {std::clamp(k.x + v.x, -1.0f, 1.0f), std::clamp(k.y + v.y, -1.0f, 1.0f)};
    };
    feed(&stickSourceLeft_, sticks_.front(), left);
    feed(&stickSourceRight_, sticks_.back(), right);
}

void ControlBindings::dispatchUi(Scene&) {
    UiSystem* ui = UiSystem::of(engine_);
    if (!ui) return;
    scan(*ui);
    const Input& in = engine_.input;
    const bool accel = in.keyHeld("W") || in.keyHeld("Up") || pad_.rightTrigger > kTriggerOn;
    const bool reverse = in.keyHeld("S") || in.keyHeld("Down") || pad_.leftTrigger > kTriggerOn;
    const bool brake = in.keyHeld("Space") || pad_.a;
    const bool left = in.keyHeld("A") || in.keyHeld("Left") || dead(pad_.leftX) < 0;
    const bool right = in.keyHeld("D") || in.keyHeld("Right") || dead(pad_.leftX) > 0;
    struct Want {
        const char* action;
        GameObject* target;
        bool on;
    };
    const Want wants[] = {{"accelerate", boundElement("accelerate"), accel},
                          {"reverse", boundElement("reverse"), reverse},
                          {"handbrake", boundElement("handbrake"), brake},
                          {"steer-left", wheel_ ? nullptr : boundElement("steer-left"), left},
                          {"steer-right", wheel_ ? nullptr : boundElement("steer-right"), right}};
    // Releases go first: rolling from S to W in one frame must leave the gas
    // held, and the reverse pedal's release zeroes the throttle.
    for (const Want& w : wants)
        if (!w.on || !w.target) hold(*ui, held_[w.action], w.target, w.on);
    for (const Want& w : wants)
        if (w.on && w.target) hold(*ui, held_[w.action], w.target, w.on);
    steer(engine_.frameTime() > 0 ? engine_.frameTime() : 1.0f / 60.0f);
    sticks();
}

}  // namespace rk
