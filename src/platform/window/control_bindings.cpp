#include "platform/window/control_bindings.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/action.h"
#include "platform/ui/ui_system.h"

namespace rk {

namespace {

constexpr float kPadDeadZone = 0.15f;
constexpr float kTriggerOn = 0.3f;

// Values outside the zone pass unscaled: 0.14 gives 0, but 0.2 stays 0.2.
float dead(float v) { return std::fabs(v) < kPadDeadZone ? 0.0f : v; }

// The first call of the list to `op`, or null.
const ActionCall* callTo(const ActionList& list, const std::string& op) {
    for (const auto& c : list.calls)
        if (c.operation == op) return &c;
    return nullptr;
}

// Reduces an argument to a number whose sign or zero the caller can test: true gives 1, and a kind
// not listed gives 0, which binds neither the handbrake nor steering.
float argValue(const ActionCall& c) {
    switch (c.arg.kind) {
        case ActionArg::Kind::Float: return c.arg.f;
        case ActionArg::Kind::Int: return float(c.arg.i);
        case ActionArg::Kind::Bool: return c.arg.b ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

bool argMatches(const ActionCall& c, BindingArg want) {
    switch (want) {
        case BindingArg::Any: return true;
        case BindingArg::NonZero: return argValue(c) != 0;
        case BindingArg::Negative: return argValue(c) < 0;
        case BindingArg::Positive: return argValue(c) > 0;
    }
    return false;
}

// Whether the list's first call to the binding's operation recognises it.
bool recognises(const ActionList& list, const HeldControlBinding& b) {
    const ActionCall* c = callTo(list, b.operation);
    return c && argMatches(*c, b.arg);
}

}  // namespace

ControlBindings::ControlBindings(Engine& engine, ControlBindingTable table)
    : engine_(engine), table_(std::move(table)) {}

// The addresses of these two members name the stick sources, so what was fed under them is
// withdrawn before they go.
ControlBindings::~ControlBindings() {
    engine_.input.clearStick(&stickSourceLeft_);
    engine_.input.clearStick(&stickSourceRight_);
}

GameObject* ControlBindings::boundElement(const std::string& role) const {
    auto it = bound_.find(role);
    return it == bound_.end() ? nullptr : it->second;
}

void ControlBindings::sceneUnloading(Scene&) {
    // The old scene's elements are about to go; nothing may point at them.
    bound_.clear();
    held_.clear();
    wheel_ = nullptr;
    sticks_.clear();
    knobs_.clear();
    // The ramp restarts from centre, so a key held across a scene change winds up again in the new
    // scene.
    keySteer_ = 0;
    steering_ = false;
    engine_.input.clearStick(&stickSourceLeft_);
    engine_.input.clearStick(&stickSourceRight_);
}

void ControlBindings::scan(UiSystem& ui) {
    bound_.clear();
    wheel_ = nullptr;
    sticks_.clear();
    auto bind = [&](const std::string& role, GameObject* o) {
        if (!bound_.count(role)) bound_[role] = o;
    };
    for (const UiDrawItem& it : ui.drawList()) {
        if (!it.visible || !it.object->activeInScene()) continue;
        GameObject* o = it.object;
        for (auto& cp : o->components()) {
            Component* c = cp.get();
            if (!c->enabled()) continue;
            if (auto* pe = dynamic_cast<PointerEvents*>(c)) {
                for (const HeldControlBinding& b : table_.held)
                    if (recognises(pe->onDown, b)) bind(b.role, o);
            } else if (auto* bt = dynamic_cast<Button*>(c)) {
                for (const HeldControlBinding& b : table_.held)
                    if (b.onButtonClick && recognises(bt->onClick, b)) bind(b.role, o);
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
    // The same keys sticks() reads for the leftmost and the rightmost stick.
    const JoystickStick* l = sticks_.front();
    const JoystickStick* r = sticks_.back();
    const StickKeyBinding& lk = table_.leftStick;
    const StickKeyBinding& rk = table_.rightStick;
    if (l->horizontalAxis == axis) return AxisKeys{lk.right, lk.left};
    if (l->verticalAxis == axis) return AxisKeys{lk.up, lk.down};
    if (r->horizontalAxis == axis) return AxisKeys{rk.right, rk.left};
    if (r->verticalAxis == axis) return AxisKeys{rk.up, rk.down};
    return std::nullopt;
}

// Brings one harness press into line with the key. An entry is live while its down is still queued
// (fresh) or the UI system reports it pressed. If the UI system ended the press by itself, the
// entry is no longer live, and a key still held presses again.
void ControlBindings::hold(UiSystem& ui, Held& h, GameObject* target, bool want) {
    const bool live = h.element && (h.fresh || ui.isPressed(h.element));
    h.fresh = false;
    if (want && target) {
        if (h.element == target && live) return;
        // When the action has moved to another element, the old press is let go before the new one
        // starts.
        if (h.element && live && h.element != target) ui.up(h.element);
        // A refused down leaves the entry empty, so it is tried again next frame while the key is
        // held.
        h.element = ui.down(target) ? target : nullptr;
        h.fresh = h.element != nullptr;
    } else if (h.element) {
        if (live) ui.up(h.element);
        h.element = nullptr;
    }
}

bool ControlBindings::anyHeld(const std::vector<std::string>& keys) const {
    for (const std::string& k : keys)
        if (engine_.input.keyHeld(k)) return true;
    return false;
}

bool ControlBindings::wanted(const HeldControlBinding& b) const {
    if (anyHeld(b.keys)) return true;
    // A tap that went down and up between two samples is pressed but no
    // longer held: it holds the control for this one frame, so it clicks.
    for (const std::string& k : b.keys)
        if (engine_.input.keyPressed(k)) return true;
    switch (b.pad) {
        case PadControl::None: return false;
        case PadControl::RightTrigger: return pad_.rightTrigger > kTriggerOn;
        case PadControl::LeftTrigger: return pad_.leftTrigger > kTriggerOn;
        case PadControl::A: return pad_.a;
        case PadControl::LeftStickLeft: return dead(pad_.leftX) < 0;
        case PadControl::LeftStickRight: return dead(pad_.leftX) > 0;
    }
    return false;
}

void ControlBindings::steer(float dt) {
    const float keys = float(anyHeld(table_.wheelRight)) - float(anyHeld(table_.wheelLeft));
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
    auto keyAxis = [&](const std::string& pos, const std::string& neg) {
        return float(!pos.empty() && in.keyHeld(pos)) - float(!neg.empty() && in.keyHeld(neg));
    };
    const StickKeyBinding& lk = table_.leftStick;
    const StickKeyBinding& rk = table_.rightStick;
    const Vec2 left{std::clamp(keyAxis(lk.right, lk.left) + dead(pad_.leftX), -1.0f, 1.0f),
                    std::clamp(keyAxis(lk.up, lk.down) + dead(pad_.leftY), -1.0f, 1.0f)};
    const Vec2 right{std::clamp(keyAxis(rk.right, rk.left) + dead(pad_.rightX), -1.0f, 1.0f),
                     std::clamp(keyAxis(rk.up, rk.down) + dead(pad_.rightY), -1.0f, 1.0f)};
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
    // Releases go first: rolling from S to W in one frame must leave the gas
    // held, and the reverse pedal's release zeroes the throttle.
    for (int pass = 0; pass < 2; ++pass)
        for (const HeldControlBinding& b : table_.held) {
            GameObject* target = b.notWithWheel && wheel_ ? nullptr : boundElement(b.role);
            const bool want = wanted(b);
            if ((want && target) == (pass == 1)) hold(*ui, held_[b.role], target, want);
        }
    steer(engine_.frameTime() > 0 ? engine_.frameTime() : 1.0f / 60.0f);
    sticks();
}

}  // namespace rk
