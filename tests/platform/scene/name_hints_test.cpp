// "Did you mean": which names are offered for a misspelt one, and in what order.
#include <gtest/gtest.h>

#include "platform/scene/name_hints.h"

namespace {

TEST(NameHints, ClosestNamesTable) {
    const std::vector<std::string> types = {"VehicleControl", "VehicleManager", "TruckControls", "CraneControll",
                                            "AudioSource", "Animator", "Button"};
    struct Case {
        const char* word;
        std::vector<std::string> expected;
    } cases[] = {
        {"VehicleControll", {"VehicleControl"}},          // one letter too many
        {"vehiclecontrol", {"VehicleControl"}},           // case only: the nearest miss
        {"VehicleContorl", {"VehicleControl"}},           // two letters swapped
        {"Vehicle", {"VehicleControl", "VehicleManager"}},  // a prefix offers what starts with it
        {"Buton", {"Button"}},
        {"Nope", {}},                                     // nothing near
        {"Audio", {"AudioSource"}},
        {"AudioSource", {}},                              // the word itself is never offered
    };
    for (const auto& c : cases) EXPECT_EQ(rk::closestNames(c.word, types), c.expected) << c.word;
}

TEST(NameHints, AtMostThreeNearestFirst) {
    const std::vector<std::string> names = {"stage4", "stage1", "stage2", "stage3", "stages"};
    EXPECT_EQ(rk::closestNames("stage", names), (std::vector<std::string>{"stage4", "stage1", "stage2"}));
    EXPECT_EQ(rk::closestNames("stage3x", names), (std::vector<std::string>{"stage3", "stage4", "stage1"}));
    EXPECT_EQ(rk::didYouMean("stage", names), " (did you mean stage4, stage1 or stage2?)");
    EXPECT_EQ(rk::didYouMean("sped", {"speed"}), " (did you mean speed?)");
    EXPECT_EQ(rk::didYouMean("zzz", {"speed"}), "");
}

TEST(NameHints, EditDistance) {
    EXPECT_EQ(rk::editDistance("", ""), 0u);
    EXPECT_EQ(rk::editDistance("abc", ""), 3u);
    EXPECT_EQ(rk::editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(rk::editDistance("flaw", "lawn"), 2u);
}

}  // namespace
