#include "vehicles/truck_controls.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "vehicles/vehicle_control.h"

void TruckControls::guardedLookUp() {
    if (rk::GameObject* o = obj().scene().findWithTag(TAg)) TruckControl = o->getComponent<VehicleControl>();
}

bool TruckControls::unguardedLookUp(const std::string& tag) {
    rk::GameObject* o = obj().scene().findWithTag(tag);
    if (!o) return false;
    TruckControl = o->getComponent<VehicleControl>();
    return true;
}

void TruckControls::onActivated() { guardedLookUp(); }
void TruckControls::onStart() { guardedLookUp(); }
// The result is dropped: if the tag is not found, the earlier vehicle stays, just as with
// guardedLookUp.
void TruckControls::UpdateTagInfo() { unguardedLookUp(TAg); }

void TruckControls::CarAccelForward(float amount) {
    // Replaces the cached vehicle with the one tagged "car", whatever TAg says. Later calls
    // without a lookup act on that one until another lookup succeeds with a different object.
    if (!unguardedLookUp("car")) return;
    if (TruckControl) TruckControl->CarAccelForward(amount);
}

// Makes no lookup, so the amount sent on release goes to the same vehicle that the press reached,
// unless a lookup in between changed it.
void TruckControls::CarAccelForwardstop(float amount) {
    if (TruckControl) TruckControl->CarAccelForward(amount);
}

void TruckControls::back_relase() {
    if (TruckControl) TruckControl->CarAccelForward(0);
    e = 0;
}

// Reverse goes to the same throttle input as forward; its amount (negative)
// is scene data.
void TruckControls::CarAccelBack(float amount) {
    guardedLookUp();
    if (TruckControl) TruckControl->CarAccelForward(amount);
}

void TruckControls::CarSteer(float amountSteer) {
    guardedLookUp();
    if (TruckControl) TruckControl->CarSteer(amountSteer);
}

// Also uses the cached vehicle as it is, so setting and releasing the handbrake depend on an
// earlier successful lookup.
void TruckControls::CarHandBrake(bool HBrakeing) {
    if (TruckControl) TruckControl->CarHandBrake(HBrakeing);
}

void TruckControls::CarShift(bool) {}

void TruckControls::BrakeSound_() {
    if (BrakeSound.empty()) return;
    rk::Camera* main = rk::Camera::main();
    rk::AudioSource* source = main ? main->gameObject()->getComponent<rk::AudioSource>() : nullptr;
    if (!source) {
        rk::skipOnce(*this, "BrakeSound_: the main camera has no audio source");
        return;
    }
    source->playOneShot(BrakeSound, 1);
}

void TruckControls::StopReverseSound() {
    if (ReverseSound) ReverseSound->setActive(false);
}

RK_COMPONENT(TruckControls) {
    t.field("BrakeSound", &TruckControls::BrakeSound);
    t.field("ReverseSound", &TruckControls::ReverseSound);
    t.field("backcamera", &TruckControls::backcamera);
    t.field("dashboard", &TruckControls::dashboard);
    t.field("backcam", &TruckControls::backcam);
    t.field("TAg", &TruckControls::TAg);
    t.op("UpdateTagInfo", &TruckControls::UpdateTagInfo);
    t.op("CarAccelForward", &TruckControls::CarAccelForward);
    t.op("CarAccelForwardstop", &TruckControls::CarAccelForwardstop);
    t.op("back_relase", &TruckControls::back_relase);
    t.op("CarAccelBack", &TruckControls::CarAccelBack);
    t.op("CarSteer", &TruckControls::CarSteer);
    t.op("CarHandBrake", &TruckControls::CarHandBrake);
    t.op("CarShift", &TruckControls::CarShift);
    t.op("BrakeSound_", &TruckControls::BrakeSound_);
    t.op("StopReverseSound", &TruckControls::StopReverseSound);
}
