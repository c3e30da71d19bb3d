// The stage machine: requests, the stage table and its edge cases.
#include <gtest/gtest.h>

#include "support/recorder.h"
#include "play/objective_changer.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;
using rktest::journal;
using rktest::World;

namespace {

// Stage machine with full-size lists: Cams c0..c1, Vehicles v0..v8,
// Canvas p0..p10, Objective o0..o10, all starting active.
World stageWorld(int vehicles = 9) {
    // Requests travel through a static field that outlives any one engine, so every world begins
    // as a fresh app start.
    rk::Engine::resetStatics();
    return World([vehicles](rk::Scene& s) {
        auto* machine = s.createObject("Stages");
        auto* changer = machine->addComponent<Objective_Changer>();
        // An object's number is its index in its list, and its recorder carries the same label:
        // "v7" is Vehicles[7], and "v7.activated" is its journal entry.
        auto make = [&](const std::string& prefix, int n, std::vector<rk::GameObject*>& list) {
            for (int i = 0; i < n; ++i) {
                auto* o = s.createObject(prefix + std::to_string(i));
                rktest::addRecorder(o, prefix + std::to_string(i));
                list.push_back(o);
            }
        };
        // The order of these four calls is the load order in which activeNames reports the
        // objects, so the expected rows depend on it.
        make("c", 2, changer->Cams);
        make("v", vehicles, changer->Vehicles);
        make("p", 11, changer->Canvas);
        make("o", 11, changer->Objective);
    });
}

std::vector<std::string> activeNames(World& w) {
    std::vector<std::string> out;
    for (auto& o : w.engine.scene()->objects())
        if (o->activeInScene() && o->name() != "Stages") out.push_back(o->name());
    return out;
}

using Names = std::vector<std::string>;

// All objects start active, so each row also proves that the stage hid everything else. Stages 1,
// 12 and -2 show nothing, yet their requests are still cleared to 0.
TEST(ObjectiveChanger, EachStageShowsItsRow) {
    struct Case {
        int stage;
        Names shown;  // in load order
    } cases[] = {
        {2, {"c1", "v0", "p3", "o1"}},
        {3, {"c0", "v7", "p2", "o2"}},
        {4, {"c1", "v8", "p9", "o3"}},
        {5, {"c0", "v7", "p2", "o4"}},
        {6, {"c1", "v8", "p9", "o5"}},
        {7, {"c0", "v3", "p0", "o6"}},
        {8, {"c0", "v3", "p0", "o6"}},
        {9, {"c0", "v3", "p0"}},
        {10, {"c0", "v7", "p2", "o8"}},
        {11, {"c0", "v3", "p0", "p10", "o10"}},
        {-1, {"c1", "p7"}},
        {1, {}},
        {12, {}},
        {-2, {}},
    };
    for (auto& c : cases) {
        World w = stageWorld();
        // The machine's start, which activates p10, runs in this frame, so what changes in the
        // next one is the stage's doing.
        w.engine.runFrame(0.02);
        Shared_Data::objective_changer = c.stage;
        w.engine.runFrame(0.02);
        EXPECT_EQ(activeNames(w), c.shown) << "stage " << c.stage;
        EXPECT_EQ(Shared_Data::objective_changer, 0) << "stage " << c.stage;
    }
}

TEST(ObjectiveChanger, ActivationOrderFollowsTheRow) {
    World w = stageWorld();
    w.engine.runFrame(0.02);
    Shared_Data::objective_changer = 11;
    journal().clear();
    w.engine.runFrame(0.02);
    Names activations;
    // Matching the dot as well keeps out "p10.deactivated", which also contains "activated".
    for (auto& e : journal())
        if (e.find(".activated") != std::string::npos) activations.push_back(e.substr(0, e.find('.')));
    // These objects were active already, so they are logged as activated only because the stage
    // switched them off first. p10 leads although c0 and v3 come before it in load order.
    EXPECT_EQ(activations, (Names{"p10", "c0", "v3", "p0", "o10"}));
}

TEST(ObjectiveChanger, StartShowsCanvasEntryTen) {
    World w = stageWorld();
    // stageWorld leaves p10 active, so it has to be hidden first for the start to have a visible
    // effect.
    w.find("/p10")->setActive(false);
    w.engine.runFrame(0.02);
    EXPECT_TRUE(w.find("/p10")->activeInScene());
}

TEST(ObjectiveChanger, TheLaterOfTwoRequestsBeforeAStepWins) {
    World w = stageWorld();
    w.engine.runFrame(0.02);
    Shared_Data::objective_changer = 3;
    // The mailbox holds a single number: 4 overwrites 3 before a frame reads it, and stage 3's row
    // never shows.
    Shared_Data::objective_changer = 4;
    w.engine.runFrame(0.02);
    EXPECT_EQ(activeNames(w), (Names{"c1", "v8", "p9", "o3"}));
}

TEST(ObjectiveChanger, ReRequestingTheShownStageTogglesItsObjects) {
    World w = stageWorld();
    w.engine.runFrame(0.02);
    Shared_Data::objective_changer = 2;
    w.engine.runFrame(0.02);
    // Drops the events of the first request, so v0's first entries below come from the repeated
    // one.
    journal().clear();
    Shared_Data::objective_changer = 2;
    w.engine.runFrame(0.02);
    Names v0;
    for (auto& e : journal())
        if (e.rfind("v0.", 0) == 0) v0.push_back(e);
    // Stops the test before the two lookups below could read past the end.
    ASSERT_GE(v0.size(), 2u);
    EXPECT_EQ(v0[0], "v0.deactivated");
    EXPECT_EQ(v0[1], "v0.activated");
    EXPECT_EQ(activeNames(w), (Names{"c1", "v0", "p3", "o1"}));
}

TEST(ObjectiveChanger, ARequestWaitsWhileTheMachineIsInactive) {
    World w = stageWorld();
    w.engine.runFrame(0.02);
    w.find("/Stages")->setActive(false);
    Shared_Data::objective_changer = 5;
    // An inactive machine does not consume the request, however many frames pass; the first frame
    // after reactivation does.
    for (int i = 0; i < 10; ++i) w.engine.runFrame(0.02);
    EXPECT_EQ(Shared_Data::objective_changer, 5);
    w.find("/Stages")->setActive(true);
    w.engine.runFrame(0.02);
    EXPECT_EQ(Shared_Data::objective_changer, 0);
    EXPECT_EQ(activeNames(w), (Names{"c0", "v7", "p2", "o4"}));
}

TEST(ObjectiveChanger, AShortListIsSkippedWithOneLogLine) {
    World w = stageWorld(/*vehicles=*/4);  // v7 and v8 are missing
    w.engine.runFrame(0.02);
    for (int i = 0; i < 3; ++i) {
        Shared_Data::objective_changer = 3;
        w.engine.runFrame(0.02);
    }
    EXPECT_EQ(activeNames(w), (Names{"c0", "p2", "o2"}));
    int lines = 0;
    for (auto& e : w.engine.log.entries())
        if (e == "Objective_Changer on /Stages: Vehicles[7] is not set; skipped") ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
