#include "cargo/enable_particle_system.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
constexpr int kStepsToBreak = 100;

// The lambda runs during static initialisation for its side effect. The flag g belongs to the
// class and outlives its instances, so the engine is given a function to clear it.
[[maybe_unused]] const bool registered = [] {
    rk::Engine::registerStaticReset(&enable_particle_system::resetStatics);
    return true;
}();

// Skips null without a report, so the follow-up's references may be left unset.
void show(rk::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void enable_particle_system::setDust(bool on) {
    rk::GameObject* dust = obj().child(0);
    if (dust) dust->setActive(on);
    else rk::skipOnce(*this, "no child 0 (the dust effect)");
}

void enable_particle_system::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("rock")) return;
    setDust(true);
    e = 1;
}

void enable_particle_system::onTriggerLeave(const rk::ContactOther&) {
    setDust(false);
    e = 0;
}

void enable_particle_system::breakRocks() {
    struct Pair {
        rk::GameObject* broken;
        const char* brokenName;
        rk::GameObject* whole;
        const char* wholeName;
    };
    const Pair pairs[] = {{Enable_Rock, "Enable_Rock", dis_Rock, "dis_Rock"},
                          {Enable_Rock1, "Enable_Rock1", dis_Rock1, "dis_Rock1"},
                          {Enable_Rock2, "Enable_Rock2", dis_Rock2, "dis_Rock2"}};
    for (const Pair& p : pairs) {
        if (rk::refSet(*this, p.broken, p.brokenName)) p.broken->setActive(true);
        if (rk::refSet(*this, p.whole, p.wholeName)) p.whole->setActive(false);
    }
}

void enable_particle_system::onPhysicsStep() {
    // A follow-up instance returns here on every step, so it never adds to f or breaks rocks.
    if (tdriller) {
        // The first follow-up instance to see the flag takes it.
        if (g == 1) {
            // Moved to 2 before the routine starts, so neither a later step nor another follow-up
            // instance can start it again.
            g = 2;
            startRoutine(delaytime());
        }
        return;
    }
    if (e != 1) return;
    // Counts steps, not seconds: a contact of 60 steps followed by one of 40 reaches the limit.
    ++f;
    // Contact time adds up over separate contacts and is never reset, so the
    // rocks break exactly once per scene.
    if (f == kStepsToBreak) {
        breakRocks();
        // Stops the count at 100. A later rock sets e back to 1, but f then goes on to 101 and
        // can't equal the limit again.
        e = -1;
        // Stays at 1 until a follow-up instance has a physics step, so that instance may become
        // active later.
        g = 1;
    }
}

rk::Routine enable_particle_system::delaytime() {
    co_await rk::WaitSeconds{1.5f};
    show(enable_other, true);
    // Acts on this follow-up instance's own first child, not on that of the instance that drilled.
    setDust(false);
    show(Exc_enable, true);
    show(Drill_enable, true);
    show(Canvas_enable, true);
    show(Exc_disable, false);
    show(Drill_disable, false);
    show(Canvas_disable, false);
    show(enable_other1, true);
    show(disable_other1, false);
    show(enable_mis, true);
    show(disable_mis, false);
    show(enable_mis1, true);
    show(disable_mis1, false);
    // Restores normal speed last. The wait above runs on scaled time, so at a scale of 0.5 it
    // would take 3 real seconds.
    engine().setTimeScale(1.0f);
}

RK_COMPONENT(enable_particle_system) {
    t.field("Enable_Rock", &enable_particle_system::Enable_Rock);
    t.field("dis_Rock", &enable_particle_system::dis_Rock);
    t.field("Enable_Rock1", &enable_particle_system::Enable_Rock1);
    t.field("dis_Rock1", &enable_particle_system::dis_Rock1);
    t.field("Enable_Rock2", &enable_particle_system::Enable_Rock2);
    t.field("dis_Rock2", &enable_particle_system::dis_Rock2);
    t.field("Exc_enable", &enable_particle_system::Exc_enable);
    t.field("Exc_disable", &enable_particle_system::Exc_disable);
    t.field("Drill_enable", &enable_particle_system::Drill_enable);
    t.field("Drill_disable", &enable_particle_system::Drill_disable);
    t.field("Canvas_enable", &enable_particle_system::Canvas_enable);
    t.field("Canvas_disable", &enable_particle_system::Canvas_disable);
    t.field("enable_other", &enable_particle_system::enable_other);
    t.field("enable_other1", &enable_particle_system::enable_other1);
    t.field("disable_other1", &enable_particle_system::disable_other1);
    t.field("enable_mis", &enable_particle_system::enable_mis);
    t.field("disable_mis", &enable_particle_system::disable_mis);
    t.field("enable_mis1", &enable_particle_system::enable_mis1);
    t.field("disable_mis1", &enable_particle_system::disable_mis1);
    t.field("tdriller", &enable_particle_system::tdriller);
    t.validate([](const rk::Component* c) {
        const auto& d = *static_cast<const enable_particle_system*>(c);
        std::vector<std::string> problems;
        if (!d.gameObject() || !d.gameObject()->child(0)) problems.push_back("its first child, the dust effect, is missing");
        if (d.tdriller) return problems;
        const std::pair<const char*, rk::GameObject*> rocks[] = {
            {"Enable_Rock", d.Enable_Rock},   {"dis_Rock", d.dis_Rock},   {"Enable_Rock1", d.Enable_Rock1},
            {"dis_Rock1", d.dis_Rock1},       {"Enable_Rock2", d.Enable_Rock2}, {"dis_Rock2", d.dis_Rock2}};
        for (const auto& [name, ref] : rocks)
            if (!ref) problems.push_back(std::string(name) + ": a drilling instance (tdriller false) needs it");
        return problems;
    });
    t.state("e", [](const enable_particle_system& c) { return c.contactState(); });
    t.state("f", [](const enable_particle_system& c) { return c.contactSteps(); });
    t.state("g", [](const enable_particle_system&) { return enable_particle_system::handOver(); });
}
