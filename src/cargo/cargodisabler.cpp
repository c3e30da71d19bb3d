#include "cargo/cargodisabler.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"
#include "vehicles/vehicle_control.h"

RK_COMPONENT(cargodisabler) {
    t.field("Enable", &cargodisabler::Enable).required();
    t.field("Disable", &cargodisabler::Disable).required();
    t.field("Level", &cargodisabler::Level);
    t.field("delay", &cargodisabler::delay);
    t.field("TRUCK", &cargodisabler::TRUCK);
    t.field("tag", &cargodisabler::tag);
    t.field("st1", &cargodisabler::st1);
    t.field("st2", &cargodisabler::st2);
    t.validate([](const rk::Component* c) {
        auto* d = static_cast<const cargodisabler*>(c);
        std::vector<std::string> problems;
        if (d->delay && (d->st1 < 0 || d->st1 >= int(d->Enable.size())))
            problems.push_back("st1: " + std::to_string(d->st1) + " is not an entry of Enable (" +
                               std::to_string(d->Enable.size()) + " entries)");
        return problems;
    });
    t.state("ep3", [](const cargodisabler& c) { return c.latched() ? 1 : 0; });
}

bool cargodisabler::accepts(const rk::GameObject& body) const { return tag.empty() || tag == body.tag(); }

void cargodisabler::onTriggerEnter(const rk::ContactOther& other) {
    if (ep3 == 1 || !other.gameObject) return;
    if (delay) {
        // Any body latches the point; its tag is only judged after the pause.
        if (rk::GameObject* shown = rk::refEntry(*this, Enable, st1, "Enable")) shown->setActive(true);
        other.gameObject->setActive(false);
        ep3 = 1;
        startRoutine(wait(other.gameObject));
        return;
    }
    if (!accepts(*other.gameObject)) return;
    other.gameObject->setActive(false);
    deliver();
}

// The body's pointer is held across the pause and read again afterwards, so the object must still
// exist then; being hidden doesn't matter.
rk::Routine cargodisabler::wait(rk::GameObject* other) {
    co_await rk::WaitSeconds{kSecondStep};
    // On a mismatch the body stays hidden and the point stays latched.
    if (!accepts(*other)) co_return;
    other->setActive(false);
    deliver();
}

// Hiding runs before showing, so an object named in both lists ends up shown.
void cargodisabler::deliver() {
    disable();
    enable();
    Shared_Data_info::Shared_Data::objective_changer = Level;
}

void cargodisabler::disable() {
    if (TRUCK) {
        if (auto* body = TRUCK->getComponent<rk::RigidBody>()) {
            body->setKinematic(true);
        }
        else rk::skipOnce(*this, "TRUCK has no rigid body");
    }
    for (int i = 0; i < int(Disable.size()); ++i)
        if (rk::GameObject* o = rk::refEntry(*this, Disable, i, "Disable")) o->setActive(false);
}

void cargodisabler::enable() {
    if (TRUCK) {
        if (auto* vc = TRUCK->getComponent<VehicleControl>()) {
            vc->accelFwd = 0;
            // The stop (the kinematic flag, which the controller's parking
            // freeze rewrites at its next step) leaves the wheels spinning,
            // and they would push the truck on; braked, it stays at the point
            // (until the player's own handbrake button lets go).
            vc->handbrake = true;
        }
        else rk::skipOnce(*this, "TRUCK has no vehicle controller");
    }
    for (int i = 0; i < int(Enable.size()); ++i)
        if (rk::GameObject* o = rk::refEntry(*this, Enable, i, "Enable")) o->setActive(true);
}
