#include "app/shared_table.h"

#include <type_traits>

#include "state/shared_data.h"

namespace rk::app {

namespace {
using SD = Shared_Data_info::Shared_Data;
using json = nlohmann::ordered_json;

// A text member takes the text, an int member the whole number.
template <class T>
void assign(T& member, const json& v) {
    if constexpr (std::is_same_v<T, std::string>) member = v.get<std::string>();
    else member = T(v.get<long long>());
}
}  // namespace

const std::vector<SharedMember>& sharedMembers() {
    static const std::vector<SharedMember> members = {
#define RK_SHARED_DATA_ROW(type, name, initial) \
    {#name, std::is_same_v<type, std::string>, [] { return json(SD::name); }, [](const json& v) { assign(SD::name, v); }},
        RK_SHARED_DATA_MEMBERS(RK_SHARED_DATA_ROW)
#undef RK_SHARED_DATA_ROW
    };
    return members;
}

std::vector<std::string> sharedMemberNames() {
    std::vector<std::string> out;
    for (auto& m : sharedMembers()) out.push_back(m.name);
    return out;
}

const SharedMember* findSharedMember(const std::string& name) {
    // The result points into the static table, so callers may keep it; an unknown name gives null.
    for (auto& m : sharedMembers())
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace rk::app
