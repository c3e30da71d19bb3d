#include "frontend/ui_manager.h"

#include "platform/core/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

RK_COMPONENT(UI_Manager) {
    t.field("exitDialog", &UI_Manager::exitDialog);
    // The string is the registered name and is independent of the C++ one, so renaming a method
    // must leave its string alone.
    t.op("PlayButton_MainMenu", &UI_Manager::PlayButton_MainMenu);
    t.op("CareerMode", &UI_Manager::CareerMode);
    t.op("FreeDriveMode", &UI_Manager::FreeDriveMode);
    t.op("ModeSelection_Back", &UI_Manager::ModeSelection_Back);
    t.op("MoreApps", &UI_Manager::MoreApps);
}

RK_COMPONENT(ModeSelectionScript) {}

RK_COMPONENT(LevelSelectionScript) {}

// Each is a single load by name and writes no state: free drive plays
// whatever "levelseleted" holds.
void UI_Manager::PlayButton_MainMenu() { engine().loadScene("ModeSelection"); }
void UI_Manager::CareerMode() { engine().loadScene("LevelSelection"); }
void UI_Manager::FreeDriveMode() { engine().loadScene("GamePlay"); }
void UI_Manager::ModeSelection_Back() { engine().loadScene("MainMenu"); }
void UI_Manager::MoreApps() { engine().log.write("more Apps button"); }

void UI_Manager::UpDate() {
    if (engine().input.backPressed()) rk::setActiveIfSet(*this, exitDialog, "exitDialog", true);
}
