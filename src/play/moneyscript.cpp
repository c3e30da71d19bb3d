/*
 * Formats the stored amount into the label at start, so 250 reads "250 $"; a later change of the
 * store doesn't update it.
 */
#include "play/moneyscript.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "play/ref_guard.h"
#include "state/pref_keys.h"

RK_COMPONENT(moneyscript) { t.field("text", &moneyscript::text).required(); }

void moneyscript::onStart() {
    if (!ref_guard::present(*this, text, "moneyscript", "text")) return;
    text->text = std::to_string(engine().prefs().getInt(PrefKeys::money)) + " $";
}
