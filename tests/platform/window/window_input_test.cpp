// The window's input path without a window: SDL events into touches, keys
// and pointer axes; keyboard play on the on-screen controls; focus and
// minimise notices.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/game_controls.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_system.h"
#include "platform/window/control_bindings.h"
#include "platform/window/focus_notices.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window_scenes.h"
#include "support/frames.h"

namespace {

using namespace rk;

// Records what the driving controls and the app notices reach.
class DriveProbe : public Component {
public:
    std::vector<std::string> log;
    float throttle = 0, steering = 0;
    bool handbrake = false;
    int viewSwitches = 0;
    void CamSwitchBtn() { ++viewSwitches; }
    void CarAccelForward(float v) { throttle = v, log.push_back("accel"); }
    void CarAccelForwardstop(float v) { throttle = v, log.push_back("accelstop"); }
    void CarAccelBack(float v) { throttle = v, log.push_back("back"); }
    void CarSteer(float v) { steering = v; }
    void CarHandBrake(bool b) { handbrake = b, log.push_back(b ? "brake on" : "brake off"); }
    void onFocus(bool f) override { log.push_back(std::string("focus ") + boolText(f)); }
    void onPause(bool p) override { log.push_back(std::string("pause ") + boolText(p)); }
};

}  // namespace

RK_COMPONENT_AS(DriveProbe, WindowDriveProbe, "WindowDriveProbe") {
    t.op("CarAccelForward", &DriveProbe::CarAccelForward);
    t.op("CarAccelForwardstop", &DriveProbe::CarAccelForwardstop);
    t.op("CarAccelBack", &DriveProbe::CarAccelBack);
    t.op("CarSteer", &DriveProbe::CarSteer);
    t.op("CarHandBrake", &DriveProbe::CarHandBrake);
    t.op("CamSwitchBtn", &DriveProbe::CamSwitchBtn);
}

namespace {

ActionCall callOf(GameObject* target, const char* op, ActionArg arg) {
    ActionCall c;
    c.target = target;
    c.operation = op;
    c.arg = arg;
    return c;
}
// kind says which field of the argument counts, so it has to be set along with the value; b() does
// the same for booleans.
ActionArg f(float v) {
    ActionArg a;
    a.kind = ActionArg::Kind::Float;
    a.f = v;
    return a;
}
ActionArg b(bool v) {
    ActionArg a;
    a.kind = ActionArg::Kind::Bool;
    a.b = v;
    return a;
}

class WindowInput : public ::testing::Test {
protected:
    Engine e;
    DriveProbe* probe = nullptr;
    std::unique_ptr<ControlBindings> bindings;

    void load(bool withWheel = true, ControlBindingTable table = rk::app::gameControlBindings()) {
        UiSystem::install(e);
        e.buildList = {{"Drive", [this, withWheel](Engine& en, std::string&) {
                            auto s = std::make_unique<Scene>(en, "Drive");
                            GameObject* truck = s->createObject("Truck");
                            probe = truck->addComponent<DriveProbe>();
                            GameObject* canvas = testscenes::addCanvas(*s);
                            auto pedal = [&](const char* name, Vec2 pos, std::vector<ActionCall> down,
                                             std::vector<ActionCall> up) {
                                GameObject* o = testscenes::uiElement(*s, canvas, name, {1, 0}, pos, {100, 160});
                                o->addComponent<UiImage>();
                                auto* pe = o->addComponent<PointerEvents>();
                                pe->onDown.calls = std::move(down);
                                pe->onUp.calls = std::move(up);
                                return o;
                            };
                            pedal("Accelerator", {-80, 100}, {callOf(truck, "CarAccelForward", f(1))},
                                  {callOf(truck, "CarAccelForwardstop", f(0))});
                            pedal("Reverse", {-220, 100}, {callOf(truck, "CarAccelBack", f(-1))},
                                  {callOf(truck, "CarAccelForwardstop", f(0))});
                            pedal("Handbrake", {-360, 100}, {callOf(truck, "CarHandBrake", b(true))},
                                  {callOf(truck, "CarHandBrake", b(false))});
                            if (withWheel) {
                                GameObject* w = testscenes::uiElement(*s, canvas, "Wheel", {0, 0}, {150, 150}, {200, 200});
                                w->addComponent<UiImage>();
                                auto* sw = w->addComponent<SteeringWheel>();
                                sw->onValue.calls = {callOf(truck, "CarSteer", ActionArg{})};
                            } else {
                                pedal("SteerLeft", {-900, 100}, {callOf(truck, "CarSteer", f(-1))},
                                      {callOf(truck, "CarSteer", f(0))});
                                pedal("SteerRight", {-760, 100}, {callOf(truck, "CarSteer", f(1))},
                                      {callOf(truck, "CarSteer", f(0))});
                            }
                            GameObject* view = testscenes::uiElement(*s, canvas, "View", {1, 1}, {-80, -60}, {110, 60});
                            view->addComponent<UiImage>();
                            view->addComponent<Button>()->onClick.calls = {callOf(truck, "CamSwitchBtn", ActionArg{})};
                            GameObject* st = testscenes::uiElement(*s, canvas, "Stick", {0.5f, 0}, {0, 120}, {160, 160});
                            st->addComponent<UiImage>();
                            auto* js = st->addComponent<JoystickStick>();
                            js->horizontalAxis = "H1";
                            js->verticalAxis = "V1";
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        bindings = std::make_unique<ControlBindings>(e, std::move(table));
        e.addSystem(bindings.get());
        frame();
    }
    void TearDown() override {
        if (bindings) e.removeSystem(bindings.get());
    }
    void frame(int n = 1) { rktest::runFrames(e, n); }
    SDL_Event key(Uint32 type, SDL_Keycode k, int repeat = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = k;
        ev.key.repeat = Uint8(repeat);
        return ev;
    }
};

TEST_F(WindowInput, HeldKeysWorkThePedalsLikeAHeldFinger) {
    load();
    EXPECT_EQ(bindings->boundElement("accelerate")->name(), "Accelerator");
    EXPECT_EQ(bindings->boundElement("handbrake")->name(), "Handbrake");
    e.input.keyDown("W");
    frame(3);
    EXPECT_EQ(probe->throttle, 1.0f);
    EXPECT_TRUE(UiSystem::of(e)->isPressed(bindings->boundElement("accelerate")));
    e.input.keyUp("W");
    frame(2);
    EXPECT_EQ(probe->throttle, 0.0f);
    e.input.keyDown("Down");
    e.input.keyDown("Space");
    frame(3);
    EXPECT_EQ(probe->throttle, -1.0f);
    EXPECT_TRUE(probe->handbrake);
    e.input.keyUp("Down");
    e.input.keyUp("Space");
    frame(2);
    EXPECT_FALSE(probe->handbrake);
    // Keys held for three frames still give a single entry each. Both accelerator and reverse
    // release through CarAccelForwardstop, hence the two "accelstop" entries.
    const std::vector<std::string> want = {"accel", "accelstop", "back", "brake on", "accelstop", "brake off"};
    EXPECT_EQ(probe->log, want) << "one down and one up per key press";
}

TEST_F(WindowInput, RollingFromReverseToGasInOneFrameKeepsTheGas) {
    load();
    e.input.keyDown("S");
    frame(3);
    ASSERT_EQ(probe->throttle, -1.0f);
    // The reverse pedal's release sends a zero throttle: it must arrive
    // before the gas pedal's down, not after it.
    e.input.keyUp("S");
    e.input.keyDown("W");
    frame(3);
    EXPECT_EQ(probe->throttle, 1.0f);
    EXPECT_EQ(probe->log.back(), "accel");
}

TEST_F(WindowInput, TheRegisteredTableDecidesWhichControlEachKeyHolds) {
    // A table of another game: its own operation names and keys. The
    // bindings know nothing beyond what the table says.
    ControlBindingTable t;
    t.held = {{"go", "CarAccelBack", BindingArg::Negative, false, {"X"}, PadControl::None, false},
              {"park", "CarHandBrake", BindingArg::Any, false, {"P"}, PadControl::None, false},
              {"never", "CarAccelBack", BindingArg::Positive, false, {"Q"}, PadControl::None, false}};
    load(true, t);
    EXPECT_EQ(bindings->boundElement("go")->name(), "Reverse");
    EXPECT_EQ(bindings->boundElement("park")->name(), "Handbrake");
    EXPECT_EQ(bindings->boundElement("never"), nullptr) << "the argument test is part of the match";
    EXPECT_EQ(bindings->boundElement("accelerate"), nullptr);
    e.input.keyDown("W");
    e.input.keyDown("D");
    frame(3);
    EXPECT_EQ(probe->throttle, 0.0f) << "W is not in this table";
    EXPECT_EQ(probe->steering, 0.0f) << "nor are steering keys";
    e.input.keyDown("X");
    frame(3);
    EXPECT_EQ(probe->throttle, -1.0f);
}

TEST_F(WindowInput, TheViewKeyClicksTheViewButtonOncePerPress) {
    load();
    EXPECT_EQ(bindings->boundElement("view")->name(), "View");
    e.input.keyDown("C");
    frame(3);
    EXPECT_EQ(probe->viewSwitches, 0) << "a button clicks on release, as under a finger";
    e.input.keyUp("C");
    frame(2);
    EXPECT_EQ(probe->viewSwitches, 1);
    e.input.keyDown("C");
    frame(1);
    e.input.keyUp("C");
    frame(2);
    EXPECT_EQ(probe->viewSwitches, 2);
}

TEST(InputKeys, ChangesBetweenTwoSamplesCountInTheOrderTheyCame) {
    // Each row: whether the key is down before the frame, the changes that
    // arrive before the next sample (true = down), then what that frame reads.
    struct Row {
        const char* what;
        bool downBefore;
        std::vector<bool> changes;
        bool pressed, held;
    };
    const Row rows[] = {
        {"a tap", false, {true, false}, true, false},
        {"a press", false, {true}, true, true},
        {"a release", true, {false}, false, false},
        {"let go and pressed again", true, {false, true}, true, true},
        {"tapped twice", false, {true, false, true, false}, true, false},
        {"tapped, then held", false, {true, false, true}, true, true},
    };
    for (const Row& r : rows) {
        Input in;
        if (r.downBefore) {
            in.keyDown("C");
            in.sample();
        }
        for (bool down : r.changes) down ? in.keyDown("C") : in.keyUp("C");
        in.sample();
        EXPECT_EQ(in.keyPressed("C"), r.pressed) << r.what;
        EXPECT_EQ(in.keyHeld("C"), r.held) << r.what;
        in.sample();
        EXPECT_FALSE(in.keyPressed("C")) << r.what << ": pressed only in its own frame";
        EXPECT_EQ(in.keyHeld("C"), r.held) << r.what;
    }
}

TEST_F(WindowInput, AKeyTappedBetweenTwoFramesStillClicksOnce) {
    // A quick tap often goes down and up before the next sample; the key is
    // then never held in any frame, only pressed.
    load();
    for (int i = 1; i <= 3; ++i) {
        e.input.keyDown("C");
        e.input.keyUp("C");
        frame(3);
        EXPECT_EQ(probe->viewSwitches, i);
    }
    e.input.keyDown("W");
    e.input.keyUp("W");
    frame(3);
    const std::vector<std::string> want = {"accel", "accelstop"};
    EXPECT_EQ(probe->log, want) << "a tapped pedal is pressed and let go once";
    EXPECT_EQ(probe->throttle, 0.0f);
}

TEST_F(WindowInput, PedalPanelSwitchedOffWhileHeldIsPressedAgainWhenBack) {
    load();
    e.input.keyDown("W");
    frame(3);
    GameObject* pedal = e.scene()->findPath("/Canvas/Accelerator");
    pedal->setActive(false);  // its up is delivered at once
    frame(2);
    EXPECT_EQ(probe->throttle, 0.0f);
    // A control that is switched off counts as unbound, although its object still exists.
    EXPECT_EQ(bindings->boundElement("accelerate"), nullptr);
    pedal->setActive(true);
    frame(3);
    EXPECT_EQ(probe->throttle, 1.0f) << "the key still held presses the pedal again";
}

TEST_F(WindowInput, SteeringKeysTurnTheWheelAndLetItSpringBack) {
    load();
    e.input.keyDown("D");
    frame(2);
    // Two frames are 1/32 s, early enough to catch the wheel still turning.
    const float early = probe->steering;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f) << "ramps, not a jump";
    frame(40);
    EXPECT_FLOAT_EQ(probe->steering, 1.0f);
    auto* wheel = e.scene()->findPath("/Canvas/Wheel")->getComponent<SteeringWheel>();
    EXPECT_FLOAT_EQ(wheel->value(), 1.0f);
    EXPECT_FLOAT_EQ(wheel->angle(), wheel->maxAngle);
    e.input.keyUp("D");
    // A little over three seconds. The comparisons below are exact, so the wheel must come to rest
    // at zero and not just approach it.
    frame(200);
    EXPECT_EQ(probe->steering, 0.0f);
    EXPECT_EQ(wheel->angle(), 0.0f);
}

TEST_F(WindowInput, SteeringButtonsAreHeldWhenThereIsNoWheel) {
    // Without a wheel in the scene, the same steering keys press the SteerLeft and SteerRight
    // buttons instead.
    load(false);
    e.input.keyDown("Left");
    frame(3);
    EXPECT_EQ(probe->steering, -1.0f);
    e.input.keyUp("Left");
    frame(2);
    EXPECT_EQ(probe->steering, 0.0f);
}

TEST_F(WindowInput, StickKeysFeedTheOnScreenSticksAxes) {
    load();
    e.input.keyDown("H");
    e.input.keyDown("T");
    frame(2);
    EXPECT_EQ(e.input.joystick("H1"), 1.0f);
    EXPECT_EQ(e.input.joystick("V1"), 1.0f);
    auto* st = e.scene()->findPath("/Canvas/Stick")->getComponent<JoystickStick>();
    // The knob position is kept per stick, so the picture can show the stick moved by keys.
    EXPECT_EQ(bindings->stickKnobs().at(st).x, 1.0f);
    e.input.keyUp("H");
    e.input.keyUp("T");
    e.input.keyDown("J");  // the right hand's keys reach the same single stick
    frame(2);
    EXPECT_EQ(e.input.joystick("H1"), -1.0f);
    EXPECT_EQ(e.input.joystick("V1"), 0.0f);
    e.input.keyUp("J");
    frame(2);
    EXPECT_EQ(e.input.joystick("H1"), 0.0f);
}

TEST_F(WindowInput, ControllerTriggersAndStickDriveLikeTheKeys) {
    load();
    PadState pad;
    pad.rightTrigger = 0.9f;
    pad.leftX = 0.5f;
    bindings->setPad(pad);
    frame(3);
    // The trigger works the pedal as a press, so 0.9 gives the full 1.0 that the accelerator
    // sends, while the stick below keeps its proportion.
    EXPECT_EQ(probe->throttle, 1.0f);
    EXPECT_FLOAT_EQ(probe->steering, 0.5f) << "the stick steers in proportion";
    pad.leftX = 0.05f;  // inside the dead zone
    pad.rightTrigger = 0;
    bindings->setPad(pad);
    // 80 frames, or 1.25 s, give the wheel time to spring back from 0.5.
    frame(80);
    EXPECT_EQ(probe->throttle, 0.0f);
    EXPECT_EQ(probe->steering, 0.0f);
}

TEST_F(WindowInput, SceneSwitchWithKeysHeldForgetsTheOldControls) {
    load();
    e.input.keyDown("W");
    e.input.keyDown("D");
    frame(3);
    std::string err;
    // Builds scene 0 afresh, which frees the old controls and moves probe to the new truck. The
    // keys stay down throughout, so the bindings have to find the new pedal and press it.
    ASSERT_TRUE(e.switchSceneNow(0, err));
    frame(4);  // must not touch the freed pedal
    EXPECT_EQ(probe->throttle, 1.0f) << "the new scene's pedal is pressed";
}

TEST_F(WindowInput, MouseIsOneFingerInTouchMode) {
    load();
    SdlInput in(e, false);
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 100;
    ev.button.y = 50;
    in.handle(ev, 640, 360, 1280, 720);  // a HiDPI window: two pixels a point
    frame();
    ASSERT_EQ(e.input.touchCount(), 1);
    EXPECT_EQ(e.input.touch(0)->fingerId, 0);
    // Points are doubled to pixels and y is flipped to count from the bottom: x = 100 * 2 = 200, y
    // = 720 - 50 * 2 = 620.
    EXPECT_EQ(e.input.touch(0)->position, (Vec2{200, 620}));
    EXPECT_EQ(e.input.touch(0)->phase, TouchPhase::Began);

    SDL_Event fd{};
    fd.type = SDL_FINGERDOWN;
    fd.tfinger.touchId = 7;
    fd.tfinger.fingerId = 42;
    // Finger positions are fractions of the window, y from the top: 0.5 * 1280 = 640 and (1 -
    // 0.25) * 720 = 540.
    fd.tfinger.x = 0.5f;
    fd.tfinger.y = 0.25f;
    in.handle(fd, 640, 360, 1280, 720);
    SDL_Event mv{};
    mv.type = SDL_MOUSEMOTION;
    mv.motion.x = 110;
    mv.motion.y = 50;
    in.handle(mv, 640, 360, 1280, 720);
    frame();
    ASSERT_EQ(e.input.touchCount(), 2);
    EXPECT_EQ(e.input.touchById(0)->phase, TouchPhase::Moved);
    // Ten points to the right are 20 pixels.
    EXPECT_EQ(e.input.touchById(0)->deltaPosition, (Vec2{20, 0}));
    // The finger gets the lowest free id, 1, as the mouse holds 0; SDL's own number 42 is not
    // passed on.
    EXPECT_EQ(e.input.touchById(1)->position, (Vec2{640, 540}));

    ev.type = SDL_MOUSEBUTTONUP;
    in.handle(ev, 640, 360, 1280, 720);
    frame();
    EXPECT_EQ(e.input.touchById(0)->phase, TouchPhase::Ended);
    // An ended touch is reported for one frame and is gone in the next, which frees its id.
    frame();
    ASSERT_EQ(e.input.touchCount(), 1);
    // The freed id goes to the next finger.
    fd.tfinger.fingerId = 43;
    in.handle(fd, 640, 360, 1280, 720);
    frame();
    EXPECT_NE(e.input.touchById(0), nullptr);
    in.releaseAll();
    frame();
    for (auto& t : e.input.touches()) EXPECT_EQ(t.phase, TouchPhase::Cancelled);
    // Mouse events SDL makes up from touches are not a second finger.
    SDL_Event fake = ev;
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.which = SDL_TOUCH_MOUSEID;
    in.handle(fake, 640, 360, 1280, 720);
    // Two frames let the cancelled touches drop out, so a count of zero also shows that the
    // made-up click added nothing.
    frame(2);
    EXPECT_EQ(e.input.touchCount(), 0);
}

TEST_F(WindowInput, DesktopPointerModeKeepsTouchesEmptyAndDrivesTheAxes) {
    load();
    e.input.desktopPointer = true;
    SdlInput in(e, true);
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 1200;  // on the accelerator
    ev.button.y = 620;
    in.handle(ev, 1280, 720, 1280, 720);
    SDL_Event mv{};
    mv.type = SDL_MOUSEMOTION;
    // The pointer moves only 10 pixels each way and stays on the accelerator, so the press is not
    // lost.
    mv.motion.x = 1210;
    mv.motion.y = 610;
    mv.motion.xrel = 10;
    mv.motion.yrel = -10;
    in.handle(mv, 1280, 720, 1280, 720);
    SDL_Event wh{};
    wh.type = SDL_MOUSEWHEEL;
    wh.wheel.y = 2;
    in.handle(wh, 1280, 720, 1280, 720);
    frame(2);
    EXPECT_EQ(e.input.touchCount(), 0);
    EXPECT_EQ(probe->throttle, 1.0f) << "the mouse works the UI as a pointer";
    ev.type = SDL_MOUSEBUTTONUP;
    in.handle(ev, 1280, 720, 1280, 720);
    frame(2);
    EXPECT_EQ(probe->throttle, 0.0f);
    // The move is sent again just before a single frame, because the axes hold the motion of that
    // frame. Ten pixels give 1.0, and SDL's upward -10 turns into +1.
    in.handle(mv, 1280, 720, 1280, 720);
    frame();
    EXPECT_FLOAT_EQ(e.input.axis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(e.input.axis("Mouse Y"), 1.0f) << "up is positive";
}

TEST_F(WindowInput, KeysArriveByTheirSdlNames) {
    load();
    SdlInput in(e, false);
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_SPACE, "Space"}, {SDLK_LSHIFT, "Left Shift"}, {SDLK_PAGEUP, "PageUp"}, {SDLK_m, "M"},
        {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Back"},   {SDLK_LEFT, "Left"},
    };
    for (auto [k, name] : keys) {
        in.handle(key(SDL_KEYDOWN, k), 1280, 720, 1280, 720);
        frame();
        EXPECT_TRUE(e.input.keyHeld(name)) << name;
        // keyPressed is true only in the frame the key goes down, while keyHeld lasts until the
        // release.
        EXPECT_TRUE(e.input.keyPressed(name)) << name;
        // SDL marks auto-repeated key events with a non-zero repeat, here 1.
        in.handle(key(SDL_KEYDOWN, k, 1), 1280, 720, 1280, 720);  // auto-repeat
        frame();
        EXPECT_FALSE(e.input.keyPressed(name)) << name << " repeats are not presses";
        in.handle(key(SDL_KEYUP, k), 1280, 720, 1280, 720);
        frame();
        EXPECT_FALSE(e.input.keyHeld(name)) << name;
    }
    // Escape doubles as the back button, besides being a key of its own.
    in.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), 1280, 720, 1280, 720);
    frame();
    EXPECT_TRUE(e.input.backPressed());
}

TEST_F(WindowInput, FocusAndMinimiseNoticesComeInThePhonesOrder) {
    load();
    FocusNotices n;
    // Nothing has been noted yet, so delivering must not invent a starting state.
    n.deliver(e);
    EXPECT_TRUE(probe->log.empty()) << "no notice at start-up";
    n.focusLost();
    n.deliver(e);
    n.minimised();
    n.deliver(e);
    n.restored();
    n.focusGained();
    // Coming back delivers "pause False" before "focus True", the reverse of the order on leaving.
    n.deliver(e);
    n.focusLost();
    n.minimised();
    // Both notices were gathered before this one delivery, and both arrive, focus first.
    n.deliver(e);
    // Delivering again without a new event adds nothing, so the list below ends at six entries.
    n.deliver(e);
    const std::vector<std::string> want = {"focus False", "pause True", "pause False", "focus True",
                                           "focus False", "pause True"};
    EXPECT_EQ(probe->log, want);
}

}  // namespace
