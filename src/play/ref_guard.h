// Guards for references a component cannot do without. A scene that lacks
// one is reported by `rockyard check` (the field is registered as required);
// at run time the operation that needs it logs one line and does nothing, so
// a broken scene never dereferences null or indexes past a list.
#pragma once

#include <string>
#include <vector>

namespace rk {
class Component;
class GameObject;
}  // namespace rk

namespace ref_guard {

// False (with one log line per component and field) when `ref` is null.
bool present(const rk::Component& c, const void* ref, const char* type, const char* field);

// Entry `index` of an object list, or null (with one log line per component
// and list) when the list is shorter or the entry is unset.
rk::GameObject* entry(const rk::Component& c, const std::vector<rk::GameObject*>& list, int index,
                      const char* type, const char* field);

// One log line per component and `what` (a missing engine component on a
// referenced object, say).
void missing(const rk::Component& c, const char* type, const std::string& what);

// Problems for the scene checker: "FIELD: required when COND".
void requireWhen(std::vector<std::string>& problems, bool condition, const void* ref, const char* field,
                 const char* cond);

}  // namespace ref_guard
