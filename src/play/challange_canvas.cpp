#include "play/challange_canvas.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

RK_COMPONENT(challange_canvas) {
    t.field("time", &challange_canvas::time);
    t.field("realtime", &challange_canvas::realtime).required();
    t.field("Defeat", &challange_canvas::Defeat).required();
    t.state("e", [](const challange_canvas& c) { return c.hidden(); });
}

void challange_canvas::onActivated() { e = 0; }

void challange_canvas::onDeactivated() { e = 1; }

void challange_canvas::onStart() {
    invokeRepeating([this] { decreasetime(); }, 1.0f, 1.0f);
}

void challange_canvas::decreasetime() {
    if (e == 1) return;
    const bool ok = rk::refSet(*this, realtime, "realtime") &
                    rk::refSet(*this, Defeat, "Defeat");
    if (!ok) return;
    auto* text = realtime->getComponent<rk::UiText>();
    if (!text) {
        rk::skipOnce(*this, "realtime has no text element");
        return;
    }
    time -= 1;
    text->text = std::to_string(time) + ":00";
    if (time <= 0) Defeat->setActive(true);
}
