#include "play/game_play_script.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(GamePlayScript) {
    t.field("Objective", &GamePlayScript::Objective).required();
    t.field("Pause", &GamePlayScript::Pause).required();
    t.field("TextUpper", &GamePlayScript::TextUpper).required();
    t.field("TextLower", &GamePlayScript::TextLower).required();
    t.field("canvas", &GamePlayScript::canvas).required();
    t.field("slide", &GamePlayScript::slide).required();
    t.op("pause_start", &GamePlayScript::pause_start);
    t.state("e", [](const GamePlayScript& c) { return c.sliding(); });
}

bool GamePlayScript::refsPresent() const {
    // Every one is checked, so each missing field gets its own line.
    bool ok = rk::refSet(*this, Objective, "Objective");
    ok &= rk::refSet(*this, Pause, "Pause");
    ok &= rk::refSet(*this, TextUpper, "TextUpper");
    ok &= rk::refSet(*this, TextLower, "TextLower");
    ok &= rk::refSet(*this, canvas, "canvas");
    ok &= rk::refSet(*this, slide, "slide");
    return ok;
}

void GamePlayScript::onPhysicsStep() {
    // One missing reference stops the whole step, so the code below needs no null checks.
    if (!refsPresent()) return;
    bool move = e == 1;
    if (Shared_Data::Objective_Selected_Param != 0) {
        canvas->setActive(false);
        // Cleared once taken, so one choice is handled in one step and not again on the next.
        Shared_Data::Objective_Selected_Param = 0;
        Objective->setActive(true);
        TextUpper->text = Shared_Data::textupper;
        TextLower->text = Shared_Data::textlower;
        e = 1;
        // `move` was read before `e` changed, so it is set here too and the slide starts in this
        // same step.
        move = true;
    }
    if (move) slide->setLocalPosition(rk::moveTowards(slide->localPosition(), rk::Vec3::zero(), kSlideStep));
    const float x = slide->localPosition().x;
    // An exact comparison works because moveTowards returns the goal itself once it is within one
    // step, so x ends at 0 and not near it.
    if (x == 0.0f) e = 0;
    // Tested after the move, so the pause panel is hidden only when the slide stands exactly at
    // kOutOfView at the end of a step.
    if (x == kOutOfView) Pause->setActive(false);
}

void GamePlayScript::pause_start() {
    if (!rk::refSet(*this, Pause, "Pause")) return;
    Pause->setActive(true);
    e = 1;
}
