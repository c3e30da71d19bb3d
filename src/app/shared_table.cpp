#include "app/shared_table.h"

#include <type_traits>

#include "state/shared_data.h"

namespace rk::app {

namespace {
using SD = Shared_Data_info::Shared_Data;
using json = nlohmann::ordered_json;
}  // namespace

const std::vector<SharedMember>& sharedMembers() {
    static const std::vector<SharedMember> members = {
#define RK_SHARED_DATA_ROW(type, name, initial) \
    {#name, std::is_same_v<type, std::string>, [] { return json(SD::name); }},
        RK_SHARED_DATA_MEMBERS(RK_SHARED_DATA_ROW)
#undef RK_SHARED_DATA_ROW
    };
    return members;
}

const SharedMember* findSharedMember(const std::string& name) {
    for (auto& m : sharedMembers())
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace rk::app
