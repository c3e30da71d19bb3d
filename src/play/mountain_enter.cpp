#include "play/mountain_enter.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(mountain_enter) {
    t.field("mountcanvas", &mountain_enter::mountcanvas).required();
    t.field("mounttransport", &mountain_enter::mounttransport).required();
    t.field("camera", &mountain_enter::camera).required();
    t.field("Disable", &mountain_enter::Disable).required();
}

void mountain_enter::onTriggerEnter(const rk::ContactOther& other) {
    bool ok = rk::refSet(*this, mountcanvas, "mountcanvas");
    ok &= rk::refSet(*this, mounttransport, "mounttransport");
    ok &= rk::refSet(*this, camera, "camera");
    ok &= rk::refSet(*this, Disable, "Disable");
    if (!ok) return;
    mounttransport->setActive(true);
    camera->setLocalPosition(kCameraPlace);
    mountcanvas->setActive(true);
    Disable->setActive(false);
    engine().log.write(other.gameObject ? other.gameObject->tag() : std::string());
}
