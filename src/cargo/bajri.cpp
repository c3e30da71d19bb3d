#include "cargo/bajri.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"

RK_COMPONENT(Bajri) {}

rk::RigidBody* gravelBody(const rk::ContactOther& other) {
    if (other.body) return other.body;
    return other.gameObject ? other.gameObject->getComponent<rk::RigidBody>() : nullptr;
}

void Bajri::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("Bajri")) return;
    rk::RigidBody* body = gravelBody(other);
    if (!body) {
        rk::skipOnce(*this, "gravel piece " + other.gameObject->path() + " has no rigid body");
        return;
    }
    body->setKinematic(true);
    other.gameObject->setParent(gameObject(), true);
}
