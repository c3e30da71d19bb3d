// The view buttons of the driving screen: external camera or cabin view of
// the vehicle being driven, the side-mirror views, and the driving screen's
// own pause (which swaps panels only: time and volume are left alone). The
// current view is held only in the active flags of the objects it switches.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class VehicleManager : public rk::Component {
public:
    rk::GameObject* Camera_External = nullptr;
    std::vector<rk::GameObject*> All_trucks;  // entries 0..2 have a cabin view and side mirrors
    rk::GameObject* PauseDialogue = nullptr;  // optional
    rk::GameObject* SteeringCamm = nullptr;   // cabin view only
    rk::GameObject* RightSteer = nullptr;     // external view only
    rk::GameObject* LeftSteer = nullptr;      // external view only
    rk::GameObject* SteeringObject = nullptr; // carries the steering wheel
    rk::GameObject* SideMirror_Bg = nullptr;
    rk::GameObject* UICanvas = nullptr;       // optional

    static constexpr int kTrucksUsed = 3;
    static constexpr const char* kSideCameraName = "SideCamera";

    void CamSwitchBtn();
    void SwitchCam_SideMirrors();
    void PauseBtn();
    void ResumeBtn();
    void CameChangeOnCraneActivity();

private:
    void click();
    // Entry i of All_trucks when it is active in the scene; a shorter list
    // counts as inactive (one log line).
    rk::GameObject* activeTruck(int i);
    bool viewRefsPresent();
    void toggleView(rk::GameObject& vehicle);
    void setSteeringWheel(bool enabled);
    int e = 0;  // kept from the original layout; nothing reads it
};
