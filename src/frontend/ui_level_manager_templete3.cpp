#include "frontend/ui_level_manager_templete3.h"

#include "frontend/lock_marks.h"
#include "platform/core/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"

RK_COMPONENT(UI_LevelManager_Templete3) {
    t.field("lockedDialog", &UI_LevelManager_Templete3::lockedDialog);
    t.field("Level_Image_Display", &UI_LevelManager_Templete3::Level_Image_Display);
    t.field("Level_Obj_Text", &UI_LevelManager_Templete3::Level_Obj_Text);
    t.field("NormalImages", &UI_LevelManager_Templete3::NormalImages);
    t.field("levelNumbers", &UI_LevelManager_Templete3::levelNumbers);
    t.op("selectLevel", &UI_LevelManager_Templete3::selectLevel);
    t.op("OnSelect", &UI_LevelManager_Templete3::OnSelect);
    t.op("OnBack", &UI_LevelManager_Templete3::OnBack);
    t.op("OnOK", &UI_LevelManager_Templete3::OnOK);
    t.op("ObjectivesText", &UI_LevelManager_Templete3::ObjectivesText);
}

void UI_LevelManager_Templete3::onStart() {
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::LevelNo, 1);
    if (prefs.getInt(PrefKeys::UnLockedLevels) == 0) prefs.setInt(PrefKeys::UnLockedLevels, 1);
    // Buttons past the unlocked count keep the mark state set in the scene, so locked levels must
    // start with their marks active.
    frontend::clearLockMarks(*this, levelNumbers, prefs.getInt(PrefKeys::UnLockedLevels));
}

void UI_LevelManager_Templete3::selectLevel(rk::GameObject* buttonImage) {
    if (!buttonImage) {
        rk::skipOnce(*this, "selectLevel was called without a button");
        return;
    }
    const int k = buttonImage->siblingIndex();
    if (k < 0 || k >= int(obj_Text.size())) {
        rk::skipOnce(*this, "button " + buttonImage->path() + " is at position " + std::to_string(k) +
                            ", only 10 levels have objectives");
        return;
    }
    temp = k + 1;
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::LevelNo, k + 1);
    if (!Level_Obj_Text) {
        rk::reportMissingRef(*this, "Level_Obj_Text");
    } else if (auto* text = Level_Obj_Text->getComponent<rk::UiText>()) {
        text->text = obj_Text[k];
    } else {
        rk::skipOnce(*this, "Level_Obj_Text has no text element");
    }
    showPicture(k);
    const bool locked = temp > prefs.getInt(PrefKeys::UnLockedLevels);
    if (auto* mark = frontend::lockMark(*this, buttonImage, "button " + buttonImage->path())) mark->setActive(locked);
    if (!Level_Image_Display)
        rk::reportMissingRef(*this, "Level_Image_Display");
    else if (auto* mark = frontend::lockMark(*this, Level_Image_Display, "Level_Image_Display"))
        mark->setActive(locked);
}

// A locked level shows its picture too: its lock mark lies over it.
void UI_LevelManager_Templete3::showPicture(int index) {
    if (NormalImages.empty() || !Level_Image_Display) return;  // no pictures given; a missing display is told by the caller
    if (index >= int(NormalImages.size()) || NormalImages[index].empty()) {
        rk::reportMissingRef(*this, rk::entryName("NormalImages", index));
        return;
    }
    if (auto* image = Level_Image_Display->getComponent<rk::UiImage>())
        image->sprite = NormalImages[index];
    else
        rk::skipOnce(*this, "Level_Image_Display has no image");
}

void UI_LevelManager_Templete3::OnSelect() {
    rk::GameObject* button = rk::refEntry(*this, levelNumbers, temp - 1, "levelNumbers");
    rk::GameObject* mark = frontend::lockMark(*this, button, rk::entryName("levelNumbers", temp - 1));
    if (!mark) return;  // lock state unknown: play nothing rather than a locked level
    // The mark's own flag: the grid itself may be hidden behind the dialog.
    if (mark->activeSelf())
        rk::setActiveIfSet(*this, lockedDialog, "lockedDialog", true);
    else
        engine().loadScene("GamePlay");
}

void UI_LevelManager_Templete3::OnBack() { engine().loadScene(1); }

void UI_LevelManager_Templete3::OnOK() { rk::setActiveIfSet(*this, lockedDialog, "lockedDialog", false); }

void UI_LevelManager_Templete3::ObjectivesText() {}
