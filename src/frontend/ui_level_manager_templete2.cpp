#include "frontend/ui_level_manager_templete2.h"

#include "frontend/lock_marks.h"
#include "platform/core/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"

RK_COMPONENT(UI_LevelManager_Templete2) {
    t.field("lockedDialog", &UI_LevelManager_Templete2::lockedDialog);
    t.field("Level_Image_Display", &UI_LevelManager_Templete2::Level_Image_Display).required();
    t.field("NormalImages", &UI_LevelManager_Templete2::NormalImages);
    t.op("OnForward", &UI_LevelManager_Templete2::OnForward);
    t.op("OnBackward", &UI_LevelManager_Templete2::OnBackward);
    t.op("OnSelect", &UI_LevelManager_Templete2::OnSelect);
    t.op("OnBack", &UI_LevelManager_Templete2::OnBack);
    t.op("OnOK", &UI_LevelManager_Templete2::OnOK);
}

void UI_LevelManager_Templete2::onStart() {
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::LevelNo, 1);
    // LevelNo has just become 1 and a count of 0 becomes 1, so the test below hides the mark for
    // any count that is not negative.
    if (prefs.getInt(PrefKeys::UnLockedLevels) == 0) prefs.setInt(PrefKeys::UnLockedLevels, 1);
    // The picture itself stays as the scene shows it.
    if (prefs.getInt(PrefKeys::UnLockedLevels) >= prefs.getInt(PrefKeys::LevelNo)) setLockShown(false);
}

void UI_LevelManager_Templete2::OnForward() {
    // Level 10 is the last: 9 still steps to 10, and 10 stops here. The limit is fixed and does
    // not follow the size of NormalImages.
    if (engine().prefs().getInt(PrefKeys::LevelNo) > 9) return;
    step(+1);
}

void UI_LevelManager_Templete2::OnBackward() {
    // Level 2 still steps down to 1, and 1 stops here, so temp does not fall below 0 from this
    // side.
    if (engine().prefs().getInt(PrefKeys::LevelNo) < 2) return;
    step(-1);
}

void UI_LevelManager_Templete2::step(int delta) {
    auto& prefs = engine().prefs();
    prefs.setInt(PrefKeys::LevelNo, prefs.getInt(PrefKeys::LevelNo) + delta);
    temp = prefs.getInt(PrefKeys::LevelNo) - 1;
    if (temp < 0 || temp >= int(NormalImages.size())) {
        // The level number still moves and the lock mark follows it, so a
        // locked level cannot be played for want of its picture.
        rk::reportMissingRef(*this, rk::entryName("NormalImages", temp));
    } else if (!Level_Image_Display) {
        rk::reportMissingRef(*this, "Level_Image_Display");
    } else if (auto* image = Level_Image_Display->getComponent<rk::UiImage>()) {
        image->sprite = NormalImages[temp];
    } else {
        rk::skipOnce(*this, "Level_Image_Display has no image");
    }
    LevelLock();
}

void UI_LevelManager_Templete2::LevelLock() {
    auto& prefs = engine().prefs();
    // The count itself is still open: with 3 unlocked, level 3 hides the mark and level 4 shows
    // it.
    setLockShown(prefs.getInt(PrefKeys::UnLockedLevels) < prefs.getInt(PrefKeys::LevelNo));
}

void UI_LevelManager_Templete2::setLockShown(bool shown) {
    if (!Level_Image_Display) {
        rk::reportMissingRef(*this, "Level_Image_Display");
        return;
    }
    auto* mark = frontend::lockMark(*this, Level_Image_Display, "Level_Image_Display");
    if (!mark) return;
    if (auto* image = mark->getComponent<rk::UiImage>())
        image->setEnabled(shown);
    else
        rk::skipOnce(*this, "the lock mark " + mark->path() + " has no image");
}

void UI_LevelManager_Templete2::OnSelect() {
    rk::GameObject* mark = engine().scene()->findByName("Level_Locked");
    rk::UiImage* image = mark ? mark->getComponent<rk::UiImage>() : nullptr;
    if (!image) {
        // Without the mark the lock state is unknown: play nothing rather than a locked level.
        rk::skipOnce(*this, "no active object \"Level_Locked\" with an image");
        return;
    }
    if (image->enabled())
        rk::setActiveIfSet(*this, lockedDialog, "lockedDialog", true);
    else
        engine().loadScene("GamePlay");
}

void UI_LevelManager_Templete2::OnBack() { engine().loadScene(1); }

void UI_LevelManager_Templete2::OnOK() { rk::setActiveIfSet(*this, lockedDialog, "lockedDialog", false); }
