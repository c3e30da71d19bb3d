// Scene references and lists of the menu screens are set by scene authors;
// a missing one or a list too short for what a screen indexes is their
// mistake. These helpers turn such a mistake into one log line per screen
// object and problem, and let the operation go on without the missing piece.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

namespace frontend {

// Logs "<Type> on <path>: <problem>" once per component object and problem.
void refuse(const rk::Component& owner, const std::string& problem);

// Switches a scene-set object on or off; an unset one is refused by field name.
void setActive(const rk::Component& owner, rk::GameObject* target, const char* field, bool on);

// Entry `index` of a scene-set list, or null after one log line when the
// list is too short or the entry unset.
rk::GameObject* entry(const rk::Component& owner, const std::vector<rk::GameObject*>& list, const char* field,
                      int index);

// Child 0 of `o` (the lock mark of a level button or picture), or null after
// one log line naming `what`.
rk::GameObject* lockMark(const rk::Component& owner, rk::GameObject* o, const std::string& what);

// Hides the lock marks of the first `unlocked` level buttons. More open
// levels than buttons: the buttons there are get cleared, the rest is
// refused with one log line.
void clearLockMarks(const rk::Component& owner, const std::vector<rk::GameObject*>& levelNumbers, int unlocked);

}  // namespace frontend
