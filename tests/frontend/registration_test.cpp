// Every front-end and service component is reachable from scene files by its
// own name, with its fields (in declared order, with their kinds) and the
// operations buttons bind to.
#include <gtest/gtest.h>

#include "platform/scene/registry.h"

namespace {

using Strings = std::vector<std::string>;

// Pins the names that scene files depend on. The types appear here only as strings and none of
// their headers is included, so a renamed type, field or operation fails at run time, not at
// compile time. Whoever changes a registration must change its row too.
TEST(MenuAndServiceRegistration, FieldsAndOperationsByName) {
    struct Case {
        const char* type;
        // The kind tells a single reference from a list: "lockedPanel:object" is one object,
        // "levelNumbers:objects" a vector of them.
        Strings fields;  // "name:kind"
        Strings ops;
    } cases[] = {
        {"MainMenuScript",
         {"mainmenu_select:object", "level_select:object", "loading:object", "obj1:object", "prev_level:object",
          "developerPageURL:string"},
         {"menu", "level_select_", "LevelSelect", "game_start", "appstore", "yes_it", "no_it", "bannerShow",
          "AllBannersHide", "ShowInterstitialAd"}},
        {"UI_Manager",
         {"exitDialog:object"},
         {"PlayButton_MainMenu", "CareerMode", "FreeDriveMode", "ModeSelection_Back", "MoreApps"}},
        {"ModeSelectionScript", {}, {}},
        {"LevelSelectionScript", {}, {}},
        {"UI_LevelManager_Templete1",
         {"lockedPanel:object", "NormalImages:sprites", "PressedImages:sprites", "levelNumbers:objects"},
         {"GetlevelSetImage", "pressed", "OnOK", "OnBack", "OnPlay"}},
        {"UI_LevelManager_Templete2",
         {"lockedDialog:object", "Level_Image_Display:object", "NormalImages:sprites"},
         {"OnForward", "OnBackward", "OnSelect", "OnBack", "OnOK"}},
        {"UI_LevelManager_Templete3",
         {"lockedDialog:object", "Level_Image_Display:object", "Level_Obj_Text:object", "NormalImages:sprites",
          "levelNumbers:objects"},
         {"selectLevel", "OnSelect", "OnBack", "OnOK", "ObjectivesText"}},
        {"locked_level_script", {"e:int", "obj1:object", "obj2:object"}, {"OnEnable"}},
        {"first_time_help", {}, {}},
        {"feedback", {"feedback_:object"}, {}},
        {"hide_it", {}, {}},
        {"AdsCalling", {}, {"bannerShow", "AllBannersHide", "ShowInterstitialAd"}},
        {"ConsentAvailability", {"PrivacyPolicyURL:string", "PrivacyStatusBtn:object"}, {"PrivacyStatusChange", "ToShow"}},
        {"AppPaused", {}, {}},
        {"OnEvent", {"start:action", "onEnable:action", "onDisable:action", "onDestroy:action"}, {}},
    };
    // Rows with {} still check something: the type must be registered, and must have no fields or
    // operations.
    for (auto& c : cases) {
        const rk::TypeInfo* t = rk::Registry::instance().find(c.type);
        // ASSERT, because t is dereferenced below; a missing type ends the whole test, leaving
        // later rows unchecked.
        ASSERT_NE(t, nullptr) << c.type;
        Strings fields, ops;
        // Builds the same "name:kind" text as the table, such as "e" and "int" giving "e:int".
        for (auto& f : t->fields) fields.push_back(f.name + ":" + f.kind);
        for (auto& o : t->ops) ops.push_back(o.name);
        // Vector equality covers order and length, so a swapped pair or an added field fails just
        // as a missing one does.
        EXPECT_EQ(fields, c.fields) << c.type;
        EXPECT_EQ(ops, c.ops) << c.type;
    }
}

// Complements the test above, which compares operation names but not what they take. An
// operation's argument kind belongs to its type, so bannerShow is checked on both MainMenuScript
// and AdsCalling.
TEST(MenuAndServiceRegistration, ButtonArgumentsHaveTheirKinds) {
    struct Case {
        const char* type;
        const char* op;
        // None stands for an operation called without an argument, as AllBannersHide is.
        rk::ActionArg::Kind arg;
    } cases[] = {
        {"MainMenuScript", "LevelSelect", rk::ActionArg::Kind::Object},
        {"MainMenuScript", "bannerShow", rk::ActionArg::Kind::Int},
        {"MainMenuScript", "ShowInterstitialAd", rk::ActionArg::Kind::Int},
        {"AdsCalling", "bannerShow", rk::ActionArg::Kind::Int},
        {"AdsCalling", "ShowInterstitialAd", rk::ActionArg::Kind::Int},
        {"AdsCalling", "AllBannersHide", rk::ActionArg::Kind::None},
        {"UI_LevelManager_Templete3", "selectLevel", rk::ActionArg::Kind::Object},
        {"UI_LevelManager_Templete1", "GetlevelSetImage", rk::ActionArg::Kind::Object},
    };
    for (auto& c : cases) {
        const rk::TypeInfo* t = rk::Registry::instance().find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        const rk::OpInfo* op = t->op(c.op);
        // The lookup gives null for an unknown name, so this must stop the test before op->arg is
        // read.
        ASSERT_NE(op, nullptr) << c.type << "." << c.op;
        EXPECT_EQ(op->arg, c.arg) << c.type << "." << c.op;
    }
}

}  // namespace
