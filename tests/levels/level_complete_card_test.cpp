// The level-complete card recaps the level that was finished, whatever the
// objective texts of the moment say (a dump point rewrites them on every
// body it takes in).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "support/shipped_level.h"

namespace {

// The texts a player sees on the card: the active text elements under it.
std::vector<std::string> shownTexts(rk::GameObject* o) {
    std::vector<std::string> out;
    if (!o->activeInScene()) return out;
    if (auto* t = o->getComponent<rk::UiText>(); t && !t->text.empty()) out.push_back(t->text);
    for (rk::GameObject* c : o->children())
        for (std::string& s : shownTexts(c)) out.push_back(std::move(s));
    return out;
}

std::string textOf(rktest::Level& L, const std::string& path) {
    rk::GameObject* o = L.find(path);
    auto* t = o ? o->getComponent<rk::UiText>() : nullptr;
    return t ? t->text : "";
}

TEST(LevelCompleteCard, RecapsTheFinishedLevelEvenAfterTheDumpPointRewroteTheObjectiveTexts) {
    for (int n : {1, 4}) {
        SCOPED_TRACE("level " + std::to_string(n));
        rktest::Level L(n);
        ASSERT_TRUE(L.ok);
        const std::string upper = textOf(L, "/UI/Briefing/Card/Upper"), lower = textOf(L, "/UI/Briefing/Card/Lower");
        ASSERT_FALSE(upper.empty());
        if (n == 4) {
            // A rock into the bin: the dump point writes its own two texts.
            L.at("Objectives/O7")->setActive(true);
            L.at("Props/Broken1")->setActive(true);
            rk::GameObject* rock = L.at("Props/Broken1/Piece1");
            ASSERT_TRUE(rock);
            if (!rock->getComponent<rk::RigidBody>()) rock->addComponent<rk::RigidBody>();
            L.put(rock, L.at("Objectives/O7/Bin")->position() + rk::Vec3{0, 3, 0}, 0);
            L.seconds(1.5f);
            ASSERT_EQ(Shared_Data_info::Shared_Data::textupper, "Bring Next Rock");
        }
        L.stage(-1);
        rk::GameObject* card = L.find("/UI/LevelComplete/Dim/Card");
        ASSERT_TRUE(card && card->activeInScene());
        const std::vector<std::string> want = {"Level Complete!", upper, lower};
        std::vector<std::string> seen = shownTexts(card);
        seen.resize(std::min<size_t>(seen.size(), 3));  // then the buttons' labels
        EXPECT_EQ(seen, want);
    }
}

}  // namespace
