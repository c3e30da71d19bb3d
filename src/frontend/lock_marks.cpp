#include "frontend/lock_marks.h"

#include <algorithm>

#include "platform/core/missing_ref.h"
#include "platform/core/object.h"

namespace frontend {

rk::GameObject* lockMark(const rk::Component& owner, rk::GameObject* o, const std::string& what) {
    if (!o) return nullptr;
    rk::GameObject* mark = o->child(0);
    if (!mark) rk::skipOnce(owner, what + " has no child 0 (its lock mark)");
    return mark;
}

void clearLockMarks(const rk::Component& owner, const std::vector<rk::GameObject*>& levelNumbers, int unlocked) {
    const int n = std::min(unlocked, int(levelNumbers.size()));
    for (int i = 0; i < n; ++i)
        if (auto* mark = lockMark(owner, rk::refEntry(owner, levelNumbers, i, "levelNumbers"),
                                  rk::entryName("levelNumbers", i)))
            mark->setActive(false);
    if (unlocked > n) rk::refEntry(owner, levelNumbers, n, "levelNumbers");
}

}  // namespace frontend
