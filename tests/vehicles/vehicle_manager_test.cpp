// External and cabin views, side mirrors and the driving screen's pause.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "support/play_world.h"
#include "vehicles/vehicle_manager.h"

using playtest::make;
using playtest::PlayWorld;

namespace {

// Camera_External on, three trucks T0..T2 (each: cabin camera child 0 off,
// a body renderer, mirrors), steering objects in their external-view state.
struct Views {
    // These stay null until the builder returned by views() has run; PlayWorld runs it on
    // construction, so tests may use them right after.
    VehicleManager* m = nullptr;
    rk::AudioSource* click = nullptr;
    rk::SteeringWheel* wheel = nullptr;
};

// The builder holds v by reference, so v must be declared before the world, but copies the flags
// because the argument is gone once views() returns. The listed count limits how many trucks enter
// All_trucks; all three exist in the scene regardless.
std::function<void(rk::Scene&)> views(Views& v, std::vector<bool> trucksActive, int listed = 3) {
    return [&v, trucksActive, listed](rk::Scene& s) {
        auto* ui = make(s, "UI");
        v.m = make(s, "Manager", ui)->addComponent<VehicleManager>();
        v.click = v.m->gameObject()->addComponent<rk::AudioSource>();
        v.m->Camera_External = make(s, "External");
        for (int i = 0; i < 3; ++i) {
            auto* t = make(s, "T" + std::to_string(i), nullptr, "", trucksActive[size_t(i)]);
            t->addComponent<rk::Renderer>();
            // Creation order matters: the cabin must be child 0 and the mirror child 1, since
            // tests and helpers reach them by index.
            make(s, "Cabin", t, "", false);
            make(s, "SideCamera", t, "", false);
            if (i < listed) v.m->All_trucks.push_back(t);
        }
        v.m->SteeringCamm = make(s, "SteeringCamm", ui, "", false);
        v.m->RightSteer = make(s, "RightSteer", ui);
        v.m->LeftSteer = make(s, "LeftSteer", ui);
        v.m->SteeringObject = make(s, "Wheel", ui);
        v.wheel = v.m->SteeringObject->addComponent<rk::SteeringWheel>();
        v.m->SideMirror_Bg = make(s, "MirrorBg", ui, "", false);
        v.m->PauseDialogue = make(s, "PauseDialogue", ui, "", false);
        v.m->UICanvas = make(s, "Controls", ui);
    };
}

// "E" external or "C" cabin for a truck, from its own objects.
std::string view(PlayWorld& w, int truck) {
    // Cabin view needs the cabin object on and the body renderer off, external view the reverse. A
    // half-done switch matches neither and yields "?", which fails any comparison with an expected
    // view.
    rk::GameObject* t = w.find("/T" + std::to_string(truck));
    const bool cabin = t->child(0)->activeSelf();
    const bool body = t->getComponent<rk::Renderer>()->enabled();
    if (cabin && !body) return "C";
    if (!cabin && body) return "E";
    return "?";
}

// Reads the object's own flag, so a switched-off parent does not matter. A wrong path is not
// caught here.
bool on(PlayWorld& w, const std::string& path) { return w.find(path)->activeSelf(); }

// Counts the recorded Play calls from the start of the world, so expectations are totals and not
// the clicks of the last press.
int plays(const rk::AudioSource& a) {
    int n = 0;
    for (auto& c : a.calls()) n += c.kind == rk::AudioCall::Kind::Play;
    return n;
}

}  // namespace

// The first press must change truck, external camera and steering objects together, and the second
// must restore every one of them, with one click for each press.
TEST(VehicleManager, TwoPressesReturnToTheExternalView) {
    Views v;
    PlayWorld w(views(v, {true, false, false}));
    w.step();
    v.m->CamSwitchBtn();
    EXPECT_EQ(view(w, 0), "C");
    EXPECT_FALSE(on(w, "/External"));
    EXPECT_TRUE(on(w, "/UI/SteeringCamm"));
    EXPECT_FALSE(on(w, "/UI/RightSteer"));
    EXPECT_FALSE(on(w, "/UI/LeftSteer"));
    v.m->CamSwitchBtn();
    EXPECT_EQ(view(w, 0), "E");
    EXPECT_TRUE(on(w, "/External"));
    EXPECT_FALSE(on(w, "/UI/SteeringCamm"));
    EXPECT_TRUE(on(w, "/UI/RightSteer"));
    EXPECT_TRUE(on(w, "/UI/LeftSteer"));
    EXPECT_EQ(plays(*v.click), 2);
}

// Entries 0 and 1 share one decision, in which 0 is asked first, so with both active T1 keeps its
// external view. Entry 2 is handled after them on its own, which is why it can undo the camera
// change made for entry 0.
TEST(VehicleManager, CamSwitchPicksTheActiveEntries) {
    struct Case {
        std::vector<bool> active;
        std::string views;  // T0 T1 T2 after one press
        bool external;      // Camera_External afterwards
        bool steeringCamm;
    } cases[] = {
        {{true, false, false}, "CEE", false, true},
        {{false, true, false}, "ECE", false, true},
        {{true, true, false}, "CEE", false, true},  // entry 0 wins over 1
        // Entry 0 goes to the cabin, then entry 2 reads the camera afresh and
        // goes to the external view: the camera ends as it was.
        {{true, false, true}, "CEE", true, false},
        {{false, false, true}, "EEC", false, true},
        {{false, false, false}, "EEE", true, false},
    };
    for (auto& c : cases) {
        Views v;
        PlayWorld w(views(v, c.active));
        w.step();
        v.m->CamSwitchBtn();
        EXPECT_EQ(view(w, 0) + view(w, 1) + view(w, 2), c.views);
        EXPECT_EQ(on(w, "/External"), c.external) << c.views;
        EXPECT_EQ(on(w, "/UI/SteeringCamm"), c.steeringCamm) << c.views;
        // The two steer buttons are the opposite of SteeringCamm in every row, including those
        // where nothing switches or the camera ends as it began.
        EXPECT_EQ(on(w, "/UI/RightSteer"), !c.steeringCamm) << c.views;
        // The click belongs to the press and not to a switched truck, so the row with no active
        // truck also expects one.
        EXPECT_EQ(plays(*v.click), 1);
    }
}

TEST(VehicleManager, ShortTruckListCountsAsInactiveWithOneLogLineAnEntry) {
    Views v;
    PlayWorld w(views(v, {false, true, true}, 1));
    w.step();
    v.m->CamSwitchBtn();
    v.m->CamSwitchBtn();
    v.m->SwitchCam_SideMirrors();
    EXPECT_EQ(view(w, 1) + view(w, 2), "EE");
    // Each missing entry is told once, however often the views asked for it.
    EXPECT_EQ(w.logCount("VehicleManager on /UI/Manager: All_trucks[1] is not set; skipped"), 1);
    EXPECT_EQ(w.logCount("VehicleManager on /UI/Manager: All_trucks[2] is not set; skipped"), 1);
    EXPECT_EQ(w.logsContaining("VehicleManager on /UI/Manager: All_trucks"), 2);
}

TEST(VehicleManager, SideMirrorsToggleEachSideCameraOnItsOwnState) {
    Views v;
    PlayWorld w(views(v, {true, false, true}));
    // T0 gets a second mirror that is on, and a child whose name differs only
    // in case.
    rk::GameObject* t0 = w.find("/T0");
    // A new object starts active, so this mirror is on while the first is off. One press must swap
    // them; a single shared flag would leave both the same.
    rk::GameObject* second = w.scene().createObject("SideCamera", t0);
    rk::GameObject* lookalike = w.scene().createObject("sidecamera", t0);
    w.step();
    // Cleared so that the whole log can be compared below with just the lines of this press.
    w.engine.log.clear();
    v.m->SwitchCam_SideMirrors();
    rk::GameObject* first = t0->child(1);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    // Still on, so names are matched with regard to case.
    EXPECT_TRUE(lookalike->activeSelf());
    EXPECT_TRUE(w.find("/T2")->child(1)->activeSelf());
    // T0's two mirrors, then T2's: the frame follows the last one handled.
    EXPECT_EQ(w.engine.log.entries(), (std::vector<std::string>{"Outside", "inside", "Outside"}));
    EXPECT_TRUE(on(w, "/UI/MirrorBg"));
    // T1 is listed but inactive, so its mirror is left alone.
    EXPECT_FALSE(w.find("/T1")->child(1)->activeSelf());
    EXPECT_EQ(plays(*v.click), 1);
}

TEST(VehicleManager, PauseSwapsPanelsOnly) {
    Views v;
    PlayWorld w(views(v, {true, false, false}));
    w.step();
    v.m->PauseBtn();
    EXPECT_TRUE(on(w, "/UI/PauseDialogue"));
    EXPECT_FALSE(on(w, "/UI/Controls"));
    EXPECT_FALSE(v.wheel->enabled());
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    EXPECT_EQ(w.engine.masterVolume(), 1.0f);
    EXPECT_TRUE(w.engine.records.timeScaleWrites().empty());
    EXPECT_TRUE(w.engine.records.masterVolumeWrites().empty());
    v.m->ResumeBtn();
    EXPECT_FALSE(on(w, "/UI/PauseDialogue"));
    EXPECT_TRUE(on(w, "/UI/Controls"));
    EXPECT_TRUE(v.wheel->enabled());
    EXPECT_EQ(plays(*v.click), 2);
}

TEST(VehicleManager, PauseWithoutOptionalPanelsStillSwitchesTheWheel) {
    Views v;
    PlayWorld w(views(v, {true, false, false}));
    // Cleared before the first step, so the manager's first update already sees both panels
    // missing. The wheel must be switched even though the panels around it are skipped.
    v.m->PauseDialogue = nullptr;
    v.m->UICanvas = nullptr;
    w.step();
    v.m->PauseBtn();
    EXPECT_FALSE(v.wheel->enabled());
    v.m->ResumeBtn();
    EXPECT_TRUE(v.wheel->enabled());
}

// T0 is inactive and T1 active, so resetting T0 shows that the call goes to entry 0 without asking
// which truck is in use.
TEST(VehicleManager, CraneActivityPutsEntryZeroInTheExternalViewWithoutItsCamera) {
    Views v;
    PlayWorld w(views(v, {false, true, false}));
    w.step();
    rk::GameObject* t0 = w.find("/T0");
    // Puts T0 into the cabin view by hand, with the external camera off, so that every change
    // comes from the one call under test.
    t0->child(0)->setActive(true);
    t0->getComponent<rk::Renderer>()->setEnabled(false);
    w.find("/External")->setActive(false);
    v.m->CameChangeOnCraneActivity();
    EXPECT_EQ(view(w, 0), "E");
    // Unlike a press of the camera button, this path leaves the external camera off, and it plays
    // no click either.
    EXPECT_FALSE(on(w, "/External"));
    EXPECT_FALSE(on(w, "/UI/SteeringCamm"));
    EXPECT_TRUE(on(w, "/UI/RightSteer"));
    EXPECT_TRUE(on(w, "/UI/LeftSteer"));
    EXPECT_EQ(plays(*v.click), 0);
}
