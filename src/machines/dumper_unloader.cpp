#include "machines/dumper_unloader.h"

#include <string>

#include "machines/stopped_joint.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace {
const std::string kV2 = "V2";
}

void dumper_unloader::onFrame() {
    // The band just above 0 keeps a resting bed from tipping the wrong way.
    rk_game::stepStoppedJoint(obj(), engine().input.joystick(kV2), rk_game::StopBand{0, 2},
                              rk_game::StopBand{301, 303});
}

RK_COMPONENT(dumper_unloader) {}
