#include "app/shared_table.h"

#include "state/shared_data.h"

namespace rk::app {

namespace {
using SD = Shared_Data_info::Shared_Data;
using json = nlohmann::ordered_json;
}  // namespace

const std::vector<SharedMember>& sharedMembers() {
    static const std::vector<SharedMember> members = {
        {"Level_Selected_Param", false, [] { return json(SD::Level_Selected_Param); },
         [](const json& v) { SD::Level_Selected_Param = int32_t(v.get<long long>()); }},
        {"Objective_Selected_Param", false, [] { return json(SD::Objective_Selected_Param); },
         [](const json& v) { SD::Objective_Selected_Param = int32_t(v.get<long long>()); }},
        {"textupper", true, [] { return json(SD::textupper); },
         [](const json& v) { SD::textupper = v.get<std::string>(); }},
        {"textlower", true, [] { return json(SD::textlower); },
         [](const json& v) { SD::textlower = v.get<std::string>(); }},
        {"health", false, [] { return json(SD::health); },
         [](const json& v) { SD::health = int32_t(v.get<long long>()); }},
        {"addblock", false, [] { return json(SD::addblock); },
         [](const json& v) { SD::addblock = int32_t(v.get<long long>()); }},
        {"objective_changer", false, [] { return json(SD::objective_changer); },
         [](const json& v) { SD::objective_changer = int32_t(v.get<long long>()); }},
        {"drag_check", false, [] { return json(SD::drag_check); },
         [](const json& v) { SD::drag_check = int32_t(v.get<long long>()); }},
        {"score", false, [] { return json(SD::score); },
         [](const json& v) { SD::score = int32_t(v.get<long long>()); }},
        {"drop_count", false, [] { return json(SD::drop_count); },
         [](const json& v) { SD::drop_count = int32_t(v.get<long long>()); }},
        {"next_level", false, [] { return json(SD::next_level); },
         [](const json& v) { SD::next_level = int32_t(v.get<long long>()); }},
    };
    return members;
}

std::vector<std::string> sharedMemberNames() {
    std::vector<std::string> out;
    for (auto& m : sharedMembers()) out.push_back(m.name);
    return out;
}

const SharedMember* findSharedMember(const std::string& name) {
    for (auto& m : sharedMembers())
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace rk::app
