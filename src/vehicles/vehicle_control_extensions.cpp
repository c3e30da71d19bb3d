// The machines' additions to the vehicle controller: suspension overrides
// at set-up; extra wheel meshes, towed part and parking freeze at the start
// of each physics step; scrolling textures and roller drums while moving.
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "vehicles/vehicle_control.h"

using rk::GameObject;
using rk::Vec3;

float VehicleControl::suspensionTravel() const {
    if (shocks) return 0;
    if (excavator_shocks) return 0.2f;
    return carWheels.setting.Distance;
}

// The extra meshes turn with the front-right wheel's spin angle about their
// own X axis, their own Y and Z angles kept. (Copying the front-right
// wheel's X reading instead would fold back past 90 degrees and make them
// rock rather than roll.)
void VehicleControl::turnExtraWheels() {
    if (!wheel1) return;
    if (wheels.empty() || !wheels[0].collider) {
        rk::skipOnce(*this, "wheel1 is set but the front-right wheel is missing");
        return;
    }
    const float spin = wheels[0].rotation;
    auto extra = extraWheels();
    const size_t last = wheel5 ? 10 : 4;
    for (size_t i = 0; i < last; ++i) {
        GameObject* m = extra[i];
        if (!m) {
            rk::reportMissingRef(*this, "wheel" + std::to_string(i + 1));
            continue;
        }
        m->setLocalEulerAngles({spin, extraWheelYZ_[i].x, extraWheelYZ_[i].y});
    }
}

void VehicleControl::creepTowedPart() {
    if (!toetruck) return;
    if (!toerotation) {
        rk::reportMissingRef(*this, "toerotation");
        return;
    }
    if (steer != 0) {
        toerotation->rotate(Vec3::up(), steer / 10);
        return;
    }
    const float a = toerotation->localEulerAngles().y;
    if (a > 0 && a < 20) toerotation->setLocalEulerAngles({0, a - 0.1f, 0});
    else if (a > 340 && a < 359) toerotation->setLocalEulerAngles({0, a + 0.1f, 0});
}

// A vehicle with both view cameras configured is frozen exactly while
// neither of them is active in the scene.
void VehicleControl::applyParkingFreeze() {
    if (!myRigidbody) return;
    const bool frozen = farwordcam && backcam && !farwordcam->activeInScene() && !backcam->activeInScene();
    myRigidbody->setKinematic(frozen);
}

void VehicleControl::runMotionEffects(float dt) {
    Offset = {0, Offset.y + Scroll.y * dt};
    if (tyretexture) tyretexture->setMainTextureOffset(Offset);
    for (rk::Renderer* r : {tyretexture1, tyretexture2, tyretexture3})
        if (r) r->setMainTextureOffset({0, speed});
    if (tyretexture4) tyretexture4->setMainTextureOffset({speed, 0});
    if (roller1) {
        roller1->rotate(Vec3::right(), dt * 25);
        if (roller2) roller2->rotate(Vec3::right(), dt * 25);
        else rk::reportMissingRef(*this, "roller2");
    }
}
