// A scene that lacks what a component needs: every moment and operation of
// every component of level play, the vehicle panels and cargo runs on an
// unconfigured (or half-configured) instance without a crash, logging one
// line per missing piece instead.
#include <gtest/gtest.h>

#include "cargo/addrocks.h"
#include "cargo/bajri_dropper.h"
#include "cargo/cargodisabler.h"
#include "cargo/explosionhelicop.h"
#include "cargo/rendrerenable.h"
#include "cargo/rockdump.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "play/objectiveselection.h"
#include "support/play_world.h"

using playtest::collide;
using playtest::enter;
using playtest::make;
using playtest::PlayWorld;

namespace {

// Every registered type is driven unconfigured, so a new component is
// covered without editing this test. Excused, with the reason:
const std::map<std::string, std::string> kExcused = {
    {"SceneTestTarget", "a scene-file test type: no moment reads its required target, only `check` does"},
    {"explosionhelicop", "reads its references only after three hits 4 s apart; ExplosionWithNothingSet covers it"},
};

// Handlers choose what to do by tag, so there is one body for each of these, and the empty tag
// stands for a body that none of them should recognise.
const std::vector<std::string> kTags = {"rock", "dmprock", "droprock", "Bajri", "cargo", "rend", "Player", ""};

// The subject's component, looked up afresh: level-end operations reload the
// scene (or leave it for the menu, after which the play scene is loaded again).
rk::Component* subject(PlayWorld& w, const std::string& type) {
    rk::GameObject* o = w.engine.scene() ? w.find("/Subject") : nullptr;
    if (!o) {
        std::string err;
        w.engine.switchSceneNow(PlayWorld::kPlayIndex, err);
        o = w.find("/Subject");
    }
    // The component is matched by its registered name. One without type information is passed
    // over.
    for (auto& c : o->components())
        if (c->typeInfo() && c->typeInfo()->name == type) return c.get();
    return nullptr;
}

// Touches, collisions, every operation, and enough time for every routine.
void driveEverything(PlayWorld& w, const std::string& type) {
    for (auto& tag : kTags) {
        rk::GameObject* body = w.find("/Body_" + (tag.empty() ? std::string("untagged") : tag));
        enter(w.engine, subject(w, type), body);
        collide(w.engine, subject(w, type), body);
        w.step();
    }
    const auto& ops = subject(w, type)->typeInfo()->ops;
    for (auto& op : ops) {
        rk::ActionArg arg;
        arg.kind = op.arg;
        arg.i = 1;
        op.call(subject(w, type), arg);
        w.step(2);
    }
    w.wait(10);  // long enough for the longest routine (an eight-second intro)
    // Some act on every third activation.
    for (int i = 0; i < 3; ++i) {
        rk::GameObject* o = subject(w, type)->gameObject();
        o->setActive(false);
        o->setActive(true);
    }
    w.wait(4);
}

std::function<void(rk::Scene&)> bodies() {
    return [](rk::Scene& s) {
        for (auto& tag : kTags) make(s, "Body_" + (tag.empty() ? std::string("untagged") : tag), nullptr, tag);
    };
}

}  // namespace

TEST(MissingReferences, UnconfiguredComponentsLogAndCarryOn) {
    for (const rk::TypeInfo* info : rk::Registry::instance().all()) {
        const std::string& type = info->name;
        if (kExcused.count(type)) continue;
        SCOPED_TRACE(type);
        PlayWorld w([&](rk::Scene& s) {
            bodies()(s);
            rk::Registry::instance().create(type, *make(s, "Subject"));
        });
        driveEverything(w, type);
        // Each missing reference is told once, however often it was needed.
        std::map<std::string, int> seen;
        for (auto& line : w.engine.log.entries())
            if (line.find(" on /Subject: ") != std::string::npos) EXPECT_EQ(++seen[line], 1) << line;
        // A required single reference is needed by some moment or operation
        // driven above, so its absence must have been told.
        bool needsOne = false;
        for (auto& f : rk::Registry::instance().find(type)->fields) needsOne |= f.required && f.kind != "objects";
        if (needsOne) EXPECT_FALSE(seen.empty());
    }
}

TEST(MissingReferences, ExplosionWithNothingSetLogsEachPieceOnce) {
    explosionhelicop* x = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        Shared_Data_info::Shared_Data::health = 1;  // the next hit is the last
        x = make(s, "Subject")->addComponent<explosionhelicop>();
        make(s, "Rock", nullptr, "exp");
    });
    collide(w.engine, x, w.find("/Rock"));
    w.wait(2);  // the smoke is shown again a second later
    for (const char* line : {"explosionhelicop on /Subject: obj1 is not set; skipped",
                             "explosionhelicop on /Subject: no HelicopterController on its object; skipped",
                             "explosionhelicop on /Subject: obj2 is not set; skipped",
                             "explosionhelicop on /Subject: obj3 is not set; skipped"})
        EXPECT_EQ(w.logCount(line), 1) << line;
}

// Each row sets just enough for the component to get into one branch and leaves out what that
// branch then needs, which the bare components above do not reach.
TEST(MissingReferences, HalfConfiguredBranchesLogAndCarryOn) {
    struct Case {
        const char* what;
        std::function<void(rk::Scene&, rk::GameObject&)> configure;
        const char* logged;  // part of the expected log line
    } cases[] = {
        {"briefing bonus without obj",
         [](rk::Scene& s, rk::GameObject& o) {
             auto* b = o.addComponent<objectiveselection>();
             b->score_chk = true;
             b->TXT1 = make(s, "T1")->addComponent<rk::UiText>();
             b->TXT2 = make(s, "T2")->addComponent<rk::UiText>();
         },
         "obj is not set"},
        {"bed load with enable_obj but no disable_obj",
         [](rk::Scene& s, rk::GameObject& o) {
             auto* a = o.addComponent<addrocks>();
             a->OBJ1 = make(s, "L1", nullptr, "", false);
             a->OBJ2 = make(s, "L2", nullptr, "", false);
             a->OBJ3 = make(s, "L3", nullptr, "", false);
             a->enable_obj = make(s, "Loaded", nullptr, "", false);
             // Three stones, one for each of OBJ1 to OBJ3, since disable_obj is only missed once
             // the load is complete.
             for (int i = 0; i < 3; ++i) make(s, "Stone" + std::to_string(i), nullptr, "dmprock");
         },
         "disable_obj is not set"},
        {"dump point with chks but no obj",
         [](rk::Scene&, rk::GameObject& o) { o.addComponent<rockdump>()->chks = true; },
         "obj is not set"},
        {"pour with chk_bjri but no objects",
         [](rk::Scene& s, rk::GameObject& o) {
             // Every piece of gravel touches the dropper once in the loop below, and it takes that
             // many to bring the pour to the point where it needs its objects. Each has a rigid
             // body, which the touch passes on.
             o.addComponent<Bajri_Dropper>()->chk_bjri = true;
             for (int i = 0; i < 125; ++i)
                 make(s, "Gravel" + std::to_string(i), nullptr, "Bajri")->addComponent<rk::RigidBody>();
         },
         "enable_obj is not set"},
        {"delivery to a truck without body or controller",
         [](rk::Scene& s, rk::GameObject& o) { o.addComponent<cargodisabler>()->TRUCK = make(s, "Truck"); },
         "TRUCK has no rigid body"},
        {"placement with level_chk but no objects",
         [](rk::Scene&, rk::GameObject& o) {
             // The renderer is added before the component under test, because the loop below takes
             // the last component of the subject.
             o.addComponent<rk::Renderer>()->setEnabled(false);
             auto* r = o.addComponent<rendrerenable>();
             r->level_chk = true;
             r->count = 0;
         },
         "enable is not set"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        rk::GameObject* subject = nullptr;
        PlayWorld w([&](rk::Scene& s) {
            bodies()(s);
            subject = make(s, "Subject");
            c.configure(s, *subject);
        });
        // Lets the starts run before the first touch, as they would in play.
        w.step();
        // Relies on each row adding the component under test last. Anything a row added after it
        // would be driven in its place.
        rk::Component* comp = subject->components().back().get();
        for (auto& o : w.scene().objects()) {
            if (o.get() == subject) continue;
            // The rigid body is null for objects that have none, such as the tagged bodies, so
            // handlers meet both kinds of touch.
            enter(w.engine, comp, o.get(), o->getComponent<rk::RigidBody>());
        }
        w.wait(4);
        // Exactly one line, though the subject was touched by every other object in the scene:
        // none means the branch was not reached, and more means the gap was told again.
        EXPECT_EQ(w.logsContaining(c.logged), 1);
    }
}
