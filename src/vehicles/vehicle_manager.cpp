#include "vehicles/vehicle_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

RK_COMPONENT(VehicleManager) {
    t.field("Camera_External", &VehicleManager::Camera_External).required();
    t.field("All_trucks", &VehicleManager::All_trucks).required();
    // Not marked required, like UICanvas: the pause and resume handlers test both for null and
    // carry on without them.
    t.field("PauseDialogue", &VehicleManager::PauseDialogue);
    t.field("SteeringCamm", &VehicleManager::SteeringCamm).required();
    t.field("RightSteer", &VehicleManager::RightSteer).required();
    t.field("LeftSteer", &VehicleManager::LeftSteer).required();
    t.field("SteeringObject", &VehicleManager::SteeringObject).required();
    t.field("SideMirror_Bg", &VehicleManager::SideMirror_Bg).required();
    t.field("UICanvas", &VehicleManager::UICanvas);
    t.op("CamSwitchBtn", &VehicleManager::CamSwitchBtn);
    t.op("SwitchCam_SideMirrors", &VehicleManager::SwitchCam_SideMirrors);
    t.op("PauseBtn", &VehicleManager::PauseBtn);
    t.op("ResumeBtn", &VehicleManager::ResumeBtn);
    t.op("CameChangeOnCraneActivity", &VehicleManager::CameChangeOnCraneActivity);
    t.validate([](const rk::Component* c) {
        auto* m = static_cast<const VehicleManager*>(c);
        std::vector<std::string> problems;
        // Checks the length only; a null entry inside a long enough list is caught at run time by
        // activeTruck().
        if (int(m->All_trucks.size()) < VehicleManager::kTrucksUsed)
            problems.push_back("All_trucks: has " + std::to_string(m->All_trucks.size()) +
                               " entries, the view buttons use 3");
        return problems;
    });
}

void VehicleManager::click() {
    if (auto* a = gameObject()->getComponent<rk::AudioSource>()) a->play();
    else rk::skipOnce(*this, "no audio source for the click");
}

rk::GameObject* VehicleManager::activeTruck(int i) {
    rk::GameObject* v = rk::refEntry(*this, All_trucks, i, "All_trucks");
    return v && v->activeInScene() ? v : nullptr;
}

bool VehicleManager::viewRefsPresent() {
    bool ok = rk::refSet(*this, Camera_External, "Camera_External");
    ok &= rk::refSet(*this, SteeringCamm, "SteeringCamm");
    ok &= rk::refSet(*this, RightSteer, "RightSteer");
    ok &= rk::refSet(*this, LeftSteer, "LeftSteer");
    return ok;
}

void VehicleManager::toggleView(rk::GameObject& vehicle) {
    rk::GameObject* cabin = vehicle.child(0);
    auto* body = vehicle.getComponent<rk::Renderer>();
    if (!cabin || !body) {
        rk::skipOnce(*this, vehicle.path() + " lacks its cabin camera (child 0) or its renderer");
        return;
    }
    const bool external = Camera_External->activeInScene();
    Camera_External->setActive(!external);
    cabin->setActive(external);
    body->setEnabled(!external);
    SteeringCamm->setActive(external);
    RightSteer->setActive(!external);
    LeftSteer->setActive(!external);
}

void VehicleManager::CamSwitchBtn() {
    click();
    if (!viewRefsPresent()) return;
    rk::GameObject* v = activeTruck(0);
    // Entry 1 is tried only when entry 0 is not active, so at most one of these two is toggled.
    if (!v) v = activeTruck(1);
    if (v) toggleView(*v);
    // Entry 2 independently, seeing the camera state left by the first.
    if (rk::GameObject* third = activeTruck(2)) toggleView(*third);
}

void VehicleManager::SwitchCam_SideMirrors() {
    click();
    if (!rk::refSet(*this, SideMirror_Bg, "SideMirror_Bg")) return;
    for (int i = 0; i < kTrucksUsed; ++i) {
        rk::GameObject* v = activeTruck(i);
        if (!v) continue;
        for (rk::GameObject* child : v->children()) {
            if (child->name() != kSideCameraName) continue;
            if (child->activeInScene()) {
                child->setActive(false);
                SideMirror_Bg->setActive(false);
                engine().log.write("inside");
            } else {
                child->setActive(true);
                SideMirror_Bg->setActive(true);
                engine().log.write("Outside");
            }
        }
    }
}

void VehicleManager::setSteeringWheel(bool enabled) {
    if (!rk::refSet(*this, SteeringObject, "SteeringObject")) return;
    if (auto* wheel = SteeringObject->getComponent<rk::SteeringWheel>()) wheel->setEnabled(enabled);
    else rk::skipOnce(*this, "SteeringObject has no steering wheel");
}

void VehicleManager::PauseBtn() {
    if (PauseDialogue) PauseDialogue->setActive(true);
    setSteeringWheel(false);
    click();
    if (UICanvas) UICanvas->setActive(false);
}

// Reverses PauseBtn step by step; a panel or control added to one has to be added to the other.
void VehicleManager::ResumeBtn() {
    if (PauseDialogue) PauseDialogue->setActive(false);
    setSteeringWheel(true);
    click();
    if (UICanvas) UICanvas->setActive(true);
}

void VehicleManager::CameChangeOnCraneActivity() {
    if (!viewRefsPresent()) return;
    rk::GameObject* v = rk::refEntry(*this, All_trucks, 0, "All_trucks");
    if (!v) return;
    rk::GameObject* cabin = v->child(0);
    auto* body = v->getComponent<rk::Renderer>();
    if (!cabin || !body) {
        rk::skipOnce(*this, v->path() + " lacks its cabin camera (child 0) or its renderer");
        return;
    }
    cabin->setActive(false);
    body->setEnabled(true);
    SteeringCamm->setActive(false);
    RightSteer->setActive(true);
    LeftSteer->setActive(true);
}
