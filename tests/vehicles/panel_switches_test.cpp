// The vehicle cycle, drag flag, panel, field-of-view and sound switches.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "support/play_world.h"
#include "vehicles/audiodis.h"
#include "vehicles/canvas_disabler.h"
#include "vehicles/clickdisabler.h"
#include "vehicles/disabler.h"
#include "vehicles/draged_event.h"
#include "vehicles/shift_controller.h"

using Shared_Data_info::Shared_Data;
using playtest::make;
using playtest::PlayWorld;

namespace {

std::function<void(rk::Scene&)> sixVehicles() {
    return [](rk::Scene& s) {
        auto* c = make(s, "Shift")->addComponent<shift_controller>();
        // Addresses of the component's fields, so that one loop can fill all twelve. The names V1
        // to V6 and C1 to C6 are the ones shown() looks up, and every object starts active.
        rk::GameObject** vehicles[] = {&c->vehicle1, &c->vehicle2, &c->vehicle3,
                                       &c->vehicle4, &c->vehicle5, &c->vehicle6};
        rk::GameObject** canvases[] = {&c->canvas1, &c->canvas2, &c->canvas3,
                                       &c->canvas4, &c->canvas5, &c->canvas6};
        for (int i = 0; i < 6; ++i) {
            *vehicles[i] = make(s, "V" + std::to_string(i + 1));
            *canvases[i] = make(s, "C" + std::to_string(i + 1));
        }
        c->maincamera = make(s, "MainCamera");
    };
}

// Which vehicle and panel are on ("V3C3"), and the main camera.
std::string shown(PlayWorld& w) {
    // Vehicles come first, then panels, each in number order. A second vehicle left on would add
    // its name, as in "V1V2C1", so comparing with "V1C1" also proves the others are off.
    std::string out;
    for (const char* k : {"V", "C"})
        for (int i = 1; i <= 6; ++i)
            if (w.find("/" + std::string(k) + std::to_string(i))->activeSelf()) out += k + std::to_string(i);
    return out + (w.find("/MainCamera")->activeSelf() ? "+cam" : "");
}

// Fetches the component from the current scene each time, so it still works after a reload has
// replaced the objects.
void press(PlayWorld& w) { w.find("/Shift")->getComponent<shift_controller>()->update_new(); }

}  // namespace

TEST(ShiftController, FirstPressOfARunShowsTheSixthThenCyclesFromTheFirst) {
    PlayWorld w(sixVehicles());
    w.step();
    // The cycle is six presses long, so the seventh repeats the first. The sixth vehicle is the
    // one shown with the main camera off; the other five have it on.
    const std::vector<std::string> expected = {"V6C6",     "V1C1+cam", "V2C2+cam", "V3C3+cam",
                                               "V4C4+cam", "V5C5+cam", "V6C6"};
    for (size_t i = 0; i < expected.size(); ++i) {
        press(w);
        EXPECT_EQ(shown(w), expected[i]) << "press " << i + 1;
    }
}

TEST(ShiftController, CycleSurvivesASceneReloadButNotAFreshStart) {
    PlayWorld w(sixVehicles());
    w.step();
    press(w);
    press(w);  // showed V1; the next press shows V2
    std::string err;
    ASSERT_TRUE(w.engine.switchSceneNow(PlayWorld::kPlayIndex, err));
    w.step();
    // The builder creates all the vehicles active, so the string begins with V1 and goes on with
    // others; only the first two characters are compared.
    EXPECT_EQ(shown(w).substr(0, 2), "V1") << "the reloaded scene starts as saved";
    // The position in the cycle is not kept in the scene: had the reload reset it, this press
    // would show the sixth.
    press(w);
    EXPECT_EQ(shown(w), "V2C2+cam");

    // A new world starts again at the sixth vehicle, even though the first world still exists.
    PlayWorld fresh(sixVehicles());
    fresh.step();
    press(fresh);
    EXPECT_EQ(shown(fresh), "V6C6");
}

TEST(ShiftController, MissingVehicleLeavesEverythingAsItWas) {
    PlayWorld w([](rk::Scene& s) {
        sixVehicles()(s);
        // Only the reference is cleared. The object V4 stays in the scene, which shown() needs
        // because it looks up all six.
        s.findPath("/Shift")->getComponent<shift_controller>()->vehicle4 = nullptr;
    });
    w.step();
    const std::string before = shown(w);
    press(w);
    press(w);
    EXPECT_EQ(shown(w), before);
    // The two presses would have shown the sixth and the first vehicle, yet the missing fourth
    // stops both: all references are checked before anything is switched. The position stays at 5,
    // counted from 0, which is the sixth vehicle, and two refused presses give one log line.
    EXPECT_EQ(shift_controller::next(), 5);
    EXPECT_EQ(w.logsContaining("shift_controller on /Shift: vehicle4 is not set"), 1);
}

TEST(DragedEvent, HoldsTheDragFlagFromPressToRelease) {
    draged_event* d = nullptr;
    PlayWorld w([&](rk::Scene& s) { d = make(s, "Drag")->addComponent<draged_event>(); });
    d->enter();
    EXPECT_EQ(Shared_Data::drag_check, 1);
    // The flag holds over several frames with no repeated enter(), so only release() ends it.
    w.step(5);
    EXPECT_EQ(Shared_Data::drag_check, 1);
    d->release();
    EXPECT_EQ(Shared_Data::drag_check, 0);
}

TEST(Clickdisabler, ClosesThePanelAndLetsTimeRun) {
    clickdisabler* c = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        c = make(s, "Close")->addComponent<clickdisabler>();
        c->OBJ1 = make(s, "Panel");
    });
    w.step();
    // Time is stopped beforehand, so the 1 checked below must come from disable().
    w.engine.setTimeScale(0);
    c->disable();
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    EXPECT_FALSE(w.find("/Panel")->activeSelf());
}

TEST(CanvasDisabler, HidesItsObjectOnEveryActivation) {
    PlayWorld w([](rk::Scene& s) {
        auto* panel = make(s, "Panel");
        panel->addComponent<canvas_disabler>()->gmr = make(s, "Hint");
        make(s, "Bare")->addComponent<canvas_disabler>();  // gmr unset: nothing to hide
    });
    w.step();
    EXPECT_FALSE(w.find("/Hint")->activeSelf());
    w.find("/Hint")->setActive(true);
    // Hint was switched on by hand, and it takes a new activation of the panel to hide it again.
    w.find("/Panel")->setActive(false);
    w.find("/Panel")->setActive(true);
    EXPECT_FALSE(w.find("/Hint")->activeSelf());
}

namespace {

struct Switches {
    Disabler* d = nullptr;
    rk::Camera* cam = nullptr;
};

// Group A (A1..A4) starts on, group B (B1, B2) off; CamDis on, CamEn off.
std::function<void(rk::Scene&)> groups(Switches& sw, bool withObj1 = true) {
    // Keeps sw by reference, so the Switches object must outlive the world built from it.
    return [&sw, withObj1](rk::Scene& s) {
        sw.d = make(s, "Switch")->addComponent<Disabler>();
        sw.d->OBJ1 = make(s, "A1");
        sw.d->OBJ2 = make(s, "A2");
        sw.d->OBJ3 = make(s, "A3");
        sw.d->OBJ4 = make(s, "A4");
        sw.d->EOBJ1 = make(s, "B1", nullptr, "", false);
        sw.d->EOBJ2 = make(s, "B2", nullptr, "", false);
        sw.cam = make(s, "Cam")->addComponent<rk::Camera>();
        sw.d->cam = sw.cam;
        sw.d->camdis = make(s, "CamDis");
        sw.d->camen = make(s, "CamEn", nullptr, "", false);
        // Comes last because the lines above set the reference. The object A1 is still created and
        // merely goes unused by the switch.
        if (!withObj1) sw.d->OBJ1 = nullptr;
    };
}

// "A" when group A is on, "B" when group B is on, "d"/"e" for camdis/camen.
std::string state(PlayWorld& w) {
    std::string out;
    // A letter is added only when every name in its group is on, so a half-switched group reads as
    // off. Group A is judged by A2 to A4, which gives the same reading when OBJ1 is unset.
    auto all = [&](std::initializer_list<const char*> names) {
        bool on = true;
        for (auto* n : names) on &= w.find(std::string("/") + n)->activeSelf();
        return on;
    };
    if (all({"A2", "A3", "A4"})) out += "A";
    if (all({"B1", "B2"})) out += "B";
    if (all({"CamDis"})) out += "d";
    if (all({"CamEn"})) out += "e";
    return out;
}

}  // namespace

TEST(Disabler, EachOperationSwitchesItsWay) {
    using Op = void (Disabler::*)();
    // The rows start from "Ad" with way() at 1. disable_them shows A at 1 and B at 0 and flips the
    // value, so its first press changes nothing visible. disable_them_other also flips it but
    // shows B with the wide view at 1. disable_them_other1 leaves it at 1, so each press gives the
    // same result.
    struct Case {
        const char* name;
        Op op;
        std::vector<std::string> states;  // after each of three presses
        std::vector<float> fov;
        std::vector<int> way;
    } cases[] = {
        {"disable_them", &Disabler::disable_them, {"Ad", "Bd", "Ad"}, {60, 60, 60}, {0, 1, 0}},
        {"disable_them_other1", &Disabler::disable_them_other1, {"Bd", "Bd", "Bd"}, {93, 93, 93}, {1, 1, 1}},
        {"disable_them_other", &Disabler::disable_them_other, {"Be", "Ad", "Be"}, {93, 60, 93}, {0, 1, 0}},
    };
    for (auto& c : cases) {
        Switches sw;
        // A new scene for each operation, so the presses of one do not shift the starting point of
        // the next.
        PlayWorld w(groups(sw));
        w.step();
        for (int i = 0; i < 3; ++i) {
            (sw.d->*c.op)();
            EXPECT_EQ(state(w), c.states[size_t(i)]) << c.name << " press " << i + 1;
            EXPECT_EQ(sw.cam->fieldOfView, c.fov[size_t(i)]) << c.name << " press " << i + 1;
            EXPECT_EQ(sw.d->way(), c.way[size_t(i)]) << c.name << " press " << i + 1;
        }
    }
}

TEST(Disabler, GroupBNeverChangesWithoutObj1) {
    Switches sw;
    PlayWorld w(groups(sw, false));
    w.step();
    sw.d->disable_them();        // e 1: A on
    // After this press neither group is on: A has gone off, but B is switched on only when OBJ1 is
    // set.
    sw.d->disable_them();        // e 0: A off
    EXPECT_FALSE(w.find("/A2")->activeSelf()) << "group A still follows";
    sw.d->disable_them_other();  // e 1: A off
    sw.d->disable_them_other1(); // e 0: A on
    EXPECT_TRUE(w.find("/A2")->activeSelf());
    EXPECT_FALSE(w.find("/B1")->activeSelf());
    EXPECT_FALSE(w.find("/B2")->activeSelf());
}

TEST(Disabler, WithoutCameraTheFieldOfViewPressesDoNothing) {
    Switches sw;
    PlayWorld w(groups(sw));
    sw.d->cam = nullptr;
    w.step();
    sw.d->disable_them_other();
    sw.d->disable_them_other1();
    EXPECT_EQ(state(w), "Ad");
    // Both presses stop before switching anything, so way() keeps its starting value, and the
    // missing camera is logged once for the two.
    EXPECT_EQ(sw.d->way(), 1);
    EXPECT_EQ(w.logsContaining("Disabler on /Switch: cam is not set"), 1);
    sw.d->disable_them();  // needs no camera
    EXPECT_EQ(state(w), "Ad");
    // The visible state is "Ad" before and after, so the change from 1 to 0 is what proves that
    // the press took effect.
    EXPECT_EQ(sw.d->way(), 0);
}

TEST(Audiodis, StopsEveryActiveSoundAndRestartsItsOwn) {
    rk::AudioSource *engineSound = nullptr, *hidden = nullptr, *own = nullptr;
    PlayWorld w([&](rk::Scene& s) {
        engineSound = make(s, "Truck")->addComponent<rk::AudioSource>();
        hidden = make(s, "Parked", nullptr, "", false)->addComponent<rk::AudioSource>();
        auto* panel = make(s, "Panel", nullptr, "", false);
        // The panel's own source sits on the same object as audiodis, so both become active
        // together when the panel is shown.
        own = panel->addComponent<rk::AudioSource>();
        panel->addComponent<audiodis>();
    });
    w.step();
    engineSound->play();
    w.find("/Panel")->setActive(true);
    auto kinds = [](const rk::AudioSource* a) {
        std::vector<rk::AudioCall::Kind> k;
        for (auto& c : a->calls()) k.push_back(c.kind);
        return k;
    };
    using K = rk::AudioCall::Kind;
    EXPECT_EQ(kinds(engineSound), (std::vector<K>{K::Play, K::Stop}));
    EXPECT_TRUE(kinds(hidden).empty());
    // The order matters: the sweep over the active sources includes the panel's own, so its sound
    // has to be started afterwards or it would be silenced at once. The source on the inactive
    // object gets no call at all.
    EXPECT_EQ(kinds(own), (std::vector<K>{K::Stop, K::Play}));
}
