#include "app/autoplay_pilot.h"

#include <cstdio>

#include "app/autoplay_keyboard.h"
#include "platform/scene/action.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "vehicles/truck_controls.h"

namespace rk::app::autoplay {

// fmod keeps the sign of a - b and leaves less than a full turn, so one correction is enough. For
// a = 10 and b = 350, -340 becomes 20. Exactly -180 becomes 180, which keeps the two ends from
// both being possible.
float angleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

// Passing x before z makes +z the zero direction. The result is signed, so west is -90 and not
// 270; compare headings through angleDiff().
float headingOf(const GameObject* o) {
    const Vec3 f = o->forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

Pilot::Pilot(Engine& engine, std::ostream& log) : engine_(engine), log_(log) {}

void Pilot::note(const std::string& text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", now());
    log_ << "autoplay: [" << buf << " s in the level] " << text << "\n";
}

Task Pilot::frames(int n) {
    for (int i = 0; i < n; ++i) co_await frame();
}

Task Pilot::settle() {
    if (hands_) co_await seconds(float(KeyboardHands::kReaction + 2 * KeyboardHands::kHold));
    else co_await frames(3);
}

// The deadline is in game time, so the number of frames waited varies. Zero or a negative duration
// returns without waiting.
Task Pilot::seconds(float gameSeconds) {
    const double end = now() + gameSeconds;
    while (now() < end) co_await frame();
}

GameObject* Pilot::find(const std::string& path) const {
    Scene* s = scene();
    return s ? s->findPath(path) : nullptr;
}

// Thrown inside a plan, the error is stored in its Task and rethrown to whoever awaits it.
GameObject* Pilot::need(const std::string& path) const {
    GameObject* o = find(path);
    if (!o) throw PlanError{"the play scene has no object at " + path};
    return o;
}

bool Pilot::shown(const std::string& path) const {
    const GameObject* o = find(path);
    return o && o->activeInScene();
}

GameObject* Pilot::vehicle() const {
    Scene* s = scene();
    return s ? s->findWithTag("car") : nullptr;
}

bool hasComponent(const GameObject* o, const std::string& typeName) {
    if (!o) return false;
    for (auto& c : o->components())
        if (c->typeName() == typeName) return true;
    return false;
}

// Depth first: a deep match under an early child wins over a shallow one under a later child.
// Inactive objects count too.
GameObject* Pilot::withComponent(GameObject* root, const std::string& typeName) {
    if (!root) return nullptr;
    if (hasComponent(root, typeName)) return root;
    for (GameObject* child : root->children())
        if (GameObject* found = withComponent(child, typeName)) return found;
    return nullptr;
}

std::vector<GameObject*> Pilot::allWith(const std::string& typeName) const {
    std::vector<GameObject*> out;
    Scene* s = scene();
    if (!s) return out;
    for (auto& o : s->objects()) {
        if (!o->activeInScene()) continue;
        for (auto& c : o->components())
            if (c->typeName() == typeName) {
                out.push_back(o.get());
                // An object carrying two such components is still listed once.
                break;
            }
    }
    return out;
}

// The field is read through the component's type information and its string value is resolved as a
// scene path. The first matching component with type information decides, even if it lacks the
// field.
GameObject* Pilot::reference(const GameObject* o, const std::string& typeName, const std::string& field) const {
    if (!o || !scene()) return nullptr;
    for (auto& c : o->components()) {
        if (c->typeName() != typeName || !c->typeInfo()) continue;
        const FieldInfo* f = c->typeInfo()->field(field);
        if (!f || !f->get) return nullptr;
        const auto v = f->get(c.get());
        return v.is_string() ? scene()->findPath(v.get<std::string>()) : nullptr;
    }
    return nullptr;
}

// ---- Driving panel -------------------------------------------------------------

TruckControls* Pilot::panel() const {
    Scene* s = scene();
    if (!s) return nullptr;
    const GameObject* car = vehicle();
    TruckControls* first = nullptr;
    if (panelScan_.generation != engine_.sceneGeneration() || panelScan_.epoch != s->structureEpoch()) {
        panelScan_.generation = engine_.sceneGeneration();
        panelScan_.epoch = s->structureEpoch();
        panelScan_.panels = s->findAll<TruckControls>(true);
    }
    for (TruckControls* t : panelScan_.panels) {
        if (!t->enabled()) continue;
        if (car && car->compareTag(t->TAg)) return t;
        if (!first) first = t;
    }
    return first;
}

// With no panel the operation is silently dropped.
void Pilot::panelOp(const char* op, float value) {
    ActionArg a;
    a.kind = ActionArg::Kind::Float;
    a.f = value;
    if (TruckControls* t = panel()) invokeOperation(t, op, a);
}

void Pilot::panelOp(const char* op, bool value) {
    ActionArg a;
    a.kind = ActionArg::Kind::Bool;
    a.b = value;
    if (TruckControls* t = panel()) invokeOperation(t, op, a);
}

void Pilot::panelOp(const char* op) {
    if (TruckControls* t = panel()) invokeOperation(t, op, ActionArg{});
}

void Pilot::gas(float amount) {
    if (hands_) hands_->wish().drive = std::fabs(amount);
    else panelOp("CarAccelForward", amount);
}
void Pilot::gasOff() {
    if (!hands_) panelOp("CarAccelForwardstop", 0.0f);
    else if (hands_->wish().drive > 0) hands_->wish().drive = 0;
}
void Pilot::reverse(float amount) {
    if (hands_) {
        hands_->wish().drive = -std::fabs(amount);
        return;
    }
    panelOp("CarAccelBack", amount);
    panelOp("BrakeSound_");
}
void Pilot::reverseOff() {
    if (!hands_) panelOp("back_relase");
    else if (hands_->wish().drive < 0) hands_->wish().drive = 0;
}
void Pilot::steer(float amount) {
    if (hands_) hands_->wish().steer = clamp(amount, -1.0f, 1.0f);
    else panelOp("CarSteer", clamp(amount, -1.0f, 1.0f));
}
void Pilot::handbrake(bool on) {
    if (hands_) hands_->wish().handbrake = on;
    else panelOp("CarHandBrake", on);
}

void Pilot::releaseAll() {
    if (hands_) {
        Wish& w = hands_->wish();
        w.drive = 0;
        w.steer = 0;
        w.handbrake = false;
    } else if (panel()) {
        gasOff();
        steer(0);
        handbrake(false);
    }
    releaseSticks();
}

// ---- Sticks and buttons ----------------------------------------------------------

void Pilot::stick(const std::string& axis, float value) {
    if (hands_) {
        hands_->wish().sticks[axis] = clamp(value, -1.0f, 1.0f);
        return;
    }
    engine_.input.setJoystick(axis, clamp(value, -1.0f, 1.0f));
    sticksHeld_.insert(axis);
}

void Pilot::releaseSticks() {
    if (hands_) {
        for (auto& [axis, v] : hands_->wish().sticks) v = 0;
        return;
    }
    for (auto& a : sticksHeld_) engine_.input.setJoystick(a, 0);
    sticksHeld_.clear();
}

bool Pilot::press(GameObject* element) {
    if (!element) return false;
    if (hands_) return hands_->tap(element);
    UiSystem* ui = UiSystem::of(engine_);
    return ui && ui->press(element);
}

std::vector<GameObject*> Pilot::buttonsFor(const std::string& operation, const std::string& typeName) const {
    std::vector<GameObject*> out;
    Scene* s = scene();
    if (!s) return out;
    ButtonScan& scan = buttonScans_[{operation, typeName}];
    if (scan.generation != engine_.sceneGeneration() || scan.epoch != s->structureEpoch()) {
        scan.generation = engine_.sceneGeneration();
        scan.epoch = s->structureEpoch();
        scan.buttons.clear();
        for (Button* b : s->findAll<Button>(true))
            for (const ActionCall& c : b->onClick.calls) {
                if (c.operation != operation) continue;
                if (!typeName.empty() && c.componentType != typeName && !hasComponent(c.target, typeName)) continue;
                scan.buttons.push_back(b);
                break;
            }
    }
    for (Button* b : scan.buttons)
        if (b->enabled() && b->interactable) out.push_back(b->gameObject());
    return out;
}

}  // namespace rk::app::autoplay
