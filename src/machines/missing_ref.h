// Scene references a component cannot work without. A missing one is logged
// once per component and field, and the caller skips the work that needs it,
// so a half-configured scene degrades instead of crashing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace rk_game {

inline void reportMissing(const rk::Component& c, const char* type, const char* field) {
    const std::string where = std::string(type) + " on " + c.obj().path() + ": " + field;
    c.engine().logOnce("missing:" + where + ":" + std::to_string(reinterpret_cast<uintptr_t>(&c)),
                       where + " is not set");
}

// True when `ref` is set; otherwise logs (once) and returns false.
template <class T>
inline bool present(const rk::Component& c, const T* ref, const char* type, const char* field) {
    if (ref) return true;
    reportMissing(c, type, field);
    return false;
}

}  // namespace rk_game
