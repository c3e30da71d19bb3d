// The effects' components as scene files configure them.
#include "machines/registered_fields.h"

namespace {

using rk::json;

// Checks each type's registered fields and defaults against the table. Scene files refer to fields
// by these names, so a name changed on one side only must fail here.
TEST(EffectsRegistration, FieldsDefaultsAndOperations) {
    const json none = nullptr;
    std::vector<std::pair<std::string, json>> drill;
    for (const char* n : {"Enable_Rock", "dis_Rock", "Enable_Rock1", "dis_Rock1", "Enable_Rock2", "dis_Rock2",
                          "Exc_enable", "Exc_disable", "Drill_enable", "Drill_disable", "Canvas_enable",
                          "Canvas_disable", "enable_other", "enable_other1", "disable_other1", "enable_mis",
                          "disable_mis", "enable_mis1", "disable_mis1"})
        drill.emplace_back(n, none);
    // The only field of the drill that is not an object reference, so its default is false where
    // the nineteen in the loop have null.
    drill.emplace_back("tdriller", false);
    // The last, empty list of each entry holds no operations.
    const std::vector<rktest::Registered> types = {
        {"enable_particle_system", drill, {}},
        {"crashsound", {{"e", 0}}, {}},
        {"explosionhelicop", {{"obj1", none}, {"obj2", none}, {"obj3", none}}, {}},
        {"animation_rock", {{"Camera1", none}, {"Camera2", none}, {"Levelobj", none}, {"canvas", none}}, {}},
    };
    for (const auto& t : types) rktest::expectRegistered(t);
}

}  // namespace
