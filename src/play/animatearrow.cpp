#include "play/animatearrow.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

RK_COMPONENT(animatearrow) {
    t.op("moveup", &animatearrow::moveup);
    t.op("movedown", &animatearrow::movedown);
    t.state("e", [](const animatearrow& c) { return c.counter(); });
}

void animatearrow::onStart() { moveup(); }

void animatearrow::onPhysicsStep() {
    // Tested before it is raised: 1 to 99 moves up, 100 to 199 down, and 200 wraps to 0 and then 1
    // without a move.
    if (e <= 99) moveup();
    else if (e <= 199) movedown();
    else e = 0;
    e += 1;
}

void animatearrow::move(float direction) {
    rk::GameObject& self = *gameObject();
    const rk::Vec3 here = self.localPosition();
    const rk::Vec3 goal = here + rk::Vec3(0, kReach * direction, 0);
    self.setLocalPosition(rk::moveTowards(here, goal, kSpeed * engine().deltaTime()));
}

void animatearrow::moveup() { move(1.0f); }

void animatearrow::movedown() { move(-1.0f); }
