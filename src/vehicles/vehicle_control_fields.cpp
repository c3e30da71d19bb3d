// Scene-file fields of the vehicle controller, with its nested records as
// JSON objects ("carSetting": {"springs": 30000, "gears": [...]}).
#include "platform/physics/record_field.h"
#include "platform/scene/registry.h"
#include "vehicles/vehicle_control.h"

using VC = VehicleControl;

namespace rk {

// The strings are the JSON keys, so a C++ member can be renamed freely while changing a string
// breaks existing scene files. C++ requires a specialization to be declared before its first use,
// so keep the records above the component registration.
template <>
struct RecordMembers<VC::ConnectWheel> {
    static void describe(RecordFields<VC::ConnectWheel>& r) {
        using R = VC::ConnectWheel;
        r.add("frontWheelDrive", &R::frontWheelDrive);
        r.add("frontRight", &R::frontRight);
        r.add("frontLeft", &R::frontLeft);
        r.add("backWheelDrive", &R::backWheelDrive);
        r.add("backRight", &R::backRight);
        r.add("backLeft", &R::backLeft);
        r.add("backWheelDrive1", &R::backWheelDrive1);
        r.add("backRight1", &R::backRight1);
        r.add("backLeft1", &R::backLeft1);
    }
};

// Belongs to the vehicle as a whole: there is one such record per controller, not one per wheel.
template <>
struct RecordMembers<VC::WheelSetting> {
    static void describe(RecordFields<VC::WheelSetting>& r) {
        r.add("Radius", &VC::WheelSetting::Radius);
        r.add("Weight", &VC::WheelSetting::Weight);
        r.add("Distance", &VC::WheelSetting::Distance);
    }
};

// Joins the two records above into one object, which gives nested paths such as
// carWheels.wheels.frontRight. vehicleProblems prints the same paths, so a key changed here must
// be changed there too.
template <>
struct RecordMembers<VC::CarWheels> {
    static void describe(RecordFields<VC::CarWheels>& r) {
        r.add("wheels", &VC::CarWheels::wheels);
        r.add("setting", &VC::CarWheels::setting);
    }
};

template <>
struct RecordMembers<VC::CarLights> {
    static void describe(RecordFields<VC::CarLights>& r) {
        r.add("brakeLights", &VC::CarLights::brakeLights);
        r.add("reverseLights", &VC::CarLights::reverseLights);
    }
};

template <>
struct RecordMembers<VC::CarSounds> {
    static void describe(RecordFields<VC::CarSounds>& r) {
        r.add("nitro", &VC::CarSounds::nitro);
        r.add("switchGear", &VC::CarSounds::switchGear);
    }
};

template <>
struct RecordMembers<VC::CarParticles> {
    static void describe(RecordFields<VC::CarParticles>& r) {
        // The key is spelled exactly like the member; scene files have to use this spelling.
        r.add("brakeParticlePerfab", &VC::CarParticles::brakeParticlePerfab);
        r.add("shiftParticle1", &VC::CarParticles::shiftParticle1);
        r.add("shiftParticle2", &VC::CarParticles::shiftParticle2);
        r.add("wheelParticle", &VC::CarParticles::wheelParticle);
    }
};

// Describes one element of the hitGround list in carSetting, so it has to stay above that record.
template <>
struct RecordMembers<VC::HitGround> {
    static void describe(RecordFields<VC::HitGround>& r) {
        r.add("tag", &VC::HitGround::tag);
        r.add("grounded", &VC::HitGround::grounded);
        r.add("brakeSound", &VC::HitGround::brakeSound);
        r.add("groundSound", &VC::HitGround::groundSound);
        r.add("brakeColor", &VC::HitGround::brakeColor);
    }
};

template <>
struct RecordMembers<VC::CarSetting> {
    static void describe(RecordFields<VC::CarSetting>& r) {
        using R = VC::CarSetting;
        r.add("showNormalGizmos", &R::showNormalGizmos);
        // A list of nested records, each read through the HitGround description above.
        r.add("hitGround", &R::hitGround);
        r.add("springs", &R::springs);
        r.add("dampers", &R::dampers);
        r.add("carPower", &R::carPower);
        r.add("shiftPower", &R::shiftPower);
        r.add("brakePower", &R::brakePower);
        r.add("shiftCentre", &R::shiftCentre);
        r.add("maxSteerAngle", &R::maxSteerAngle);
        r.add("shiftDownRPM", &R::shiftDownRPM);
        r.add("shiftUpRPM", &R::shiftUpRPM);
        r.add("idleRPM", &R::idleRPM);
        r.add("stiffness", &R::stiffness);
        r.add("automatic", &R::automatic);
        // Position in the JSON list selects the gear, so a scene that overrides it must begin with
        // reverse, then first gear.
        r.add("gears", &R::gears);
    }
};

}  // namespace rk

// What `rockyard check` reports: references the step would need but finds
// empty (it skips them at run time with one log line).
static std::vector<std::string> vehicleProblems(const rk::Component* c) {
    // The cast is unchecked. It holds because this function is registered as the validator of
    // VehicleControl alone.
    const auto* v = static_cast<const VC*>(c);
    std::vector<std::string> out;
    const VC::ConnectWheel& w = v->carWheels.wheels;
    // Each key is paired with its pointer so that the message can give the full field path. Only
    // the four main wheels are checked.
    const std::pair<const char*, rk::GameObject*> wheels[] = {
        {"frontRight", w.frontRight}, {"frontLeft", w.frontLeft}, {"backRight", w.backRight}, {"backLeft", w.backLeft}};
    for (auto& [name, o] : wheels)
        if (!o) out.push_back(std::string("carWheels.wheels.") + name + ": wheel not set; that wheel is left out");
    // Without toetruck the reference is never read, as creepTowedPart() returns first, so a null
    // is reported only when the switch is on.
    if (v->toetruck && !v->toerotation) out.push_back("toerotation: required when toetruck is on");
    // One-sided on purpose of the run-time logic: roller2 is turned only inside the roller1
    // branch, so roller2 alone is no missing reference.
    if (v->roller1 && !v->roller2) out.push_back("roller2: required when roller1 is set");
    // Mirrors the gates in turnExtraWheels(): nothing is needed without wheel1, and the second
    // group is needed only when wheel5 is set as well. Change both places together.
    if (v->wheel1) {
        const rk::GameObject* extra[] = {v->wheel2, v->wheel3, v->wheel4};
        // The list begins at wheel2, hence i + 2: a null at i = 1 is reported as wheel3.
        for (int i = 0; i < 3; ++i)
            if (!extra[i]) out.push_back("wheel" + std::to_string(i + 2) + ": required when wheel1 is set");
        if (v->wheel5) {
            const rk::GameObject* more[] = {v->wheel6, v->wheel7, v->wheel8, v->wheel9, v->wheel10};
            // Here the list begins at wheel6, hence i + 6: i = 0 names wheel6 and i = 4 names
            // wheel10.
            for (int i = 0; i < 5; ++i)
                if (!more[i]) out.push_back("wheel" + std::to_string(i + 6) + ": required when wheel5 is set");
        }
    }
    // Counts entries only; the sign and size of the ratios are not checked. An empty list is
    // reported as having 0 entries.
    if (v->carSetting.gears.size() < 2)
        out.push_back("carSetting.gears: has " + std::to_string(v->carSetting.gears.size()) +
                      " entries, reverse and first gear need 2");
    // A longer table passes; only one with fewer than 22 entries is reported.
    if (v->efficiencyTable.size() < 22)
        out.push_back("efficiencyTable: has " + std::to_string(v->efficiencyTable.size()) + " entries, the bands need 22");
    // An empty result means there is nothing to report; otherwise each problem is its own entry,
    // so one run shows them all.
    return out;
}

// Exposes settings, inputs and running state such as motorRPM under their scene-file names. The
// audio source, rigid body, wheel list and skid objects are left out because they are found or
// made at run time.
RK_COMPONENT(VehicleControl) {
    // Index = value: 1 simple (keyboard axes), 2 touch (inputs set by the game).
    t.enumField("controMode", &VC::controMode, {"none", "simple", "touch"});
    t.field("active", &VC::active);
    t.field("cam", &VC::cam);
    // This and the next four fields are nested records, read through the RecordMembers
    // descriptions above.
    t.field("carWheels", &VC::carWheels);
    t.field("carLights", &VC::carLights);
    t.field("carSounds", &VC::carSounds);
    t.field("carParticles", &VC::carParticles);
    t.field("carSetting", &VC::carSetting);
    t.field("steer", &VC::steer);
    t.field("accel", &VC::accel);
    t.field("brake", &VC::brake);
    t.field("shifmotor", &VC::shifmotor);
    t.field("curTorque", &VC::curTorque);
    t.field("powerShift", &VC::powerShift);
    t.field("shift", &VC::shift);
    t.field("torque", &VC::torque);
    t.field("speed", &VC::speed);
    t.field("lastSpeed", &VC::lastSpeed);
    t.field("efficiencyTable", &VC::efficiencyTable);
    t.field("efficiencyTableStep", &VC::efficiencyTableStep);
    t.field("shiftDelay", &VC::shiftDelay);
    t.field("currentGear", &VC::currentGear);
    t.field("motorRPM", &VC::motorRPM);
    t.field("wantedRPM", &VC::wantedRPM);
    t.field("w_rotate", &VC::w_rotate);
    t.field("slip", &VC::slip);
    t.field("slip2", &VC::slip2);
    t.field("accelFwd", &VC::accelFwd);
    t.field("accelBack", &VC::accelBack);
    t.field("steerAmount", &VC::steerAmount);
    t.field("handbrake", &VC::handbrake);
    // Set this together with backcam: one without the other never freezes the vehicle, and the
    // validator does not mention it.
    t.field("farwordcam", &VC::farwordcam);
    t.field("backcam", &VC::backcam);
    t.field("tyretexture", &VC::tyretexture);
    t.field("tyretexture1", &VC::tyretexture1);
    t.field("tyretexture2", &VC::tyretexture2);
    t.field("tyretexture3", &VC::tyretexture3);
    t.field("tyretexture4", &VC::tyretexture4);
    t.field("toetruck", &VC::toetruck);
    t.field("toerotation", &VC::toerotation);
    t.field("wanted_rpm_s", &VC::wanted_rpm_s);
    t.field("shocks", &VC::shocks);
    t.field("excavator_shocks", &VC::excavator_shocks);
    t.field("roller1", &VC::roller1);
    t.field("roller2", &VC::roller2);
    t.field("Scroll", &VC::Scroll);
    // Lets a scene choose the starting Y offset of the scrolling texture; an X given here is lost
    // at the first update.
    t.field("Offset", &VC::Offset);
    t.field("wheel1", &VC::wheel1);
    t.field("wheel2", &VC::wheel2);
    t.field("wheel3", &VC::wheel3);
    t.field("wheel4", &VC::wheel4);
    t.field("wheel5", &VC::wheel5);
    t.field("wheel6", &VC::wheel6);
    t.field("wheel7", &VC::wheel7);
    t.field("wheel8", &VC::wheel8);
    t.field("wheel9", &VC::wheel9);
    t.field("wheel10", &VC::wheel10);
    // The operations are bound by name, so these strings have to match the names that callers use.
    t.op("CarAccelForward", &VC::CarAccelForward);
    t.op("CarAccelBack", &VC::CarAccelBack);
    t.op("CarSteer", &VC::CarSteer);
    t.op("CarHandBrake", &VC::CarHandBrake);
    t.op("CarShift", &VC::CarShift);
    t.op("ShiftUp", &VC::ShiftUp);
    t.op("ShiftDown", &VC::ShiftDown);
    t.validate(&vehicleProblems);
}
