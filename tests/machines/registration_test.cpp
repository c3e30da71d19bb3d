// The machines' components as scene files configure them.
#include "support/registered_fields.h"

namespace {

using rk::json;

TEST(MachinesRegistration, FieldsDefaultsAndOperations) {
    const json none = nullptr;
    const std::vector<rktest::Registered> types = {
        {"CraneControll", {{"hook", none}, {"Arm", none}, {"Cord", none}, {"Magnet", none}, {"MagnetParent", none}}, {}},
        {"cranecontrols",
         {{"hook", none}, {"Arm", none}, {"Cord", none}, {"Magnet", none}, {"MagnetParent", none}, {"sphere", none}},
         {}},
        {"CranePoleRotation", {{"Pol", none}, {"Top", none}}, {}},
        {"excavator_rotator", {}, {}},
        {"excavator_hand_rotator", {}, {}},
        {"excavator_finger_rotation", {}, {}},
        {"drill_excavator_hand_rotate", {}, {}},
        {"drill_activate", {{"obj1", none}, {"obj2", none}, {"obj3", none}, {"obj4", none}}, {"ena", "dis"}},
        {"dumper_unloader", {}, {}},
        {"tailgate", {{"gate", none}, {"openAt", 3}}, {}},
        {"roller_rotate_script", {}, {}},
        {"RotateTopFan", {{"rotatator", 100}}, {}},
        {"ControlPanel",
         {{"MusicSound", none}, {"SpeedUp", "Space"}, {"SpeedDown", "C"}, {"Forward", "W"}, {"Back", "S"},
          {"Left", "A"}, {"Right", "D"}, {"TurnLeft", "Q"}, {"TurnRight", "E"}, {"MusicOffOn", "M"}},
         {}},
        {"HelicopterController",
         {{"jStick", none}, {"HelicopterSound", none}, {"ControlPanel", none}, {"HelicopterModel", none},
          {"MainRotorController", none}, {"SubRotorController", none}, {"TurnForce", 3}, {"ForwardForce", 10},
          {"ForwardTiltForce", 20}, {"TurnTiltForce", 30}, {"EffectiveHeight", 100}, {"count", 0}, {"check", true},
          {"turnTiltForcePercent", 1.5}, {"turnForcePercent", 1.3}},
         {"Restart"}},
        {"HeliRotorController", {{"RotateAxis", "X"}, {"RotarSpeed", 0}}, {}},
    };
    for (const auto& t : types) rktest::expectRegistered(t);
}

}  // namespace

#include "machines/helicopter_controller.h"
#include "machines/rotate_top_fan.h"
#include "support/recorder.h"
#include "platform/physics/physics.h"

namespace {

// Compares an object that lacks everything with one that is complete.
TEST(MachinesRegistration, HelicopterValidatorNamesItsMissingBodyAndFans) {
    HelicopterController *bare = nullptr, *full = nullptr;
    rktest::World w([&](rk::Scene& s) {
        bare = s.createObject("Bare")->addComponent<HelicopterController>();
        auto* h = s.createObject("Heli");
        h->addComponent<rk::RigidBody>();
        full = h->addComponent<HelicopterController>();
        // The validator goes by child position, not by name: the cabin has to be the first child,
        // and the fans the cabin's first two children.
        auto* cabin = s.createObject("Cabin", h);
        s.createObject("FanA", cabin)->addComponent<RotateTopFan>();
        s.createObject("FanB", cabin)->addComponent<RotateTopFan>();
    });
    const rk::TypeInfo* t = rk::Registry::instance().find("HelicopterController");
    // Checked first, since a type can be registered without a validator and the calls below would
    // then have nothing to run.
    ASSERT_TRUE(t && t->validate);
    // The bare object has no children at all, yet both fans are still reported, one message each
    // and after the missing body.
    EXPECT_EQ(t->validate(bare), (std::vector<std::string>{
                                     "needs a RigidBody on its object to park and release",
                                     "child 0 of its child 0 has no RotateTopFan to start at lift-off",
                                     "child 1 of its child 0 has no RotateTopFan to start at lift-off"}));
    EXPECT_TRUE(t->validate(full).empty());
}

}  // namespace
