/*
 * Writes its stage number to the shared objective_changer on entry, replacing any value already
 * there.
 */
#include "play/destination_reached.h"

#include "platform/scene/registry.h"
#include "state/shared_data.h"

RK_COMPONENT(destination_reached) { t.field("point", &destination_reached::point); }

void destination_reached::onTriggerEnter(const rk::ContactOther&) {
    Shared_Data_info::Shared_Data::objective_changer = point;
}
