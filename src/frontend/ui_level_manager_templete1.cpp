#include "frontend/ui_level_manager_templete1.h"

#include "frontend/lock_marks.h"
#include "platform/core/missing_ref.h"
#include "platform/ui/ui.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(UI_LevelManager_Templete1) {
    t.field("lockedPanel", &UI_LevelManager_Templete1::lockedPanel);
    t.field("NormalImages", &UI_LevelManager_Templete1::NormalImages);
    t.field("PressedImages", &UI_LevelManager_Templete1::PressedImages);
    t.field("levelNumbers", &UI_LevelManager_Templete1::levelNumbers);
    t.op("GetlevelSetImage", &UI_LevelManager_Templete1::GetlevelSetImage);
    t.op("pressed", &UI_LevelManager_Templete1::pressed);
    t.op("OnOK", &UI_LevelManager_Templete1::OnOK);
    t.op("OnBack", &UI_LevelManager_Templete1::OnBack);
    t.op("OnPlay", &UI_LevelManager_Templete1::OnPlay);
}

// When addblock is 1 the whole setup is skipped, so LevelNo keeps its stored value and the lock
// marks stay as the scene has them.
void UI_LevelManager_Templete1::onStart() {
    // After leaving a level for the main menu the screen keeps what it shows.
    if (Shared_Data::addblock != 1) setDefaultLevel();
}

void UI_LevelManager_Templete1::setDefaultLevel() {
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::LevelNo, 1);
    if (prefs.getInt(PrefKeys::UnLockedLevels) == 0) prefs.setInt(PrefKeys::UnLockedLevels, 1);
    const int unlocked = prefs.getInt(PrefKeys::UnLockedLevels);
    engine().log.write("Unlocked level are :" + std::to_string(unlocked));
    // LevelNo was set to 1 above and a count of 0 has been raised to 1, so only a negative stored
    // count stops here.
    if (unlocked < prefs.getInt(PrefKeys::LevelNo)) return;
    // Marks are only hidden, not shown: buttons past the unlocked count keep the state the scene
    // gave them.
    frontend::clearLockMarks(*this, levelNumbers, unlocked);
}

void UI_LevelManager_Templete1::GetlevelSetImage(rk::GameObject*) {}

void UI_LevelManager_Templete1::pressed() { rk::clearUiSelection(); }

void UI_LevelManager_Templete1::OnOK() { rk::setActiveIfSet(*this, lockedPanel, "lockedPanel", false); }

void UI_LevelManager_Templete1::OnBack() {
    engine().log.write("on Back is called");
    engine().loadScene("GamePlay");
}

void UI_LevelManager_Templete1::OnPlay() {
    const int level = engine().prefs().getInt(PrefKeys::LevelNo, 0);
    engine().log.write("on Play is called && loading level :" + std::to_string(level));
    engine().loadScene("GamePlay");
}
