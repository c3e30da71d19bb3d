// The helicopter's damage. Each collision with a body tagged "exp" costs a
// point of Shared_Data::health, with a class-wide cool-down of 200 physics
// steps between counted hits; when health runs out the helicopter explodes:
// the effects show, the flight controller loses its lift and a part comes
// off.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class explosionhelicop : public rk::Component {
public:
    rk::GameObject* obj1 = nullptr;
    rk::GameObject* obj2 = nullptr;
    rk::GameObject* obj3 = nullptr;

    void onCollisionEnter(const rk::Collision& collision) override;
    void onPhysicsStep() override;

    // Written at every collision, counted or not.
    static constexpr const char* kCollisionLine = "Collision";

    static int coolDown() { return e; }
    static void setCoolDown(int value) { e = value; }
    static void resetStatics() { e = 0; }

private:
    rk::Routine WaitAndPrint(float waitTime);
    void explode();

    static inline int e = 0;
};
