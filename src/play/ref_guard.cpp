/*
 * Tests references and list entries, and builds the log line when one fails. The caller gets false
 * or null back and decides what to skip. Each key joins type, object path and field, so the same
 * gap on two objects at different paths is logged separately.
 */
#include "play/ref_guard.h"

#include "platform/core/engine.h"

namespace ref_guard {

namespace {
std::string where(const rk::Component& c, const char* type) {
    return std::string(type) + " on " + (c.gameObject() ? c.gameObject()->path() : std::string("?"));
}
}  // namespace

bool present(const rk::Component& c, const void* ref, const char* type, const char* field) {
    if (ref) return true;
    // The strings are built only after a failed test, which keeps checks made on every physics
    // step cheap when the reference is set.
    const std::string w = where(c, type);
    c.engine().logOnce(w + ":" + field, w + ": " + field + " is not set; skipped");
    return false;
}

rk::GameObject* entry(const rk::Component& c, const std::vector<rk::GameObject*>& list, int index,
                      const char* type, const char* field) {
    // The range test must come before the subscript; a negative index fails here instead of
    // wrapping to a huge size_t.
    if (index >= 0 && index < int(list.size()) && list[size_t(index)]) return list[size_t(index)];
    const std::string w = where(c, type);
    // The key leaves the index out: if entries 2 and 5 are both null, only the first one met is
    // named.
    c.engine().logOnce(w + ":" + field, w + ": " + field + " has no entry " + std::to_string(index) +
                                            " (" + std::to_string(list.size()) + " entries); skipped");
    return nullptr;
}

void missing(const rk::Component& c, const char* type, const std::string& what) {
    const std::string w = where(c, type);
    c.engine().logOnce(w + ":" + what, w + ": " + what + "; skipped");
}

void requireWhen(std::vector<std::string>& problems, bool condition, const void* ref, const char* field,
                 const char* cond) {
    if (condition && !ref) problems.push_back(std::string(field) + ": required when " + cond);
}

}  // namespace ref_guard
