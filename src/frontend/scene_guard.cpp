/*
 * Checks scene references for the menu components and turns a null or an index out of range into a
 * log line. The other helpers report through refuse, and entry and lockMark return null on failure
 * so that they can be nested, as clearLockMarks does.
 */
#include "frontend/scene_guard.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace frontend {

void refuse(const rk::Component& owner, const std::string& problem) {
    const std::string where = owner.typeName() + " on " + owner.obj().path();
    // The first argument is the key for repeats. Problem texts that contain an index give a
    // separate line for each index.
    owner.engine().logOnce(where + "|" + problem, where + ": " + problem);
}

void setActive(const rk::Component& owner, rk::GameObject* target, const char* field, bool on) {
    if (!target) {
        refuse(owner, std::string(field) + " is not set; skipped");
        return;
    }
    target->setActive(on);
}

rk::GameObject* entry(const rk::Component& owner, const std::vector<rk::GameObject*>& list, const char* field,
                      int index) {
    if (index < 0 || index >= int(list.size())) {
        refuse(owner, std::string(field) + " has " + std::to_string(list.size()) + " entries, entry " +
                          std::to_string(index) + " is needed; skipped");
        return nullptr;
    }
    if (!list[index]) {
        refuse(owner, std::string(field) + " entry " + std::to_string(index) + " is not set; skipped");
        return nullptr;
    }
    return list[index];
}

rk::GameObject* lockMark(const rk::Component& owner, rk::GameObject* o, const std::string& what) {
    if (!o) return nullptr;  // the caller has already refused the unset reference
    rk::GameObject* mark = o->child(0);
    if (!mark) refuse(owner, what + " has no child 0 (its lock mark); skipped");
    return mark;
}

void clearLockMarks(const rk::Component& owner, const std::vector<rk::GameObject*>& levelNumbers, int unlocked) {
    // With 5 unlocked and 3 buttons n is 3 and entries 0 to 2 are cleared; a zero or negative
    // count runs no pass.
    const int n = std::min(unlocked, int(levelNumbers.size()));
    for (int i = 0; i < n; ++i)
        if (auto* mark = lockMark(owner, entry(owner, levelNumbers, "levelNumbers", i),
                                  "levelNumbers entry " + std::to_string(i)))
            mark->setActive(false);
    // n equals the list size here, so entry always fails; the call is made only for the line it
    // logs.
    if (unlocked > n) entry(owner, levelNumbers, "levelNumbers", n);
}

}  // namespace frontend
