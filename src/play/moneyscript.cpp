#include "play/moneyscript.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"

RK_COMPONENT(moneyscript) { t.field("text", &moneyscript::text).required(); }

void moneyscript::onStart() {
    if (!rk::refSet(*this, text, "text")) return;
    text->text = std::to_string(engine().prefs().getInt(PrefKeys::money)) + " $";
}
