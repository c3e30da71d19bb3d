// The effects' components as scene files configure them.
#include "support/registered_fields.h"

namespace {

using rk::json;

// The table pairs each type name, as scene files spell it, with its fields and their default
// values. A field renamed in a component but not here fails the test, just as it would stop
// matching the scene files that set it.
TEST(EffectsRegistration, FieldsDefaultsAndOperations) {
    const json none = nullptr;
    // The nineteen object fields all default to null, so a loop adds them; tdriller, the one flag,
    // follows by hand with its default false.
    std::vector<std::pair<std::string, json>> drill;
    for (const char* n : {"Enable_Rock", "dis_Rock", "Enable_Rock1", "dis_Rock1", "Enable_Rock2", "dis_Rock2",
                          "Exc_enable", "Exc_disable", "Drill_enable", "Drill_disable", "Canvas_enable",
                          "Canvas_disable", "enable_other", "enable_other1", "disable_other1", "enable_mis",
                          "disable_mis", "enable_mis1", "disable_mis1"})
        drill.emplace_back(n, none);
    drill.emplace_back("tdriller", false);
    const std::vector<rktest::Registered> types = {
        {"enable_particle_system", drill, {}},
        {"crashsound", {{"e", 0}}, {}},
        {"explosionhelicop", {{"obj1", none}, {"obj2", none}, {"obj3", none}}, {}},
        {"animation_rock", {{"Camera1", none}, {"Camera2", none}, {"Levelobj", none}, {"canvas", none}}, {}},
    };
    for (const auto& t : types) rktest::expectRegistered(t);
}

}  // namespace

#include "cargo/crashsound.h"
#include "cargo/enable_particle_system.h"
#include "cargo/explosionhelicop.h"
#include "machines/helicopter_controller.h"
#include "platform/audio/audio_source.h"
#include "support/recorder.h"

namespace {

// Looks the validator up by type name and runs it on the component. EXPECT does not end the
// function, so the return tests the same condition again instead of following a null pointer. The
// empty list it then gives cannot hide the failure, which EXPECT has already recorded.
std::vector<std::string> problemsOf(const rk::Component* c, const char* type) {
    const rk::TypeInfo* t = rk::Registry::instance().find(type);
    EXPECT_TRUE(t && t->validate);
    return t && t->validate ? t->validate(c) : std::vector<std::string>{};
}

TEST(EffectsRegistration, ValidatorsNameWhatTheSceneLacks) {
    enable_particle_system *drill = nullptr, *followUp = nullptr;
    crashsound *quiet = nullptr, *loud = nullptr;
    explosionhelicop *bare = nullptr, *onHeli = nullptr;
    rktest::World w([&](rk::Scene& s) {
        // This drill has no child and only dis_Rock set, which leaves six things to report: the
        // dust child and five of the six rock fields.
        drill = s.createObject("Drill")->addComponent<enable_particle_system>();
        drill->dis_Rock = s.createObject("Rock");
        auto* f = s.createObject("FollowUp");
        // The child meets the first-child check, and tdriller true lifts the need for the rock
        // fields, so this instance has nothing to report.
        s.createObject("Dust", f);
        followUp = f->addComponent<enable_particle_system>();
        followUp->tdriller = true;
        // Quiet and Loud differ only in the AudioSource, as Bare and Heli below differ only in the
        // HelicopterController, so the single problem each lacking object reports comes from that
        // missing component.
        quiet = s.createObject("Quiet")->addComponent<crashsound>();
        auto* l = s.createObject("Loud");
        l->addComponent<rk::AudioSource>();
        loud = l->addComponent<crashsound>();
        bare = s.createObject("Bare")->addComponent<explosionhelicop>();
        auto* h = s.createObject("Heli");
        h->addComponent<HelicopterController>();
        onHeli = h->addComponent<explosionhelicop>();
    });
    // The whole list is compared, so both the wording and the order of the messages count.
    // dis_Rock is absent because it was set.
    EXPECT_EQ(problemsOf(drill, "enable_particle_system"),
              (std::vector<std::string>{"its first child, the dust effect, is missing",
                                        "Enable_Rock: a drilling instance (tdriller false) needs it",
                                        "Enable_Rock1: a drilling instance (tdriller false) needs it",
                                        "dis_Rock1: a drilling instance (tdriller false) needs it",
                                        "Enable_Rock2: a drilling instance (tdriller false) needs it",
                                        "dis_Rock2: a drilling instance (tdriller false) needs it"}));
    EXPECT_TRUE(problemsOf(followUp, "enable_particle_system").empty());
    EXPECT_EQ(problemsOf(quiet, "crashsound").size(), 1u);
    EXPECT_TRUE(problemsOf(loud, "crashsound").empty());
    EXPECT_EQ(problemsOf(bare, "explosionhelicop").size(), 1u);
    EXPECT_TRUE(problemsOf(onHeli, "explosionhelicop").empty());
}

}  // namespace
