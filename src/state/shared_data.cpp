#include "state/shared_data.h"

#include "platform/core/engine.h"

namespace Shared_Data_info {

void Shared_Data::reset() {
#define RK_SHARED_DATA_RESET(type, name, initial) name = initial;
    RK_SHARED_DATA_MEMBERS(RK_SHARED_DATA_RESET)
#undef RK_SHARED_DATA_RESET
}

namespace {
[[maybe_unused]] const bool registered = [] {
    rk::Engine::registerStaticReset(&Shared_Data::reset);
    return true;
}();
}  // namespace

}  // namespace Shared_Data_info
