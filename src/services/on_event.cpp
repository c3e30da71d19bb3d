/*
 * Each life-cycle hook invokes its own action list and keeps no state; the names registered here
 * are those scenes use.
 */
#include "services/on_event.h"

#include "platform/scene/registry.h"

RK_COMPONENT(OnEvent) {
    t.field("start", &OnEvent::start);
    t.field("onEnable", &OnEvent::onEnable);
    t.field("onDisable", &OnEvent::onDisable);
    t.field("onDestroy", &OnEvent::onDestroy);
}

void OnEvent::onStart() { start.invoke(); }
void OnEvent::onActivated() { onEnable.invoke(); }
void OnEvent::onDeactivated() { onDisable.invoke(); }
void OnEvent::onRemoved() { onDestroy.invoke(); }
