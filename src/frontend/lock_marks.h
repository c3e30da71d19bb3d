// The lock marks of the level screens: child 0 of a level button or of the
// level picture, shown while that level is still locked.
#pragma once

#include <string>
#include <vector>

namespace rk {
class Component;
class GameObject;
}  // namespace rk

namespace frontend {

// Child 0 of `o` (its lock mark), or null after one log line naming `what`;
// null without a line when `o` itself is unset (its owner has told that).
rk::GameObject* lockMark(const rk::Component& owner, rk::GameObject* o, const std::string& what);

// Hides the lock marks of the first `unlocked` level buttons. More open
// levels than buttons: the buttons there are get cleared, and the first
// missing one is told.
void clearLockMarks(const rk::Component& owner, const std::vector<rk::GameObject*>& levelNumbers, int unlocked);

}  // namespace frontend
