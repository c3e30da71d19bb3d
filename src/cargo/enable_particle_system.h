// The drill. A drilling instance shows its dust effect (its first child)
// while a rock is in its trigger and counts the physics steps of contact;
// at the 100th it swaps three whole rocks for their broken versions and
// raises the class-wide hand-over flag. A follow-up instance (`tdriller`)
// takes the flag and, 1.5 s later, switches the next machines and panels.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class enable_particle_system : public rk::Component {
public:
    rk::GameObject* Enable_Rock = nullptr;
    rk::GameObject* dis_Rock = nullptr;
    rk::GameObject* Enable_Rock1 = nullptr;
    rk::GameObject* dis_Rock1 = nullptr;
    rk::GameObject* Enable_Rock2 = nullptr;
    rk::GameObject* dis_Rock2 = nullptr;
    rk::GameObject* Exc_enable = nullptr;
    rk::GameObject* Exc_disable = nullptr;
    rk::GameObject* Drill_enable = nullptr;
    rk::GameObject* Drill_disable = nullptr;
    rk::GameObject* Canvas_enable = nullptr;
    rk::GameObject* Canvas_disable = nullptr;
    rk::GameObject* enable_other = nullptr;
    rk::GameObject* enable_other1 = nullptr;
    rk::GameObject* disable_other1 = nullptr;
    rk::GameObject* enable_mis = nullptr;
    rk::GameObject* disable_mis = nullptr;
    rk::GameObject* enable_mis1 = nullptr;
    rk::GameObject* disable_mis1 = nullptr;
    bool tdriller = false;

    void onTriggerEnter(const rk::ContactOther& other) override;
    void onTriggerLeave(const rk::ContactOther& other) override;
    void onPhysicsStep() override;

    int contactState() const { return e; }
    int contactSteps() const { return f; }

    // 0 idle, 1 rocks broken and follow-up pending, 2 follow-up started.
    static int handOver() { return g; }
    static void setHandOver(int value) { g = value; }
    static void resetStatics() { g = 0; }

private:
    rk::Routine delaytime();
    void setDust(bool on);
    void breakRocks();

    int e = 0;
    int f = 0;
    static inline int g = 0;
};
