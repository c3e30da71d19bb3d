/*
 * Writes the shared drag flag directly. No holds are counted, so one release clears it whatever
 * came before.
 */
#include "vehicles/draged_event.h"

#include "platform/scene/registry.h"
#include "state/shared_data.h"

RK_COMPONENT(draged_event) {
    t.op("enter", &draged_event::enter);
    t.op("release", &draged_event::release);
}

void draged_event::enter() { Shared_Data_info::Shared_Data::drag_check = 1; }

void draged_event::release() { Shared_Data_info::Shared_Data::drag_check = 0; }
