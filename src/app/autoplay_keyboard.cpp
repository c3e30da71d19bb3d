#include "app/autoplay_keyboard.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "app/game_controls.h"
#include "platform/window/control_bindings.h"

namespace rk::app::autoplay {

namespace {

// The first key of a role in the game's bindings (empty: none).
std::string keyOf(const ControlBindingTable& t, const std::string& role) {
    for (const HeldControlBinding& b : t.held)
        if (b.role == role && !b.keys.empty()) return b.keys.front();
    return {};
}

// A stick axis the plan moves but no key reaches is given this long to
// appear (panels switch with the stage) before the run fails.
constexpr double kMissingAxisGrace = 1.0;

}  // namespace

KeyboardHands::KeyboardHands(Engine& engine, std::ostream& trace)
    : engine_(engine), trace_(trace), bindings_(std::make_unique<ControlBindings>(engine, gameControlBindings())) {
    UiSystem::install(engine_);
    engine_.addSystem(bindings_.get());
    const ControlBindingTable& t = bindings_->table();
    drive_.plus = keyOf(t, "accelerate");
    drive_.minus = keyOf(t, "reverse");
    // The wheel keys are the steering buttons' keys too.
    if (!t.wheelRight.empty()) steer_.plus = t.wheelRight.front();
    if (!t.wheelLeft.empty()) steer_.minus = t.wheelLeft.front();
    handbrake_.plus = keyOf(t, "handbrake");
}

KeyboardHands::~KeyboardHands() { engine_.removeSystem(bindings_.get()); }

double KeyboardHands::now() const { return lastFrame_ < 0 ? 0 : lastFrame_; }

bool KeyboardHands::tappable(GameObject* element, Vec2* where) const {
    if (!element || !element->activeInScene()) return false;
    auto* rect = element->getComponent<UiRect>();
    UiSystem* ui = UiSystem::of(engine_);
    if (!rect || !ui) return false;
    const Vec2 at = rect->screenCenter();
    // Covered when the press at its centre would go to anything else.
    if (ui->handlerAt(at) != element) return false;
    if (where) *where = at;
    return true;
}

bool KeyboardHands::tap(GameObject* element) {
    if (UiSystem* ui = UiSystem::of(engine_)) ui->layout();
    if (!tappable(element, nullptr)) return false;
    // A finger taps one button once; asking again before the first tap could
    // have shown its effect asks for nothing new.
    auto last = lastTap_.find(element);
    if (last != lastTap_.end() && now() - last->second < kReaction + kHold) return true;
    lastTap_[element] = now();
    taps_.push_back(element);
    return true;
}

void KeyboardHands::setKeys(Channel& c, int state) {
    if (state == c.state) return;
    Input& in = engine_.input;
    if (c.state > 0) in.keyUp(c.plus);
    if (c.state < 0) in.keyUp(c.minus);
    if (state > 0) in.keyDown(c.plus);
    if (state < 0) in.keyDown(c.minus);
    c.state = state;
    c.since = now();
}

// A key pair follows a wish in -1..1: held when the wish is whole, and for
// a wish in between, switched so that its average over time matches
// (sigma-delta), never faster than kHold.
void KeyboardHands::drive(Channel& c, float wished, double dt) {
    wished = std::clamp(wished, c.minus.empty() ? 0.0f : -1.0f, 1.0f);
    const bool whole = wished == 0.0f || std::fabs(wished) == 1.0f;
    c.error = whole ? 0.0 : std::clamp(c.error + (wished - c.state) * dt, -kHold, kHold);
    if (now() - c.since < kHold) return;
    const double aim = wished + c.error / kHold;
    int best = c.state;
    double bestGap = std::fabs(aim - c.state);
    for (int s = c.minus.empty() ? 0 : -1; s <= 1; ++s) {
        const double gap = std::fabs(aim - s);
        if (gap < bestGap - 1e-9) {
            best = s;
            bestGap = gap;
        }
    }
    setKeys(c, best);
}

// The bindings ramp a steering wheel towards the held key's lock and back
// to centre when no key is held; the hands hold whichever key (or none)
// brings the wheel nearest the wish over the next kHold.
void KeyboardHands::steer(float wished, double dt) {
    wished = std::clamp(wished, -1.0f, 1.0f);
    if (bindings_->steersWheel() != byWheel_) {
        byWheel_ = bindings_->steersWheel();
        trace_ << "autoplay: keyboard: A and D " << (byWheel_ ? "turn the steering wheel" : "press the steering buttons") << "\n";
    }
    if (!byWheel_) {
        drive(steer_, wished, dt);
        wheel_ = float(steer_.state);
        return;
    }
    const float in = bindings_->steerInTime, out = bindings_->steerOutTime;
    auto ramp = [&](float w, int key, double t) {
        const float rate = float(t) / (key != 0 && key * w >= 0 ? in : out);
        return moveTowards(w, float(key), rate);
    };
    if (now() - steer_.since >= kHold) {
        int best = steer_.state;
        float bestGap = std::fabs(ramp(wheel_, best, kHold) - wished);
        for (int key = -1; key <= 1; ++key) {
            const float gap = std::fabs(ramp(wheel_, key, kHold) - wished);
            if (gap < bestGap - 0.02f) {
                best = key;
                bestGap = gap;
            }
        }
        setKeys(steer_, best);
    }
    wheel_ = ramp(wheel_, steer_.state, dt);
}

void KeyboardHands::afterPlan() {
    const double step = engine_.stepLength;
    lastFrame_ = now() + step;
    const double t = now();

    // Fingers that tapped last frame lift now.
    for (auto& [id, at] : fingersDown_) engine_.input.touchEnd(id, at);
    fingersDown_.clear();

    queue_.push_back({t, wish_, std::move(taps_)});
    taps_.clear();
    std::vector<GameObject*> taps;
    while (!queue_.empty() && queue_.front().at <= t - kReaction + 1e-9) {
        given_ = queue_.front().wish;
        for (GameObject* o : queue_.front().taps) taps.push_back(o);
        queue_.pop_front();
    }

    if (UiSystem* ui = UiSystem::of(engine_)) ui->layout();
    for (GameObject* o : taps) {
        Vec2 at;
        if (!tappable(o, &at)) {
            trace_ << "autoplay: keyboard: " << o->path() << " is hidden or covered; the tap missed\n";
            continue;
        }
        const int id = nextFinger_++;
        engine_.input.touchBegin(id, at);
        fingersDown_.push_back({id, at});
    }

    // A player has no half pedal and releasing one brakes, so any gas the
    // plan asks for is the pedal held down.
    drive(drive_, given_.drive > 0 ? 1.0f : given_.drive < 0 ? -1.0f : 0.0f, step);
    steer(given_.steer, step);
    drive(handbrake_, given_.handbrake ? 1.0f : 0.0f, step);

    bool missing = false;
    for (auto& [axis, value] : given_.sticks) {
        Channel& c = sticks_[axis];
        auto keys = bindings_->axisKeys(axis);
        if (!keys) {
            setKeys(c, 0);
            if (value == 0.0f) continue;
            missing = true;
            if (missingSince_ < 0) missingSince_ = t;
            if (t - missingSince_ > kMissingAxisGrace && problem_.empty())
                problem_ = "no key moves the joystick axis \"" + axis + "\" on the sticks shown";
            continue;
        }
        if (c.plus != keys->plus || c.minus != keys->minus) {
            // Another stick carries the axis now: let go of the old keys.
            setKeys(c, 0);
            c.plus = keys->plus;
            c.minus = keys->minus;
        }
        drive(c, value, step);
    }
    if (!missing) missingSince_ = -1;
}

void KeyboardHands::releaseAll() {
    setKeys(drive_, 0);
    setKeys(steer_, 0);
    setKeys(handbrake_, 0);
    for (auto& [axis, c] : sticks_) setKeys(c, 0);
    for (auto& [id, at] : fingersDown_) engine_.input.touchEnd(id, at);
    fingersDown_.clear();
}

void KeyboardHands::sceneChanged() {
    releaseAll();
    sticks_.clear();
    queue_.clear();
    taps_.clear();
    lastTap_.clear();
    wish_ = {};
    given_ = {};
    drive_.error = steer_.error = handbrake_.error = 0;
    wheel_ = 0;
    missingSince_ = -1;
}

}  // namespace rk::app::autoplay
