/*
 * Rolls its own object about the X axis each frame, with the stick's sign reversed and zero input
 * skipped.
 */
#include "machines/roller_rotate_script.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace {
const std::string kV2 = "V2";
}

void roller_rotate_script::onFrame() {
    const float v = engine().input.joystick(kV2);
    if (v != 0.0f) obj().rotate(rk::Vec3::right(), -v / 2.0f);
}

RK_COMPONENT(roller_rotate_script) {}
