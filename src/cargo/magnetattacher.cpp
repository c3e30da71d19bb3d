#include "cargo/magnetattacher.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(magnetattacher) {
    t.field("Disarrow", &magnetattacher::Disarrow);
    t.field("Disarrow1", &magnetattacher::Disarrow1);
    t.field("boom", &magnetattacher::boom).required();
}

void magnetattacher::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("cargo")) return;
    if (!rk::refSet(*this, boom, "boom")) return;
    // Its body, if any, is left as it is: cargo the magnet carries is
    // kinematic or has none.
    other.gameObject->setParent(gameObject(), true);
    if (Disarrow) Disarrow->setActive(false);
    if (Disarrow1) Disarrow1->setActive(false);
    boom->setActive(true);
}
