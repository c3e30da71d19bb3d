/*
 * Gives the statics of the shared game record a lookup by name that yields their current values as
 * JSON. The table is built once, but each entry holds a function that reads its static when
 * called, so a reading follows the running game.
 */
#include "app/shared_table.h"

#include "state/shared_data.h"

namespace rk::app {

namespace {
using SD = Shared_Data_info::Shared_Data;
using json = nlohmann::ordered_json;
}  // namespace

const std::vector<SharedMember>& sharedMembers() {
    static const std::vector<SharedMember> members = {
        {"Level_Selected_Param", false, [] { return json(SD::Level_Selected_Param); }},
        {"Objective_Selected_Param", false, [] { return json(SD::Objective_Selected_Param); }},
        {"textupper", true, [] { return json(SD::textupper); }},
        {"textlower", true, [] { return json(SD::textlower); }},
        {"health", false, [] { return json(SD::health); }},
        {"addblock", false, [] { return json(SD::addblock); }},
        {"objective_changer", false, [] { return json(SD::objective_changer); }},
        {"drag_check", false, [] { return json(SD::drag_check); }},
        {"score", false, [] { return json(SD::score); }},
        {"drop_count", false, [] { return json(SD::drop_count); }},
        {"next_level", false, [] { return json(SD::next_level); }},
    };
    return members;
}

const SharedMember* findSharedMember(const std::string& name) {
    // The result points into the static table, so callers may keep it; an unknown name gives null.
    for (auto& m : sharedMembers())
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace rk::app
