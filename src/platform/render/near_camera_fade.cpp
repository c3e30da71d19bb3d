#include "platform/render/near_camera_fade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace rk {

float NearCameraFade::visibility(float distance) const {
    if (distance < hideWithin) return 0.0f;
    if (distance >= fadeFrom) return 1.0f;
    return (distance - hideWithin) / (fadeFrom - hideWithin);
}

float NearCameraFade::distanceToBox(Vec3 point, Vec3 centre, Quat rotation, Vec3 scale) {
    const Vec3 local = rotation.inverse() * (point - centre);
    const Vec3 half{std::fabs(scale.x) * 0.5f, std::fabs(scale.y) * 0.5f, std::fabs(scale.z) * 0.5f};
    const Vec3 outside{std::max(std::fabs(local.x) - half.x, 0.0f), std::max(std::fabs(local.y) - half.y, 0.0f),
                       std::max(std::fabs(local.z) - half.z, 0.0f)};
    return outside.length();
}

void NearCameraFade::onAfterFrame() {
    std::vector<Renderer*> renderers;
    obj().getComponentsInChildren<Renderer>(renderers);
    const Camera* cam = Camera::screenView();
    for (Renderer* r : renderers) {
        auto [it, added] = pieces_.try_emplace(r);
        Piece& p = it->second;
        if (added) p.alpha = r->color.a;
        float seen = 1.0f;
        if (cam) {
            const GameObject& o = r->obj();
            seen = visibility(distanceToBox(cam->obj().position(), o.position(), o.rotation(), o.lossyScale()));
        }
        r->color.a = p.alpha * seen;
        const bool hide = seen <= 0.0f;
        if (hide && r->enabled()) {
            r->setEnabled(false);
            p.hidden = true;
        } else if (!hide && p.hidden) {
            r->setEnabled(true);
            p.hidden = false;
        }
    }
}

void NearCameraFade::restore() {
    std::vector<Renderer*> renderers;
    obj().getComponentsInChildren<Renderer>(renderers, true);
    for (Renderer* r : renderers) {
        auto it = pieces_.find(r);
        if (it == pieces_.end()) continue;
        r->color.a = it->second.alpha;
        if (it->second.hidden) r->setEnabled(true);
    }
    pieces_.clear();
}

}  // namespace rk

RK_COMPONENT_AS(rk::NearCameraFade, NearCameraFade, "NearCameraFade") {
    t.field("fadeFrom", &rk::NearCameraFade::fadeFrom).within(rk::kPositiveLength);
    t.field("hideWithin", &rk::NearCameraFade::hideWithin).within(rk::kPositiveLength);
}
