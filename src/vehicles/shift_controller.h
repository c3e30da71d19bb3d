// Cycles through six vehicles with their control panels, one per press. The
// position in the cycle is class-wide and outlives scene loads: the first
// press of a run shows the sixth vehicle.
#pragma once

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class shift_controller : public rk::Component {
public:
    rk::GameObject* vehicle1 = nullptr;
    rk::GameObject* vehicle2 = nullptr;
    rk::GameObject* vehicle3 = nullptr;
    rk::GameObject* vehicle4 = nullptr;
    rk::GameObject* vehicle5 = nullptr;
    rk::GameObject* vehicle6 = nullptr;
    rk::GameObject* canvas1 = nullptr;
    rk::GameObject* canvas2 = nullptr;
    rk::GameObject* canvas3 = nullptr;
    rk::GameObject* canvas4 = nullptr;
    rk::GameObject* canvas5 = nullptr;
    rk::GameObject* canvas6 = nullptr;
    rk::GameObject* maincamera = nullptr;  // off while the sixth vehicle shows

    static constexpr int kVehicles = 6;

    void update_new();
    void disable_all();

    static int next() { return e; }
    static void resetStatics() { e = 5; }

private:
    bool refsPresent();
    rk::GameObject* vehicle(int i) const;
    rk::GameObject* canvas(int i) const;
    static inline int e = 5;  // index of the vehicle the next press shows
};
