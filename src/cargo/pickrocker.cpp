#include "cargo/pickrocker.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(pickrocker) { t.field("OBJ1", &pickrocker::OBJ1).required(); }

void pickrocker::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("rock")) return;
    if (!rk::refSet(*this, OBJ1, "OBJ1")) return;
    // The carrier holds one rock at a time.
    if (OBJ1->activeInScene()) return;
    other.gameObject->setActive(false);
    OBJ1->setActive(true);
}
