/*
 * Puts each member back to the value its declaration gives it, so the two lists must stay the
 * same. The function is registered with the engine during static initialization.
 */
#include "state/shared_data.h"

#include "platform/core/engine.h"

namespace Shared_Data_info {

void Shared_Data::reset() {
    Level_Selected_Param = 1;
    Objective_Selected_Param = 1;
    textupper.clear();
    textlower.clear();
    health = 3;
    addblock = 0;
    objective_changer = 0;
    drag_check = 0;
    score = 0;
    drop_count = 1;
    next_level = 1;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    rk::Engine::registerStaticReset(&Shared_Data::reset);
    return true;
}();
}  // namespace

}  // namespace Shared_Data_info
