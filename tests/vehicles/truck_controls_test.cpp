// The driving controls find their vehicle by tag: steering and reverse go
// to the active vehicle of the panel's tag, the forward pedal always to the
// vehicle tagged "car", and the other inputs to whichever was found last.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "vehicles/truck_controls.h"
#include "vehicles/vehicle_control.h"

namespace {

// A small scene with one car, two dumpers of which only the first is active, a crate with a tag
// but no controller, and one panel for each of the three tags. Tests switch vehicles on and off to
// change what a look-up by tag can find.
struct Yard {
    rk::Engine engine;
    Yard() {
        engine.log.echo = false;
        engine.buildList = {{"Yard", [](rk::Engine& e, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(e, "Yard");
                                 auto vehicle = [&](const char* name, const char* tag, bool on) {
                                     auto* o = s->createObject(name);
                                     o->setTag(tag);
                                     o->setActive(on);
                                     o->addComponent<VehicleControl>();
                                 };
                                 vehicle("Car", "car", true);
                                 vehicle("Dumper", "dumper", true);
                                 vehicle("Dumper2", "dumper", false);
                                 auto* plain = s->createObject("Crate");
                                 plain->setTag("crate");
                                 auto panel = [&](const char* name, const char* tag) {
                                     auto* p = s->createObject(name)->addComponent<TruckControls>();
                                     // Set while the scene is still being built, so the look-up on
                                     // activation already uses this tag.
                                     p->TAg = tag;
                                 };
                                 panel("CarPanel", "car");
                                 panel("DumpPanel", "dumper");
                                 panel("CratePanel", "crate");
                                 auto* beeper = s->createObject("Beeper");
                                 beeper->addComponent<rk::AudioSource>();
                                 // Only the dumper panel gets a reverse sound; the car panel stays
                                 // without one for the case where nothing is set.
                                 s->findPath("/DumpPanel")->getComponent<TruckControls>()->ReverseSound = beeper;
                                 auto* cam = s->createObject("Cam");
                                 // The brake sound is played through the audio source on this main
                                 // camera, as SoundOperations checks.
                                 cam->addComponent<rk::Camera>()->isMain = true;
                                 cam->addComponent<rk::AudioSource>();
                                 return s;
                             }}};
        std::string err;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded here and the code runs on.
        if (!engine.switchSceneNow(0, err)) ADD_FAILURE() << err;
        // One frame, so that the panels have been activated and started and hold their vehicle
        // before a test begins.
        engine.runFrame(0.02);
    }
    rk::GameObject* find(const char* p) const { return engine.scene()->findPath(p); }
    VehicleControl* vc(const char* p) const { return find(p)->getComponent<VehicleControl>(); }
    TruckControls* panel(const char* p) const { return find(p)->getComponent<TruckControls>(); }
};

TEST(TruckControls, EachPanelSteersAndReversesItsOwnTagButForwardGoesToTheCar) {
    Yard y;
    auto* car = y.vc("/Car");
    auto* dumper = y.vc("/Dumper");
    auto* panel = y.panel("/DumpPanel");
    EXPECT_EQ(panel->vehicle(), dumper) << "looked up on activation and start";
    panel->CarSteer(0.5f);
    // Reverse writes the negative value into accelFwd and leaves accelBack at 0. Both pedals thus
    // share one input, and the later of them wins on the same vehicle.
    panel->CarAccelBack(-1);
    EXPECT_EQ(dumper->steerAmount, 0.5f);
    EXPECT_EQ(dumper->accelFwd, -1) << "reverse goes to the same throttle input";
    EXPECT_EQ(dumper->accelBack, 0);
    EXPECT_EQ(car->steerAmount, 0);
    EXPECT_EQ(car->accelFwd, 0);
    // Forward re-targets to the car; what follows acts on it.
    panel->CarAccelForward(1);
    EXPECT_EQ(car->accelFwd, 1);
    // The dumper keeps its -1: moving on to the car does not reset the inputs of the vehicle left
    // behind.
    EXPECT_EQ(dumper->accelFwd, -1);
    // The handbrake does no look-up of its own and acts on the vehicle found last, here the car
    // because of the forward pedal.
    panel->CarHandBrake(true);
    EXPECT_TRUE(car->handbrake);
    EXPECT_FALSE(dumper->handbrake);
    panel->CarAccelForwardstop(0.25f);
    EXPECT_EQ(car->accelFwd, 0.25f);
    // Sets the shared throttle input to 0 on the current target, which is still the car.
    panel->back_relase();
    EXPECT_EQ(car->accelFwd, 0);
    // Steering looks the dumper up again.
    panel->CarSteer(-0.3f);
    panel->CarHandBrake(true);
    EXPECT_TRUE(dumper->handbrake);
    EXPECT_EQ(dumper->steerAmount, -0.3f);
    // The car panel drives the car throughout.
    auto* carPanel = y.panel("/CarPanel");
    carPanel->CarSteer(1);
    carPanel->CarAccelBack(-0.5f);
    EXPECT_EQ(car->steerAmount, 1);
    EXPECT_EQ(car->accelFwd, -0.5f);
    carPanel->CarShift(true);
    carPanel->CarShift(false);
    EXPECT_EQ(car->accelFwd, -0.5f) << "shift does nothing";
}

TEST(TruckControls, AStageSwitchRetargetsAndNoTaggedVehicleKeepsTheOldOne) {
    Yard y;
    auto* panel = y.panel("/DumpPanel");
    auto* dumper = y.vc("/Dumper");
    auto* dumper2 = y.vc("/Dumper2");
    // The panel is not told about the swap; it notices because steering looks for an active
    // vehicle with its tag on each call.
    y.find("/Dumper")->setActive(false);
    y.find("/Dumper2")->setActive(true);
    panel->CarSteer(0.7f);
    EXPECT_EQ(dumper2->steerAmount, 0.7f);
    EXPECT_EQ(dumper->steerAmount, 0);
    // No active dumper: activation and steering keep the one found before.
    y.find("/Dumper2")->setActive(false);
    // Off and on to trigger the look-up on activation. It finds no active dumper and must not
    // clear the target, so steering still reaches Dumper2 although that object is off.
    y.find("/DumpPanel")->setActive(false);
    y.find("/DumpPanel")->setActive(true);
    EXPECT_EQ(panel->vehicle(), dumper2);
    panel->CarSteer(0.1f);
    EXPECT_EQ(dumper2->steerAmount, 0.1f);
    // The unguarded look-up does nothing when nothing carries the tag.
    panel->UpdateTagInfo();
    EXPECT_EQ(panel->vehicle(), dumper2);
    // A later vehicle with the tag is found by the next steering input.
    y.find("/Dumper")->setActive(true);
    panel->CarSteer(-1);
    EXPECT_EQ(dumper->steerAmount, -1);
    // No car at all: the forward pedal does nothing and keeps the target.
    y.find("/Car")->setActive(false);
    panel->CarAccelForward(1);
    EXPECT_EQ(panel->vehicle(), dumper);
    // The input of 1 is dropped and not passed on to the vehicle held from before.
    EXPECT_EQ(dumper->accelFwd, 0);
}

TEST(TruckControls, ATaggedObjectWithoutAControllerLeavesNothingToDrive) {
    Yard y;
    auto* panel = y.panel("/CratePanel");
    // The tag is found on the crate, but the crate has no VehicleControl, so the target is null,
    // and the inputs below have to cope with that.
    EXPECT_EQ(panel->vehicle(), nullptr);
    panel->UpdateTagInfo();
    EXPECT_EQ(panel->vehicle(), nullptr);
    panel->CarSteer(1);  // nothing to steer, no crash
    panel->CarHandBrake(true);
    panel->back_relase();
    auto* carPanel = y.panel("/CarPanel");
    carPanel->TAg = "crate";
    // This panel held the car until now. A tagged object without a controller replaces the target
    // with null, whereas finding no tagged object at all leaves the old target in place.
    carPanel->UpdateTagInfo();
    EXPECT_EQ(carPanel->vehicle(), nullptr) << "the crate carries the tag but no controller";
}

TEST(TruckControls, SoundOperations) {
    Yard y;
    auto* panel = y.panel("/DumpPanel");
    auto* camSource = y.find("/Cam")->getComponent<rk::AudioSource>();
    panel->BrakeSound_();
    EXPECT_TRUE(camSource->calls().empty()) << "no clip set";
    panel->BrakeSound = rk::AudioClip{"brake"};
    panel->BrakeSound_();
    // ASSERT here, because the lines below read element 0.
    ASSERT_EQ(camSource->calls().size(), 1u);
    EXPECT_EQ(camSource->calls()[0].kind, rk::AudioCall::Kind::OneShot);
    EXPECT_EQ(camSource->calls()[0].clip, "brake");
    EXPECT_EQ(camSource->calls()[0].value, 1);
    panel->StopReverseSound();
    // The reverse sound is ended by switching its whole object off, not by a stop call on the
    // source.
    EXPECT_FALSE(y.find("/Beeper")->activeSelf());
    y.panel("/CarPanel")->StopReverseSound();  // none set: nothing
}

}  // namespace
