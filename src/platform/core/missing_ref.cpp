#include "platform/core/missing_ref.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace rk {

void skipOnce(const Component& c, std::string_view what) {
    const GameObject* o = c.gameObject();
    if (!o) return;  // not attached: there is no engine to tell
    std::string line = c.typeName() + " on " + o->path() + ": ";
    line += what;
    line += "; skipped";
    // The line names type, object and problem, so it is its own key: a
    // reloaded scene does not repeat it, and the key never depends on where
    // the component happens to live in memory.
    c.engine().logOnce("missing-ref|" + line, line);
}

void reportMissingRef(const Component& c, std::string_view field) {
    std::string what(field);
    what += " is not set";
    skipOnce(c, what);
}

std::string entryName(std::string_view field, int index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

bool setActiveIfSet(const Component& c, GameObject* target, std::string_view field, bool on) {
    if (!refSet(c, target, field)) return false;
    target->setActive(on);
    return true;
}

void requireWhen(std::vector<std::string>& problems, bool condition, const void* ref, std::string_view field,
                 std::string_view cond) {
    if (condition && !ref) problems.push_back(std::string(field) + ": required when " + std::string(cond));
}

}  // namespace rk
