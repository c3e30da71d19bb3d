/*
 * Copies the shared score into the label on each physics step, so code that changes the score
 * needn't notify this component.
 */
#include "play/score_increaser.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "play/ref_guard.h"
#include "state/shared_data.h"

RK_COMPONENT(score_increaser) { t.field("txt", &score_increaser::txt).required(); }

void score_increaser::onPhysicsStep() {
    if (!ref_guard::present(*this, txt, "score_increaser", "txt")) return;
    txt->text = std::to_string(Shared_Data_info::Shared_Data::score);
}
