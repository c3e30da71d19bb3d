// A reference a component needs but its scene did not set. At load time the
// scene checker reports it (the field is registered as required); at run time
// the operation that needs it calls one of these, which logs
//
//     Type on /Path: field is not set; skipped        (list entries: field[i])
//
// once per component object and field, and the caller skips the work, so a
// half-configured scene degrades instead of dereferencing null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rk {

class Component;
class GameObject;

// Logs "Type on /Path: FIELD is not set; skipped" once.
void reportMissingRef(const Component& c, std::string_view field);

// Logs "Type on /Path: WHAT; skipped" once, for something needed that is not
// a field of `c` ("TRUCK has no rigid body", "no audio source of its own").
void skipOnce(const Component& c, std::string_view what);

// True when `ref` is set; otherwise reports `field` and returns false.
template <class T>
bool refSet(const Component& c, const T* ref, std::string_view field) {
    if (ref) return true;
    reportMissingRef(c, field);
    return false;
}

// "field[index]", the name a list entry is reported by.
std::string entryName(std::string_view field, int index);

// Entry `index` of a scene-set list, or null after reporting "field[index]"
// (a list too short for the index, or an unset entry).
template <class T>
T* refEntry(const Component& c, const std::vector<T*>& list, int index, std::string_view field) {
    if (index >= 0 && index < int(list.size()) && list[size_t(index)]) return list[size_t(index)];
    reportMissingRef(c, entryName(field, index));
    return nullptr;
}

// Switches a scene-set object on or off; an unset one is reported instead.
bool setActiveIfSet(const Component& c, GameObject* target, std::string_view field, bool on);

// For a type's scene-check hook: "FIELD: required when COND" when `condition`
// holds and `ref` is unset.
void requireWhen(std::vector<std::string>& problems, bool condition, const void* ref, std::string_view field,
                 std::string_view cond);

}  // namespace rk
