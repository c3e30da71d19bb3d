#include "play/score_increaser.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/shared_data.h"

RK_COMPONENT(score_increaser) { t.field("txt", &score_increaser::txt).required(); }

void score_increaser::onPhysicsStep() {
    if (!rk::refSet(*this, txt, "txt")) return;
    txt->text = std::to_string(Shared_Data_info::Shared_Data::score);
}
