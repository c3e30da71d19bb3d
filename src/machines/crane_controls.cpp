#include "machines/crane_controls.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
const CraneRig::Layout kFirst{"CraneControll", "H3", "V3", "V4", 2.43f};
const CraneRig::Layout kSecond{"cranecontrols", "H1", "V1", "V2", 2.0f};

// Bounds of the hook's local z. The hook should start inside them, because a step that ends
// outside is undone in either direction.
constexpr float kHookMin = 97.0f;
constexpr float kHookMax = 921.0f;
constexpr float kLineMin = 1.0f;
}  // namespace

bool CraneRig::refsPresent(const Layout& l) const {
    // Evaluate all, so that every missing field is reported.
    bool ok = rk::refSet(*this, hook, "hook");
    ok = rk::refSet(*this, Arm, "Arm") && ok;
    ok = rk::refSet(*this, Cord, "Cord") && ok;
    ok = rk::refSet(*this, Magnet, "Magnet") && ok;
    ok = rk::refSet(*this, MagnetParent, "MagnetParent") && ok;
    return ok;
}

void CraneRig::takeArmYaw(const Layout& l) {
    if (rk::refSet(*this, Arm, "Arm")) yRotation = Arm->eulerAngles().y;
}

void CraneRig::step(const Layout& l) {
    // One missing reference stops all three motions, not just the one that needs it.
    if (!refsPresent(l)) return;
    rk::Input& in = engine().input;

    const float slew = in.joystick(l.slewAxis);
    if (slew != 0.0f) {
        // The yaw is accumulated here instead of being read back from the arm; a stick value of 1
        // adds 0.1 degree per step.
        yRotation += slew / 10.0f;
        // Pitch and roll go back to 0 in world space with every slew.
        Arm->setEulerAngles({0.0f, yRotation, 0.0f});
    }

    const float line = in.joystick(l.lineAxis);
    if (line != 0.0f) {
        // This lets go of whatever hangs on MagnetParent, but only Magnet is hung back below.
        MagnetParent->detachChildren();
        // A positive stick shortens the line: a value of 1 changes the y scale by about -0.0067.
        const rk::Vec3 d{0.0f, line / -150.0f, 0.0f};
        Cord->setLocalScale(Cord->localScale() + d);
        // A step that ends beyond a bound is taken back once; bounds are strict.
        if (Cord->localScale().y > l.lineMax) Cord->setLocalScale(Cord->localScale() - d);
        // From 1.003, a stick value of 1 gives about 0.9963, so the step is undone and the line
        // rests at 1.003, just short of the bound.
        if (Cord->localScale().y < kLineMin) Cord->setLocalScale(Cord->localScale() - d);
        // The magnet is moved to the anchor's position after scaling and before it is parented
        // again.
        Magnet->setPosition(MagnetParent->position());
        Magnet->setParent(MagnetParent, true);
    }

    const float run = in.joystick(l.hookAxis);
    if (run != 0.0f) {
        // The stick value is added unscaled: from 920.5 a value of 1 gives 921.5, beyond the
        // maximum, and is taken back.
        const rk::Vec3 d{0.0f, 0.0f, run};
        hook->setLocalPosition(hook->localPosition() + d);
        if (hook->localPosition().z > kHookMax) hook->setLocalPosition(hook->localPosition() - d);
        if (hook->localPosition().z < kHookMin) hook->setLocalPosition(hook->localPosition() - d);
    }
}

void CraneControll::onStart() { takeArmYaw(kFirst); }
void CraneControll::onPhysicsStep() { step(kFirst); }

void cranecontrols::onStart() { takeArmYaw(kSecond); }

void cranecontrols::onPhysicsStep() {
    if (!rk::refSet(*this, sphere, "sphere")) return;
    if (!sphere->activeInScene()) return;
    step(kSecond);
}

RK_COMPONENT(CraneControll) {
    // These members are inherited, so &CraneControll::hook is a pointer to a member of CraneRig;
    // the type argument is spelled out for them, unlike for sphere below.
    t.field<rk::GameObject*>("hook", &CraneControll::hook).required();
    t.field<rk::GameObject*>("Arm", &CraneControll::Arm).required();
    t.field<rk::GameObject*>("Cord", &CraneControll::Cord).required();
    t.field<rk::GameObject*>("Magnet", &CraneControll::Magnet).required();
    t.field<rk::GameObject*>("MagnetParent", &CraneControll::MagnetParent).required();
}

RK_COMPONENT(cranecontrols) {
    t.field<rk::GameObject*>("hook", &cranecontrols::hook).required();
    t.field<rk::GameObject*>("Arm", &cranecontrols::Arm).required();
    t.field<rk::GameObject*>("Cord", &cranecontrols::Cord).required();
    t.field<rk::GameObject*>("Magnet", &cranecontrols::Magnet).required();
    t.field<rk::GameObject*>("MagnetParent", &cranecontrols::MagnetParent).required();
    t.field("sphere", &cranecontrols::sphere).required();
}
