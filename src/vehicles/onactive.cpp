#include "vehicles/onactive.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(onactive) {
    t.field("e", &onactive::e);
    t.field("dis", &onactive::dis);
    t.field("objs", &onactive::objs);
    t.field("txt1", &onactive::txt1);
    t.field("txt2", &onactive::txt2);
}

void onactive::onActivated() {
    if (dis) {
        rk::PrefStore& prefs = engine().prefs();
        const int open = prefs.getInt(PrefKeys::level_completed, 1);
        if (Shared_Data::Level_Selected_Param >= open) {
            prefs.setInt(PrefKeys::level_completed, open + 1);
            // The level-complete panel is often the last thing before the app
            // is swiped away; an unflushed unlock would be lost with it.
            prefs.flush();
        }
    }
    if (txt2) txt2->text = Shared_Data::textlower;
    if (txt1) txt1->text = Shared_Data::textupper;
    if (e == 1 && objs) objs->setActive(false);
}

void onactive::onFrame() {
    if (e == 1 && objs) objs->setActive(false);
}
