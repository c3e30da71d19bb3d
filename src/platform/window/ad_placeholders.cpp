/*
 * Hooks the engine's ad requests and raises a card for an interstitial one, which a tap inside the
 * close button's rectangle takes down.
 */
#include "platform/window/ad_placeholders.h"

#include "platform/render/gl_ui_painter.h"

namespace rk {

AdPlaceholders::AdPlaceholders(Engine& engine) : engine_(engine) {
    engine_.ads.onRequest = [this](const AdRequest& r) {
        if (r.kind == AdRequest::Kind::Interstitial) {
            interstitial_ = r.placement;
            up_ = true;
            ++shown_;
        }
    };
}

// The callback captures this object, so it is removed before the object goes.
AdPlaceholders::~AdPlaceholders() { engine_.ads.onRequest = nullptr; }

void AdPlaceholders::tap(float x, float y, int w, int h) {
    if (!cardUp()) return;
    if (gl::interstitialCloseRect(w, h).contains(x, y)) close();
}

}  // namespace rk
