#include "play/objectiveselection.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(objectiveselection) {
    t.field("uppertext", &objectiveselection::uppertext);
    t.field("lowertext", &objectiveselection::lowertext);
    t.field("obj", &objectiveselection::obj);
    t.field("level", &objectiveselection::level);
    t.field("score_chk", &objectiveselection::score_chk);
    t.field("TXT1", &objectiveselection::TXT1).required();
    t.field("TXT2", &objectiveselection::TXT2).required();
    t.validate([](const rk::Component* c) {
        auto* s = static_cast<const objectiveselection*>(c);
        std::vector<std::string> problems;
        rk::requireWhen(problems, s->score_chk, s->obj, "obj", "score_chk is set");
        return problems;
    });
}

void objectiveselection::onActivated() {
    // A plain read: a store that never had the key matches no career level.
    if (engine().prefs().getInt(PrefKeys::levelseleted) != level) {
        gameObject()->setActive(false);
        return;
    }
    const bool texts = rk::refSet(*this, TXT1, "TXT1") &
                       rk::refSet(*this, TXT2, "TXT2");
    if (!texts) return;
    Shared_Data::textlower = lowertext;
    Shared_Data::textupper = uppertext;
    TXT2->text = uppertext;
    TXT1->text = lowertext;
    Shared_Data::Objective_Selected_Param = 1;
    if (score_chk) Shared_Data::score += 50;
    else echeck_ = 1;
    startRoutine(Example());
}

rk::Routine objectiveselection::Example() {
    co_await rk::WaitSeconds{0};
    if (echeck_ != 1 && rk::refSet(*this, obj, "obj")) obj->setActive(true);
}
