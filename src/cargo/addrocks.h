// The dump truck's bed: rocks tagged "dmprock" that enter are hidden and the
// bed's three prepared rock models shown in turn; two seconds after the
// third the load is complete and the next stage is requested.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class addrocks : public rk::Component {
public:
    rk::GameObject* OBJ1 = nullptr;
    rk::GameObject* OBJ2 = nullptr;
    rk::GameObject* OBJ3 = nullptr;
    rk::GameObject* enable_obj = nullptr;   // optional
    rk::GameObject* disable_obj = nullptr;  // required when enable_obj is set
    rk::GameObject* disable_obj1 = nullptr; // configurable, unused
    int f = 4;                              // configurable, unused
    int objchanger = 3;                     // stage requested

    void onTriggerEnter(const rk::ContactOther& other) override;

    int taken() const { return e; }

private:
    rk::Routine Example();
    int e = 0;  // "dmprock" bodies taken
};
