#include "platform/ui/ui_compass.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

namespace rk {

namespace {

void placeOnRing(GameObject* o, float degrees, float radius) {
    if (!o) return;
    auto* r = o->getComponent<UiRect>();
    if (!r) return;
    const float a = degrees * float(M_PI) / 180.0f;
    const Vec2 at{radius * std::sin(a), radius * std::cos(a)};
    r->setAnchoredPosition(at);
}

}  // namespace

float UiCompass::bearing(Vec3 forward, Vec3 to) {
    const float f = std::atan2(forward.x, forward.z), t = std::atan2(to.x, to.z);
    if ((forward.x == 0 && forward.z == 0) || (to.x == 0 && to.z == 0)) return 0;
    float d = (t - f) * 180.0f / float(M_PI);
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

void UiCompass::onAfterFrame() {
    if (!refSet(*this, dot, "dot")) return;
    Camera* cam = Camera::screenView();
    GameObject* target = nullptr;
    for (GameObject* t : targets)
        if (t && t->activeInScene()) {
            target = t;
            break;
        }
    const bool show = cam && target;
    if (dot->activeSelf() != show) dot->setActive(show);
    if (distance && distance->activeSelf() != show) distance->setActive(show);
    if (!cam) return;
    GameObject* from = fromTag.empty() ? nullptr : obj().scene().findWithTag(fromTag);
    const Vec3 eye = from ? from->position() : cam->obj().position();
    const Vec3 ahead = cam->obj().rotation() * Vec3::forward();
    placeOnRing(north, bearing(ahead, Vec3::forward()), radius);
    if (drive) {
        if (drive->activeSelf() != (from != nullptr)) drive->setActive(from != nullptr);
        if (from) {
            const float b = bearing(ahead, from->rotation() * Vec3::forward());
            placeOnRing(drive, b, driveRadius > 0 ? driveRadius : radius);
            // Clockwise from the top on the ring; the mark turns about its
            // own Z axis counter-clockwise from pointing right.
            const Quat turn = Quat::euler(0, 0, 90 - b);
            if (std::fabs(rk::dot(drive->localRotation(), turn)) < 1 - 1e-7f) drive->setLocalRotation(turn);
        }
    }
    if (!show) return;
    const Vec3 to = target->position() - eye;
    placeOnRing(dot, bearing(ahead, to), radius);
    if (distance)
        if (auto* text = distance->getComponent<UiText>()) {
            const float metres = std::sqrt(to.x * to.x + to.z * to.z);
            std::string shown = std::to_string(int(std::lround(metres))) + " m";
            if (shown != text->text) text->setText(std::move(shown));
        }
}

}  // namespace rk

RK_COMPONENT_AS(rk::UiCompass, UiCompass, "UiCompass") {
    t.field("targets", &rk::UiCompass::targets);
    t.field("dot", &rk::UiCompass::dot).required();
    t.field("north", &rk::UiCompass::north);
    t.field("distance", &rk::UiCompass::distance);
    t.field("drive", &rk::UiCompass::drive);
    t.field("radius", &rk::UiCompass::radius);
    t.field("driveRadius", &rk::UiCompass::driveRadius);
    t.field("fromTag", &rk::UiCompass::fromTag);
}
