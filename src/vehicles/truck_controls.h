// The driving controls of a control panel: pedals, steering and handbrake
// passed on to the vehicle being driven, found by tag rather than held, so
// that the same panel drives whichever vehicle with its tag is active. The
// forward pedal always looks up the vehicle tagged "car".
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class VehicleControl;

class TruckControls : public rk::Component {
public:
    rk::AudioClip BrakeSound;
    rk::GameObject* ReverseSound = nullptr;
    rk::GameObject* backcamera = nullptr;  // configurable; no operation reads it
    rk::GameObject* dashboard = nullptr;   // configurable; no operation reads it
    rk::GameObject* backcam = nullptr;     // configurable; no operation reads it
    std::string TAg;

    void UpdateTagInfo();
    void CarAccelForward(float amount);
    void CarAccelForwardstop(float amount);
    void back_relase();
    void CarAccelBack(float amount);
    void CarSteer(float amountSteer);
    void CarHandBrake(bool HBrakeing);
    void CarShift(bool Shifting);
    void BrakeSound_();
    void StopReverseSound();

    void onActivated() override;
    void onStart() override;

    VehicleControl* vehicle() const { return TruckControl; }

private:
    // Keeps the vehicle found earlier when no active object has the tag.
    void guardedLookUp();
    // False when no active object has the tag; the vehicle becomes the
    // tagged object's controller (none if it has none) otherwise.
    bool unguardedLookUp(const std::string& tag);

    VehicleControl* TruckControl = nullptr;
    int e = 0;
};
