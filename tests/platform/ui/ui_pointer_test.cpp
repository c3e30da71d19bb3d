// Pointer events per finger: downs, ups to the pressed element, clicks only
// over it, immediate ups for elements switched off while held, pointer-over-
// UI, harness presses and the UI selection.
#include "platform/ui/ui_fixture.h"

using namespace uitest;
using rk::Vec2;
using Calls = std::vector<std::string>;

namespace {

// Runs a function in every frame pass (to read input as components do).
class Reader : public rk::Component {
public:
    // Empty until a test sets it, so the scene can hold a reader that does nothing.
    std::function<void()> fn;
    void onFrame() override {
        if (fn) fn();
    }
};

// The middle of the pedal: it spans 1160 to 1260 across and 20 to 170 up. These points are pixels
// at 1280x720 and must move along with the elements that SetUp builds.
const Vec2 kPedal{1210, 95};      // bottom right
const Vec2 kSteer{70, 70};        // bottom left
const Vec2 kDrag{640, 600};       // upper middle
const Vec2 kPlay{640, 360};       // centre
const Vec2 kEmpty{400, 400};     // where the inactive popup would be

class UiPointer : public UiFixture {
public:
    // Public because the case loops call it again for a fresh scene, with a new probe whose call
    // list is empty. The engine and UI system stay the same across such reloads.
    void SetUp() override {
        load([](rk::Scene& s) {
            auto* car = s.createObject("Car");
            car->addComponent<Probe>();
            s.createObject("Reader")->addComponent<Reader>();
            auto* c = canvas(s, "Canvas");
            auto* pedal = element(s, c, "Pedal", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 150});
            auto* pe = pedal->addComponent<rk::PointerEvents>();
            pe->onDown = list({call(car, "CarAccelForward", 1)});
            // The release sends 0 through a different operation than the press, so the probe's
            // list tells the two apart.
            pe->onUp = list({call(car, "CarAccelForwardstop", 0)});
            auto* steer = element(s, c, "SteerLeft", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 100});
            auto* se = steer->addComponent<rk::PointerEvents>();
            se->onDown = list({call(car, "steer", -1)});
            se->onUp = list({call(car, "steer", 0)});
            auto* drag = box(s, c, "Drag", {0, 240}, 100);
            auto* de = drag->addComponent<rk::PointerEvents>();
            de->onDown = list({call(car, "value", 1)});
            de->onUp = list({call(car, "value", 0)});
            // This element has down, up and click actions together, so one list of calls shows
            // which of the three ran and in what order.
            de->onClick = list({call(car, "clicked")});
            auto* play = box(s, c, "Play", {0, 0}, 100);
            play->addComponent<rk::Button>()->onClick = list({call(car, "clicked")});
            // Covers the middle of the button with an image but has no control of its own, so a
            // press at kPlay lands here and has to be passed up to the button.
            box(s, play, "Icon", {0, 0}, 40);
            auto* popup = box(s, c, "Popup", {-240, 40}, 100);
            // Off at the start, which leaves kEmpty free; once active, its image lies under that
            // point.
            popup->setActive(false);
            box(s, c, "Backdrop", {-240, -200}, 100);  // an image without a control
        });
    }
    Probe* car() { return probe("/Car"); }
};

TEST_F(UiPointer, PedalAndSteeringHeldTogether) {
    e.input.touchBegin(0, kPedal);
    e.input.touchBegin(1, kSteer);
    // A frame of 0.02 seconds runs one physics step here, which is why two frames leave two
    // entries in accelInSteps.
    frame(0.02);
    EXPECT_EQ(car()->calls, (Calls{"accel 1", "steer -1"}));
    frame(0.02);
    // Dispatched after the physics steps: the pedal reaches physics next frame.
    EXPECT_EQ(car()->accelInSteps, (std::vector<float>{0, 1}));
    // Lifting one finger must release its own element alone: the steering's up may not appear
    // until finger 1 ends.
    e.input.touchEnd(0, kPedal);
    frame(0.02);
    EXPECT_EQ(car()->calls, (Calls{"accel 1", "steer -1", "accelstop 0"}));
    e.input.touchEnd(1, kSteer);
    frame(0.02);
    EXPECT_EQ(car()->calls, (Calls{"accel 1", "steer -1", "accelstop 0", "steer 0"}));
}

TEST_F(UiPointer, UpGoesToThePressedElementAndClicksOnlyOverIt) {
    // Each case presses the drag element, follows the moves one frame apart, then ends or cancels
    // at `end`. The up is expected in all of them; the click depends on where and how the finger
    // leaves. Moved back to 660 across, it is within 590 to 690 again and clicks. Over the pedal,
    // neither "accel" nor "accelstop" may appear, since that element was never pressed.
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 end;
        bool cancel;
        Calls want;
    } cases[] = {
        {"released over it", {}, kDrag, false, {"value 1", "value 0", "click"}},
        {"moved off and released", {kEmpty}, kEmpty, false, {"value 1", "value 0"}},
        {"moved off and back", {kEmpty, kDrag + Vec2{20, 0}}, kDrag + Vec2{20, 0}, false, {"value 1", "value 0", "click"}},
        {"released over the pedal", {kPedal}, kPedal, false, {"value 1", "value 0"}},
        {"cancelled over it", {}, kDrag, true, {"value 1", "value 0"}},
    };
    for (auto& c : cases) {
        SetUp();
        e.input.touchBegin(3, kDrag);
        frame();
        for (Vec2 m : c.moves) {
            e.input.touchMove(3, m);
            frame();
        }
        // A cancel still has to deliver the up, or the control would stay held, but it is no click
        // even over the element.
        if (c.cancel) e.input.touchCancel(3, c.end);
        else e.input.touchEnd(3, c.end);
        frame();
        // A further frame would bring out an event sent late or twice.
        frame();
        EXPECT_EQ(car()->calls, c.want) << c.what;
    }
}

TEST_F(UiPointer, FingerThatBeganElsewhereNeverClicks) {
    // The press lands on nothing, so this finger holds no element, and sliding onto the button
    // does not give it one.
    e.input.touchBegin(0, kEmpty);
    frame();
    e.input.touchMove(0, kPlay);
    frame();
    e.input.touchEnd(0, kPlay);
    frame();
    EXPECT_TRUE(car()->calls.empty());
    // Over the icon, the press goes to the button that holds it.
    e.input.touchBegin(1, kPlay);
    frame();
    e.input.touchEnd(1, kPlay);
    frame();
    EXPECT_EQ(car()->calls, (Calls{"click"}));
}

TEST_F(UiPointer, SwitchedOffWhilePressedGetsItsUpAtOnce) {
    struct Case {
        const char* what;
        // `off` breaks the held press in one way and `on` undoes it before the finger lifts, so a
        // press that was merely hidden would show up again as a second up.
        std::function<void(UiPointer&)> off, on;
    } cases[] = {
        {"object deactivated", [](UiPointer& t) { t.find("/Canvas/Pedal")->setActive(false); },
         [](UiPointer& t) { t.find("/Canvas/Pedal")->setActive(true); }},
        {"canvas deactivated", [](UiPointer& t) { t.find("/Canvas")->setActive(false); },
         [](UiPointer& t) { t.find("/Canvas")->setActive(true); }},
        {"control disabled",
         [](UiPointer& t) { t.find("/Canvas/Pedal")->getComponent<rk::PointerEvents>()->setEnabled(false); },
         [](UiPointer& t) { t.find("/Canvas/Pedal")->getComponent<rk::PointerEvents>()->setEnabled(true); }},
        {"image disabled",
         [](UiPointer& t) { t.find("/Canvas/Pedal")->getComponent<rk::UiImage>()->setEnabled(false); },
         [](UiPointer& t) { t.find("/Canvas/Pedal")->getComponent<rk::UiImage>()->setEnabled(true); }},
    };
    for (auto& c : cases) {
        SetUp();
        e.input.touchBegin(0, kPedal);
        frame();
        ASSERT_EQ(car()->calls, (Calls{"accel 1"})) << c.what;
        // No frame runs between this call and the checks: the up action has to run inside the call
        // itself. Waiting for the next dispatch would leave the car accelerating until then.
        c.off(*this);
        EXPECT_EQ(car()->calls, (Calls{"accel 1", "accelstop 0"})) << c.what << ": inside the call";
        EXPECT_FALSE(ui->isPressed(find("/Canvas/Pedal"))) << c.what;
        c.on(*this);
        // The pedal is active again and the finger still lies on it, yet the press has already
        // ended, so this release has nothing to deliver.
        e.input.touchEnd(0, kPedal);
        frame();
        frame();
        EXPECT_EQ(car()->calls, (Calls{"accel 1", "accelstop 0"})) << c.what << ": no second up";
    }
}

TEST_F(UiPointer, SwitchedOffBeforeItsDownRanGetsNeither) {
    e.input.touchBegin(0, kPedal);
    // Off during this frame's physics step, after sampling, before dispatch.
    struct Off : rk::Component {
        rk::GameObject* target = nullptr;
        void onPhysicsStep() override {
            if (target) target->setActive(false);
            // Cleared after the first step, so the pedal stays on once the test switches it back
            // on.
            target = nullptr;
        }
    };
    find("/Car")->addComponent<Off>()->target = find("/Canvas/Pedal");
    // The frame must be long enough to run a physics step, because that is where the pedal goes
    // off.
    frame(0.02);
    // On again before the release: a down that never ran must not be followed by an up.
    find("/Canvas/Pedal")->setActive(true);
    e.input.touchEnd(0, kPedal);
    frame(0.02);
    EXPECT_TRUE(car()->calls.empty());
}

TEST_F(UiPointer, PointerOverUiPerFingerFromTheFrameItBegins) {
    std::vector<std::string> seen;
    // Writes one string a frame: T or F for fingers 0, 1 and 7, then b or - for each touch by
    // where it began. "TFFb-" reads as finger 0 over the UI, finger 1 not, finger 7 unknown and so
    // not, the first touch begun over the UI and the second outside.
    find("/Reader")->getComponent<Reader>()->fn = [&] {
        auto& in = e.input;
        std::string s;
        for (int id : {0, 1, 7}) s += in.pointerOverUi(id) ? "T" : "F";
        for (auto& t : in.touches()) s += t.beganOverUi ? "b" : "-";
        seen.push_back(s);
    };
    e.input.touchBegin(0, kPedal);
    e.input.touchBegin(1, kEmpty);
    frame();
    // pointerOverUi follows the finger, so its letter turns to T, while beganOverUi keeps the
    // answer from the start and stays "-".
    e.input.touchMove(1, kSteer);  // now lies over a control, though it began outside
    frame();
    e.input.touchMove(1, kEmpty);  // back where the popup is, still inactive
    frame();
    // The finger does not move; the panel appearing under it is enough to change the answer.
    find("/Canvas/Popup")->setActive(true);
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"TFFb-", "TTFb-", "TFFb-", "TTFb-"}));
}

TEST_F(UiPointer, PanelShownInAFramePassIsOverUiInThatPass) {
    bool over = false;
    find("/Reader")->getComponent<Reader>()->fn = [&] {
        // The question comes right after the activation in the same pass, so an answer kept from
        // the start of the frame would be false.
        find("/Canvas/Popup")->setActive(true);
        over = e.input.pointerOverUi(0);
    };
    e.input.touchBegin(0, kEmpty);
    frame();
    EXPECT_TRUE(over);
}

TEST_F(UiPointer, HarnessPressesGoThroughTheDispatch) {
    EXPECT_TRUE(ui->press(find("/Canvas/Play")));
    EXPECT_TRUE(car()->calls.empty()) << "runs at the next dispatch";
    frame();
    EXPECT_EQ(car()->calls, (Calls{"click"}));
    // A press on a part of the button reaches the button.
    EXPECT_TRUE(ui->press(find("/Canvas/Play/Icon")));
    // Queued behind the press before any frame has run, so the order of the calls below also shows
    // that requests keep their order.
    EXPECT_TRUE(ui->down(find("/Canvas/Pedal")));
    frame();
    frame();
    EXPECT_EQ(car()->accel, 1.0f);
    EXPECT_TRUE(ui->up(find("/Canvas/Pedal")));
    // Runs the queued up without a frame.
    ui->dispatchPending();
    EXPECT_EQ(car()->calls, (Calls{"click", "click", "accel 1", "accelstop 0"}));

    using K = rk::UiDispatch::Kind;
    // Dispatches are recorded even where no action is attached: the pedal has no click list, so
    // its click is here but not among the probe's calls. The press on the icon is listed under the
    // button's path.
    std::vector<std::pair<K, std::string>> got;
    for (auto& d : ui->dispatches()) got.push_back({d.kind, d.element});
    EXPECT_EQ(got, (std::vector<std::pair<K, std::string>>{{K::Down, "/Canvas/Play"},
                                                          {K::Up, "/Canvas/Play"},
                                                          {K::Click, "/Canvas/Play"},
                                                          {K::Down, "/Canvas/Play"},
                                                          {K::Up, "/Canvas/Play"},
                                                          {K::Click, "/Canvas/Play"},
                                                          {K::Down, "/Canvas/Pedal"},
                                                          {K::Up, "/Canvas/Pedal"},
                                                          {K::Click, "/Canvas/Pedal"}}));
}

TEST_F(UiPointer, HarnessRefusesElementsThatAreNotActiveAndEnabled) {
    struct Case {
        const char* what;
        const char* path;
        // Null where the scene as built already has the element in the refused state.
        std::function<void(UiPointer&)> change;
    } cases[] = {
        {"inactive", "/Canvas/Popup", nullptr},
        {"no control", "/Canvas/Backdrop", nullptr},
        {"button disabled", "/Canvas/Play",
         [](UiPointer& t) { t.find("/Canvas/Play")->getComponent<rk::Button>()->setEnabled(false); }},
        {"button not interactable", "/Canvas/Play",
         [](UiPointer& t) { t.find("/Canvas/Play")->getComponent<rk::Button>()->interactable = false; }},
        {"canvas off", "/Canvas/Pedal", [](UiPointer& t) { t.find("/Canvas")->setActive(false); }},
    };
    for (auto& c : cases) {
        SetUp();
        if (c.change) c.change(*this);
        EXPECT_FALSE(ui->press(find(c.path))) << c.what;
        EXPECT_FALSE(ui->down(find(c.path))) << c.what;
        EXPECT_FALSE(ui->up(find(c.path))) << c.what;
        // A refused request must leave nothing in the queue, which shows only once a frame has
        // dispatched.
        frame();
        EXPECT_TRUE(car()->calls.empty()) << c.what;
    }
    EXPECT_FALSE(ui->press(nullptr));
}

TEST_F(UiPointer, SelectionIsTheLastPressedElement) {
    auto* play = find("/Canvas/Play");
    // The selection is read without naming an engine, so this also checks that none is left from
    // an earlier test.
    EXPECT_EQ(rk::uiSelection(), nullptr);
    e.input.touchBegin(0, kPlay);
    frame();
    EXPECT_EQ(rk::uiSelection(), play);
    EXPECT_TRUE(play->getComponent<rk::Button>()->highlighted());
    // A harness press moves the selection too, once its dispatch has run.
    ui->press(find("/Canvas/Drag"));
    frame();
    EXPECT_EQ(rk::uiSelection(), find("/Canvas/Drag"));
    EXPECT_FALSE(play->getComponent<rk::Button>()->highlighted());
    // Takes effect at once, with no frame needed.
    rk::clearUiSelection();
    EXPECT_EQ(rk::uiSelection(), nullptr);
}

TEST_F(UiPointer, HeldControlsAreDroppedWithTheirScene) {
    // The journal is static and shared by the probes of all tests, so it is emptied first. It is
    // used here because car() reaches only the current scene's probe and would miss an up sent to
    // the old one.
    Probe::journal().clear();
    e.input.touchBegin(0, kPedal);
    frame();
    SetUp();  // a new scene while the finger is down
    // The end arrives in the new scene, where this finger has pressed nothing.
    e.input.touchEnd(0, kPedal);
    frame();
    e.input.touchBegin(1, kPedal);
    frame();
    // Quits while the second press is still held; the frame after it must not turn that into an
    // up.
    e.quit();
    frame();
    EXPECT_EQ(Probe::journal(), (Calls{"accel 1", "accel 1"})) << "no up actions into a scene that is going";
}

TEST_F(UiPointer, DesktopMouseWorksTheUiAsOnePointer) {
    ui->pointerDown(kPlay);
    ui->pointerUp(kPlay);  // a click inside one frame
    // The down and the up are spread over two frames, so the button is seen pressed before the
    // click comes with the second one.
    frame();
    EXPECT_TRUE(car()->calls.empty()) << "the down shows first";
    frame();
    EXPECT_EQ(car()->calls, (Calls{"click"}));
    ui->pointerDown(kPedal);
    frame();
    ui->pointerMove(kEmpty);
    frame();
    // The up goes to the pedal although the pointer has left it, as with a finger.
    ui->pointerUp(kEmpty);
    frame();
    EXPECT_EQ(car()->calls, (Calls{"click", "accel 1", "accelstop 0"}));
    EXPECT_EQ(ui->dispatches().back().finger, rk::UiSystem::kMouseFinger);
}

}  // namespace

namespace {

TEST(UiSystemInstall, TheEngineOwnsOneUiSystem) {
    // A bare engine, since UiFixture adds a UI system of its own.
    rk::Engine e;
    EXPECT_EQ(rk::UiSystem::of(e), nullptr);
    rk::UiSystem& ui = rk::UiSystem::install(e);
    // A second install returns the system already there and adds no other.
    EXPECT_EQ(&rk::UiSystem::install(e), &ui);
    EXPECT_EQ(rk::UiSystem::of(e), &ui);
    EXPECT_EQ(e.system<rk::UiSystem>(), &ui);
    // Installing also sets the hook through which input asks whether a point lies over the UI.
    EXPECT_TRUE(bool(e.input.uiHitTest));
}

}  // namespace
