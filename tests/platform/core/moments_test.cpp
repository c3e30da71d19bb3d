// The order of moments, activation waves and start sweeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/recorder.h"

using rktest::addRecorder;
using rktest::journal;
using rktest::Recorder;
using rktest::World;

namespace {

// Returns one recorder's moments in order, without its label: "a.step" becomes "step". The dot is
// part of the match, so asking for "a" does not also pick up "a1.loaded".
std::vector<std::string> only(const std::string& label) {
    std::vector<std::string> out;
    for (auto& e : journal())
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

using Lines = std::vector<std::string>;

// A frame of 0.02 contains exactly one physics step here. The second frame shows that start is not
// repeated.
TEST(Moments, OneFrameRunsEveryMomentInTheLoopOrder) {
    World w([](rk::Scene& s) { addRecorder(s.createObject("A"), "a"); });
    // Scene load: loaded then activated, start waits for the first sweep.
    EXPECT_EQ(only("a"), (Lines{"loaded", "activated"}));
    journal().clear();
    w.engine.runFrame(0.02);
    EXPECT_EQ(only("a"), (Lines{"start", "step", "frame", "after", "overlay"}));
    journal().clear();
    w.engine.runFrame(0.02);
    EXPECT_EQ(only("a"), (Lines{"step", "frame", "after", "overlay"}));
}

// Objects come in order of creation, and on one object each component is both loaded and activated
// before the next is touched. A component therefore cannot count on a later one being loaded when
// it is activated.
TEST(Moments, LoadWaveFinishesEachComponentBeforeTheNextAndFollowsLoadOrder) {
    World w([](rk::Scene& s) {
        auto* a = s.createObject("A");
        addRecorder(a, "a1");
        addRecorder(a, "a2");
        auto* b = s.createObject("B", a);
        addRecorder(b, "b");
        addRecorder(s.createObject("D"), "d");
    });
    EXPECT_EQ(journal(), (Lines{"a1.loaded", "a1.activated", "a2.loaded", "a2.activated", "b.loaded", "b.activated",
                                "d.loaded", "d.activated"}));
    journal().clear();
    // Load order is fixed at creation: moving D under B changes nothing.
    w.find("/D")->setParent(w.find("/A/B"));
    w.engine.runFrame(0.02);
    // A copy, cut down to the start lines, because the same frame also records steps and the other
    // moments.
    auto starts = journal();
    starts.erase(std::remove_if(starts.begin(), starts.end(),
                                [](const std::string& s) { return s.find(".start") == std::string::npos; }),
                 starts.end());
    EXPECT_EQ(starts, (Lines{"a1.start", "a2.start", "b.start", "d.start"}));
}

// Follows a parent and child through the difference between an object's own switch and its being
// active in the scene.
TEST(Moments, ActivationCascadesAndFiresOnlyOnRealChanges) {
    World w([](rk::Scene& s) {
        auto* p = s.createObject("P");
        // Switched off while the scene is still being built, so neither object is active when the
        // load wave runs.
        p->setActive(false);
        addRecorder(p, "p");
        auto* c = s.createObject("C", p);
        addRecorder(c, "c");
    });
    auto* p = w.find("/P");
    auto* c = w.find("/P/C");
    EXPECT_TRUE(journal().empty());  // never active: no moment at all
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInScene());

    p->setActive(true);
    EXPECT_EQ(journal(), (Lines{"p.loaded", "p.activated", "c.loaded", "c.activated"}));
    journal().clear();

    p->setActive(true);   // no change
    c->setActive(true);   // no change
    EXPECT_TRUE(journal().empty());

    // The child goes off first, so the parent's own switch finds nothing left to deactivate below
    // it and reports only itself.
    c->setActive(false);
    p->setActive(false);
    c->setActive(true);   // stored only: the parent is off
    EXPECT_EQ(journal(), (Lines{"c.deactivated", "p.deactivated"}));
    EXPECT_FALSE(c->activeInScene());
    journal().clear();

    p->setActive(true);   // loaded is not repeated
    EXPECT_EQ(journal(), (Lines{"p.activated", "c.activated"}));
}

// Loading depends on the object being active; activation also needs the component to be enabled.
TEST(Moments, DisabledComponentIsLoadedButNotActivated) {
    World w([](rk::Scene& s) {
        auto* r = addRecorder(s.createObject("A"), "a");
        r->setEnabled(false);
    });
    EXPECT_EQ(journal(), (Lines{"a.loaded"}));
    w.engine.runFrame(0.02);
    EXPECT_EQ(journal(), (Lines{"a.loaded"}));
    // Enabling activates at once, but start waits for the next frame, where it comes ahead of the
    // step.
    w.find("/A")->getComponent<Recorder>()->setEnabled(true);
    w.engine.runFrame(0.02);
    EXPECT_EQ(journal(), (Lines{"a.loaded", "a.activated", "a.start", "a.step", "a.frame", "a.after", "a.overlay"}));
}

// The second component gets no moment at all, not even loaded, because its object is already off
// when the wave would reach it.
TEST(Moments, SwitchingOwnObjectOffDuringActivationSkipsTheRest) {
    World w([](rk::Scene& s) {
        auto* o = s.createObject("O");
        auto* a = addRecorder(o, "a");
        addRecorder(o, "b");
        // The moment is written to the journal before the hook runs, so "activated" stands ahead
        // of the "deactivated" it causes.
        a->hook = [](Recorder& r, const std::string& m) {
            if (m == "activated") r.obj().setActive(false);
        };
    });
    EXPECT_EQ(journal(), (Lines{"a.loaded", "a.activated", "a.deactivated"}));
}

// An object that switches itself off in its start receives nothing more, while the other still
// gets its own start in the same sweep.
TEST(Moments, StartRunsOnceBeforeAnyOtherMomentAndNotForAComponentThatTurnsItselfOff) {
    World w([](rk::Scene& s) {
        auto* help = addRecorder(s.createObject("Help"), "help");
        help->hook = [](Recorder& r, const std::string& m) {
            if (m == "start") r.obj().setActive(false);
        };
        addRecorder(s.createObject("Other"), "other");
    });
    for (int i = 0; i < 3; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(only("help"), (Lines{"loaded", "activated", "start", "deactivated"}));
    auto other = only("other");
    EXPECT_EQ(std::count(other.begin(), other.end(), "start"), 1);
    // Position 2 comes right after loaded and activated, so no step or frame ran before it.
    EXPECT_EQ(other[2], "start");
}

// Switching on during the step pass leaves the component out of that pass, but it still gets its
// start and the rest of the same frame.
TEST(Moments, ComponentSwitchedOnDuringAPassJoinsTheNextPass) {
    World w([](rk::Scene& s) {
        auto* changer = addRecorder(s.createObject("Changer"), "changer");
        auto* late = s.createObject("Vehicle7");
        late->setActive(false);
        addRecorder(late, "v7");
        changer->hook = [](Recorder& r, const std::string& m) {
            // The path lookup also finds inactive objects. From the second step on, this call
            // changes nothing.
            if (m == "step") r.obj().scene().findPath("/Vehicle7")->setActive(true);
        };
    });
    w.engine.runFrame(0.02);
    // Vehicle 7 came on in the stage machine's step: its own steps begin in
    // the next physics step, after its start.
    EXPECT_EQ(only("v7"), (Lines{"loaded", "activated", "start", "frame", "after", "overlay"}));
    journal().clear();
    w.engine.runFrame(0.02);
    EXPECT_EQ(only("v7")[0], "step");
}

// Unlike a component that was off when the pass began, one that was already taking part keeps its
// place if it is switched off and on again.
TEST(Moments, OffAndOnWithinOnePassIsStillCalledInIt) {
    World w([](rk::Scene& s) {
        auto* first = addRecorder(s.createObject("First"), "first");
        addRecorder(s.createObject("Second"), "second");
        // The first object was created earlier, so its step runs before the second has been called
        // in this pass.
        first->hook = [](Recorder& r, const std::string& m) {
            if (m != "step") return;
            auto* second = r.obj().scene().findPath("/Second");
            second->setActive(false);
            second->setActive(true);
        };
    });
    w.engine.runFrame(0.02);
    journal().clear();
    w.engine.runFrame(0.02);
    // Both switches appear, the step still follows, and there is no second start.
    EXPECT_EQ(only("second"), (Lines{"deactivated", "activated", "step", "frame", "after", "overlay"}));
}

// What the pass snapshot is for: a component that has started, was off when
// a pass began and is switched on by an earlier component before its turn
// waits for the next pass of that kind; the later passes of the frame call it.
TEST(Moments, StartedComponentSwitchedOnBeforeItsTurnSkipsThatPass) {
    const Lines passes = {"step", "frame", "after", "overlay"};
    for (size_t k = 0; k + 1 < passes.size(); ++k) {  // the overlay pass has no snapshot to show
        const std::string pass = passes[k];
        SCOPED_TRACE(pass);
        Recorder* second = nullptr;
        World w([&](rk::Scene& s) {
            addRecorder(s.createObject("First"), "first");
            second = addRecorder(s.createObject("Second"), "second");
        });
        w.engine.runFrame(0.02);
        ASSERT_TRUE(second->started());
        second->setEnabled(false);
        bool switched = false;
        auto* first = w.find("/First")->getComponent<Recorder>();
        first->hook = [&](Recorder&, const std::string& m) {
            if (m != pass || switched) return;
            switched = true;
            second->setEnabled(true);
        };
        journal().clear();
        w.engine.runFrame(0.02);
        ASSERT_TRUE(switched);
        Lines expected = {"activated"};
        expected.insert(expected.end(), passes.begin() + long(k) + 1, passes.end());
        EXPECT_EQ(only("second"), expected);
        journal().clear();
        w.engine.runFrame(0.02);
        EXPECT_EQ(only("second"), passes);
    }
}

// Every component is deactivated before any is removed, so none is removed while another is still
// working.
TEST(Moments, SceneSwitchDeactivatesThenRemovesInLoadOrder) {
    World w([](rk::Scene& s) {
        addRecorder(s.createObject("A"), "a");
        auto* b = s.createObject("B");
        addRecorder(b, "b");
        // Never active, so never loaded, and it gets no removal moment either.
        auto* never = s.createObject("Never");
        never->setActive(false);
        addRecorder(never, "never");
    });
    w.engine.runFrame(0.02);
    journal().clear();
    w.engine.loadScene("Other");
    EXPECT_TRUE(journal().empty());  // the switch comes in the next frame
    w.engine.runFrame(0.02);
    // No step or frame of the old scene appears, so the waiting switch is carried out at the head
    // of the frame.
    EXPECT_EQ(journal(), (Lines{"a.deactivated", "b.deactivated", "a.removed", "b.removed"}));
    EXPECT_EQ(w.engine.sceneName(), "Other");
}

// The notices arrive within the call itself and need no frame to deliver them.
TEST(Moments, FocusAndPauseNoticesReachWorkingComponents) {
    World w([](rk::Scene& s) { addRecorder(s.createObject("A"), "a"); });
    w.engine.runFrame(0.02);
    journal().clear();
    w.engine.sendFocus(false);
    w.engine.sendPause(true);
    w.engine.sendPause(false);
    w.engine.sendFocus(true);
    EXPECT_EQ(journal(), (Lines{"a.unfocus", "a.pause", "a.unpause", "a.focus"}));
}

// Inactive objects are passed over by tag and name lookups, so the earlier of the two trucks is
// not the one found.
TEST(Lookup, ByTagAndNameFindTheFirstActiveInLoadOrder) {
    World w([](rk::Scene& s) {
        auto* a = s.createObject("Truck");
        a->setTag("car");
        a->setActive(false);
        auto* b = s.createObject("Truck");
        b->setTag("car");
        auto* g = s.createObject("Gravel");
        g->setTag("Bajri");
    });
    // The index counts inactive siblings too, so the active truck is [1] although it is the only
    // one the other lookups see.
    auto* second = w.engine.scene()->findPath("/Truck[1]");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(w.engine.scene()->findWithTag("car"), second);
    EXPECT_EQ(w.engine.scene()->findByName("Truck"), second);
    second->setActive(false);
    EXPECT_EQ(w.engine.scene()->findWithTag("car"), nullptr);

    auto* g = w.find("/Gravel");
    EXPECT_EQ(w.engine.scene()->findWithTag("bajri"), nullptr);  // case-sensitive
    g->setTag("Drop");
    // Changing a tag takes effect at once: the old one no longer finds the object.
    EXPECT_EQ(w.engine.scene()->findWithTag("Bajri"), nullptr);
    EXPECT_EQ(w.engine.scene()->findWithTag("Drop"), g);
}

// Changing the parent recalculates the local values so that the object does not move, turn or
// change size in the world.
TEST(Transform, ReparentingKeepsWorldPlacement) {
    World w([](rk::Scene& s) {
        auto* a = s.createObject("HolderA");
        a->setPosition({-4, 2, 7});
        a->setEulerAngles({0, 10, 0});
        auto* b = s.createObject("HolderB");
        b->setPosition({100, 0, 0});
        b->setEulerAngles({0, 45, 0});
        b->setLocalScale({2, 2, 2});
        auto* m = s.createObject("Magnet", a);
        // World coordinates, although the object already has a parent.
        m->setPosition({3, 4, 5});
        m->setEulerAngles({0, 30, 0});
    });
    auto* m = w.find("/HolderA/Magnet");
    m->setParent(w.find("/HolderB"));
    EXPECT_EQ(m->parent(), w.find("/HolderB"));
    EXPECT_NEAR(m->position().x, 3, 1e-4);
    EXPECT_NEAR(m->position().y, 4, 1e-4);
    EXPECT_NEAR(m->position().z, 5, 1e-4);
    EXPECT_NEAR(m->eulerAngles().y, 30, 1e-3);
    // The new parent is scaled by 2, so the local scale drops to 0.5 to keep the world scale at 1.
    EXPECT_NEAR(m->localScale().x, 0.5f, 1e-6);
    EXPECT_NEAR(m->lossyScale().x, 1.0f, 1e-6);
    EXPECT_EQ(m->siblingIndex(), 0);

    // Parent at (10, 0, 0) with yaw 90, child at local (0, 0, 1) -> (11, 0, 0).
    auto* p = w.find("/HolderB");
    // With the parent's scale left at 2, the local offset of 1 would count double and the child
    // would end at 12, not 11.
    p->setLocalScale({1, 1, 1});
    p->setPosition({10, 0, 0});
    p->setEulerAngles({0, 90, 0});
    m->setLocalPosition({0, 0, 1});
    EXPECT_NEAR(m->position().x, 11, 1e-5);
    EXPECT_NEAR(m->position().z, 0, 1e-5);
}

// Moving under an inactive parent counts as a switch-off even though the object's own switch stays
// on.
TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    World w([](rk::Scene& s) {
        auto* off = s.createObject("Off");
        off->setActive(false);
        addRecorder(s.createObject("Child"), "c");
    });
    journal().clear();
    auto* c = w.find("/Child");
    c->setParent(w.find("/Off"));
    EXPECT_EQ(journal(), (Lines{"c.deactivated"}));
    EXPECT_TRUE(c->activeSelf());
    // Null makes it a root object again. Its own switch was never off, so it becomes active at
    // once.
    c->setParent(nullptr);
    EXPECT_EQ(journal(), (Lines{"c.deactivated", "c.activated"}));
}

}  // namespace

namespace {

// The index counts only siblings of the same name, starting at 0, and the first is written without
// one. "Other" is the third child but has no namesake, so it gets no index.
TEST(Lookup, PathsTellSiblingsOfOneNameApart) {
    World w([](rk::Scene& s) {
        auto* root = s.createObject("Root");
        s.createObject("Twin", root);
        s.createObject("Twin", root);
        s.createObject("Other", root);
    });
    auto* second = w.find("/Root")->child(1);
    EXPECT_EQ(second->path(), "/Root/Twin[1]");
    // A path can be fed back into the lookup and returns the same object, even among twins.
    EXPECT_EQ(w.find(second->path()), second);
    EXPECT_EQ(w.find("/Root")->child(0)->path(), "/Root/Twin");
    EXPECT_EQ(w.find("/Root")->child(2)->path(), "/Root/Other");
}

// Had the earlier request survived, the frame after the immediate switch would have loaded "Other"
// over the scene just chosen.
TEST(Scenes, AnImmediateSwitchReplacesAWaitingRequest) {
    World w([](rk::Scene& s) { s.createObject("A"); });
    w.engine.loadScene("Other");
    std::string err;
    // Index 0 in the build list is the scene named "Test".
    ASSERT_TRUE(w.engine.switchSceneNow(0, err));
    w.engine.runFrame(0.02);
    EXPECT_EQ(w.engine.sceneName(), "Test");
}

}  // namespace
