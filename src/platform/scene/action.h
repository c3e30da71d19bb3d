// Action lists: what a button, slider, drag area or pointer event runs. Each
// call names a target (an object, or a component on it), an operation of the
// target's type and a fixed argument.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace rk {

class GameObject;
class Component;

struct ActionArg {
    enum class Kind { None, Int, Float, Bool, Text, Object, Component };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string text;
    GameObject* object = nullptr;
    Component* component = nullptr;
};

struct ActionCall {
    GameObject* target = nullptr;
    std::string componentType;  // empty: the first component with the operation
    std::string operation;
    ActionArg arg;
    // For messages: where the call was configured.
    std::string origin;
};

struct ActionList {
    std::vector<ActionCall> calls;
    bool empty() const { return calls.empty(); }
    // Runs every call in order. `dynamicArg`, when given, replaces the
    // argument of calls configured without one (a slider's value, the
    // steering wheel's position).
    void invoke(const ActionArg* dynamicArg = nullptr) const;
};

// Calls an operation by name on a component; logs an error and returns false
// when the type has no such operation or the argument does not fit.
bool invokeOperation(Component* target, const std::string& operation, const ActionArg& arg);
// The same on the first component of `object` (of `typeName` when given)
// that has the operation.
bool invokeOperation(GameObject* object, const std::string& typeName, const std::string& operation,
                     const ActionArg& arg);

}  // namespace rk
