/*
 * Makes the switch all or nothing: four references are checked first, and a missing one leaves the
 * scene untouched. Whatever enters the trigger sets it off; its tag is only logged.
 */
#include "play/mountain_enter.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "play/ref_guard.h"

namespace {
constexpr const char* kType = "mountain_enter";
}

RK_COMPONENT(mountain_enter) {
    t.field("mountcanvas", &mountain_enter::mountcanvas).required();
    t.field("mounttransport", &mountain_enter::mounttransport).required();
    t.field("camera", &mountain_enter::camera).required();
    t.field("Disable", &mountain_enter::Disable).required();
}

void mountain_enter::onTriggerEnter(const rk::ContactOther& other) {
    // The checks use &= rather than &&, so every missing reference is logged in the same pass.
    bool ok = ref_guard::present(*this, mountcanvas, kType, "mountcanvas");
    ok &= ref_guard::present(*this, mounttransport, kType, "mounttransport");
    ok &= ref_guard::present(*this, camera, kType, "camera");
    ok &= ref_guard::present(*this, Disable, kType, "Disable");
    if (!ok) return;
    mounttransport->setActive(true);
    camera->setLocalPosition(kCameraPlace);
    mountcanvas->setActive(true);
    Disable->setActive(false);
    // A contact without an object logs an empty string.
    engine().log.write(other.gameObject ? other.gameObject->tag() : std::string());
}
