// Swaps two groups of objects, and a camera's field of view between 60 and
// 93, on a button press. Group B only follows when OBJ1 is set.
#pragma once

#include "platform/core/component.h"

namespace rk {
class Camera;
class GameObject;
}  // namespace rk

class Disabler : public rk::Component {
public:
    rk::GameObject* OBJ1 = nullptr;  // group A
    rk::GameObject* OBJ2 = nullptr;
    rk::GameObject* OBJ3 = nullptr;
    rk::GameObject* OBJ4 = nullptr;
    rk::GameObject* EOBJ1 = nullptr;  // group B
    rk::GameObject* EOBJ2 = nullptr;
    rk::Camera* cam = nullptr;
    rk::GameObject* camdis = nullptr;  // follows group A in disable_them_other
    rk::GameObject* camen = nullptr;   // follows group B in disable_them_other

    static constexpr float kWideView = 93.0f;
    static constexpr float kNormalView = 60.0f;

    void disable_them();
    void disable_them_other1();
    void disable_them_other();

    int way() const { return e; }

private:
    void groupA(bool active);
    void groupB(bool active);
    int e = 1;  // which way the next press switches
};
