// The crane's two stick layouts. Each physics step slews the arm, pays the
// load line in or out (the magnet re-hung on its anchor every time) and runs
// the hook along the arm. Speeds are per physics step, not per second.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

// The shared stepping of both layouts; the layouts differ in their axes and
// in how far the line may be shortened.
class CraneRig : public rk::Component {
public:
    rk::GameObject* hook = nullptr;
    rk::GameObject* Arm = nullptr;
    rk::GameObject* Cord = nullptr;
    rk::GameObject* Magnet = nullptr;
    rk::GameObject* MagnetParent = nullptr;

    float yawReading() const { return yRotation; }

    // Which sticks move what, and the upper bound of the line's scale.
    struct Layout {
        const char* type;
        const char* slewAxis;
        const char* lineAxis;
        const char* hookAxis;
        float lineMax;
    };

protected:
    void takeArmYaw(const Layout& l);
    void step(const Layout& l);

private:
    bool refsPresent(const Layout& l) const;
    float yRotation = 0.5f;
};

class CraneControll : public CraneRig {
public:
    void onStart() override;
    void onPhysicsStep() override;
};

class cranecontrols : public CraneRig {
public:
    rk::GameObject* sphere = nullptr;

    void onStart() override;
    void onPhysicsStep() override;
};
