/*
 * Turns the object towards its target on each physics step, following a target that moves; with no
 * target set it keeps its present heading.
 */
#include "play/destination_pointer.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

RK_COMPONENT(destination_pointer) { t.field("target_location", &destination_pointer::target_location); }

void destination_pointer::onPhysicsStep() {
    if (!target_location) return;
    rk::GameObject& self = *gameObject();
    const rk::Vec3 target = target_location->position();
    // At the pointer's own height, so it stays level.
    self.lookAt({target.x, self.position().y, target.z}, rk::Vec3::up());
}
