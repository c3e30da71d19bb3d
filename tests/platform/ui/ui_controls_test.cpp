// The ready-made controls: steering wheel turning and spring-back, joystick
// stick axes, slider drags.
#include <cmath>

#include "platform/ui/ui_fixture.h"

using namespace uitest;
using rk::Vec2;

namespace {

// Keeps one reading per physics step, which shows whether the stick's axis was updated before
// physics ran in the same frame.
class Stepper : public rk::Component {
public:
    std::vector<float> horizontal;  // "Horizontal" as each physics step read it
    void onPhysicsStep() override { horizontal.push_back(engine().input.joystick("Horizontal")); }
};

class UiControls : public UiFixture {
public:
    void SetUp() override { build({1280, 720}); }
    // Tests may call this again for another screen size. Objects belong to the scene just loaded,
    // so look them up again afterwards.
    void build(Vec2 screen) {
        e.input.screenSize = screen;
        load([](rk::Scene& s) {
            auto* car = s.createObject("Car");
            car->addComponent<Probe>();
            car->addComponent<Stepper>();
            auto* c = canvas(s, "Canvas");
            // Wheel at the screen centre.
            auto* wheel = box(s, c, "Wheel", {0, 0}, 200)->addComponent<rk::SteeringWheel>();
            wheel->onValue = list({call(car, "steer")});
            // Stick centred at (200, 200) at the reference size.
            auto* stick = box(s, c, "Stick", {-440, -160}, 160)->addComponent<rk::JoystickStick>();
            stick->horizontalAxis = "Horizontal";
            stick->verticalAxis = "Vertical";
            // Slider across (1040..1240, 590..610).
            auto* sl = element(s, c, "Slider", {1, 1}, {1, 1}, {1, 1}, {-40, -110}, {200, 20})
                           ->addComponent<rk::Slider>();
            // The track is 200 wide for a range of 10, so one unit takes 20 reference pixels, and
            // wholeNumbers rounds to the nearest unit.
            sl->maxValue = 10;
            sl->wholeNumbers = true;
            sl->onValueChanged = list({call(car, "value")});
        });
    }
    Probe* car() { return probe("/Car"); }
    rk::SteeringWheel* wheel() { return find("/Canvas/Wheel")->getComponent<rk::SteeringWheel>(); }
};

// Picks the "steer " calls out of the probe's record in the order they came; "steer 0.2" gives
// 0.2. Calls from other controls are skipped.
std::vector<float> steerValues(const Probe* p) {
    std::vector<float> out;
    for (auto& c : p->calls)
        if (c.rfind("steer ", 0) == 0) out.push_back(std::stof(c.substr(6)));
    return out;
}

TEST_F(UiControls, WheelTurnsWithTheFingerAndSpringsBack) {
    const Vec2 centre{640, 360};
    e.input.touchBegin(0, centre + Vec2{100, 0});
    frame();
    EXPECT_TRUE(car()->calls.empty()) << "no change, nothing sent";
    e.input.touchMove(0, centre + Vec2{0, -100});  // a quarter turn clockwise
    frame();
    // Full lock is 450 degrees, so 90 gives 90 / 450 = 0.2. Rotation about z grows
    // counter-clockwise, so the clockwise quarter reads as 270.
    EXPECT_FLOAT_EQ(wheel()->angle(), 90);
    EXPECT_EQ(steerValues(car()), (std::vector<float>{0.2f}));
    EXPECT_NEAR(find("/Canvas/Wheel")->localEulerAngles().z, 270, 1e-3);
    e.input.touchMove(0, centre + Vec2{-100, 0});
    frame();
    // The wheel follows the direction from its centre and not the distance, so the total stays at
    // 180 degrees and 180 / 450 = 0.4.
    e.input.touchMove(0, centre + Vec2{-99, 0});  // along the same ray: no turn
    frame();
    EXPECT_NEAR(wheel()->value(), 0.4f, 2e-3f);
    car()->calls.clear();

    // Released: back at 400 degrees a second, 6.25 per 1/64 s frame, every
    // change sent, ending on exactly 0.
    const float from = wheel()->angle();
    e.input.touchEnd(0, centre + Vec2{-99, 0});
    // From 180 degrees, 28 steps of 6.25 leave 5, and the 29th stops at 0 instead of passing it.
    // The frames left over up to 40 must send nothing, or the count below would be too high.
    for (int i = 0; i < 40; ++i) frame();
    auto v = steerValues(car());
    ASSERT_EQ(int(v.size()), int(std::ceil(from / 6.25f)));
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i], v[i - 1]);
    EXPECT_EQ(v.back(), 0.0f);
    EXPECT_EQ(wheel()->angle(), 0.0f);
}

TEST_F(UiControls, WheelTurnsBothWaysAndStopsAtFullLock) {
    const Vec2 centre{640, 360};
    e.input.touchBegin(0, centre + Vec2{100, 0});
    frame();
    // Counter-clockwise round and round: more than the 450 degrees of lock.
    const int stepsOf45 = 14;
    for (int i = 1; i <= stepsOf45; ++i) {
        float a = 45.0f * float(i) * rk::kDeg2Rad;
        e.input.touchMove(0, centre + Vec2{100 * std::cos(a), 100 * std::sin(a)});
        frame();
    }
    // The stop is reached at the tenth step; the last four must add nothing.
    EXPECT_EQ(wheel()->value(), -1.0f);
    EXPECT_EQ(wheel()->angle(), -450.0f);
    // Turning back counts at once from the stop.
    float a = 45.0f * float(stepsOf45 - 1) * rk::kDeg2Rad;
    e.input.touchMove(0, centre + Vec2{100 * std::cos(a), 100 * std::sin(a)});
    frame();
    EXPECT_NEAR(wheel()->angle(), -405.0f, 1e-3f);
}

TEST_F(UiControls, DisabledWheelIgnoresTouchesAndRests) {
    const Vec2 centre{640, 360};
    e.input.touchBegin(0, centre + Vec2{100, 0});
    frame();
    e.input.touchMove(0, centre + Vec2{0, -100});
    frame();
    ASSERT_EQ(steerValues(car()), (std::vector<float>{0.2f}));
    wheel()->setEnabled(false);  // the pause button
    // Checked without a frame in between: setEnabled(false) itself sends the 0 and resets the
    // angle, with no slow spring-back.
    EXPECT_EQ(steerValues(car()), (std::vector<float>{0.2f, 0.0f})) << "straight at once";
    EXPECT_EQ(wheel()->angle(), 0.0f);
    EXPECT_NEAR(find("/Canvas/Wheel")->localEulerAngles().z, 0, 1e-3);
    // Tries the finger that was already holding the wheel, then a new one. Neither may add a steer
    // call.
    e.input.touchMove(0, centre + Vec2{-100, 0});
    frame();
    e.input.touchEnd(0, centre + Vec2{-100, 0});
    e.input.touchBegin(1, centre + Vec2{100, 0});
    frame();
    e.input.touchMove(1, centre + Vec2{0, 100});
    frame();
    EXPECT_EQ(steerValues(car()).size(), 2u);
    EXPECT_EQ(wheel()->angle(), 0.0f);
}

TEST_F(UiControls, StickAxesAreKnobOffsetOverRadius) {
    // The radius is 80, half the box, so 48 / 80 = 0.6 and 48.8 / 80 = 0.61. The offset (2, 2) is
    // about 0.035 of the radius and counts as rest. Beyond the ring the length is cut to 1 and the
    // direction kept, so a diagonal pull gives 0.7071 on both axes.
    struct Case {
        Vec2 offset;  // from the stick centre, in reference pixels
        float h, v;
    } cases[] = {
        {{48, 0}, 0.6f, 0},           // 0.6 of the radius: "Horizontal" 0.6, not above it
        {{48.8f, 0}, 0.61f, 0},
        {{0, -40}, 0, -0.5f},
        {{2, 2}, 0, 0},               // inside the dead zone: exactly 0
        {{200, 0}, 1, 0},             // the knob stays in its ring
        {{-200, -200}, -0.70710677f, -0.70710677f},
    };
    // The second screen is also wider in shape, which shows that the scale follows the height.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2400, 1080}}) {
        // 1080 / 720 = 1.5, so an offset of 48 reference pixels is 72 on that screen.
        const float s = screen.y / 720;
        for (auto& c : cases) {
            build(screen);
            // Asked from the stick and not computed, because its place changes with the screen.
            const Vec2 centre = find("/Canvas/Stick")->getComponent<rk::UiRect>()->screenCenter();
            e.input.touchBegin(0, centre);
            // A frame of 0.02 s runs one physics step here, so the two frames leave exactly two
            // readings in `seen`.
            frame(0.02);
            e.input.touchMove(0, centre + c.offset * s);
            frame(0.02);
            const std::string what = "offset " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y) +
                                     " at " + std::to_string(int(screen.x));
            EXPECT_FLOAT_EQ(e.input.joystick("Horizontal"), c.h) << what;
            EXPECT_FLOAT_EQ(e.input.joystick("Vertical"), c.v) << what;
            // This frame's physics step already read it.
            auto& seen = find("/Car")->getComponent<Stepper>()->horizontal;
            ASSERT_EQ(seen.size(), 2u) << what;
            EXPECT_EQ(seen[0], 0.0f) << what << ": at rest in the centre";
            EXPECT_FLOAT_EQ(seen[1], c.h) << what;
            // EXPECT_FLOAT_EQ lets tiny differences through, but at rest the axis must be exactly
            // 0.
            if (c.h == 0) EXPECT_EQ(e.input.joystick("Horizontal"), 0.0f) << what;
            // Lifts the finger so that the next build starts with none down.
            e.input.touchEnd(0, centre);
            frame();
        }
    }
    // The 0.6 case compares as the helicopter's "> 0.6" expects.
    build({1280, 720});
    // 48 right of the centre at (200, 200). The press alone moves the knob, without a drag.
    e.input.touchBegin(0, {248, 200});
    frame();
    EXPECT_FALSE(e.input.joystick("Horizontal") > 0.6f);
}

TEST_F(UiControls, StickReadsZeroInTheFrameTheFingerLiftsAndWhenSwitchedOff) {
    e.input.touchBegin(0, {248, 200});
    frame(0.02);
    e.input.touchMove(0, {1000, 200});  // dragged far off: still its finger
    frame(0.02);
    EXPECT_EQ(e.input.joystick("Horizontal"), 1.0f);
    e.input.touchEnd(0, {1000, 200});
    frame(0.02);
    EXPECT_EQ(e.input.joystick("Horizontal"), 0.0f);
    auto& seen = find("/Car")->getComponent<Stepper>()->horizontal;
    // One reading per frame: pressed at 48 / 80, dragged past the ring, lifted. The last 0 shows
    // that physics in the lifting frame no longer sees the old value.
    EXPECT_EQ(seen, (std::vector<float>{0.6f, 1.0f, 0.0f}));

    e.input.touchBegin(1, {200, 240});
    frame();
    ASSERT_EQ(e.input.joystick("Vertical"), 0.5f);
    // The axis has to drop at once, without a frame, or game code would go on reading 0.5 from a
    // hidden stick.
    find("/Canvas/Stick")->setActive(false);
    EXPECT_EQ(e.input.joystick("Vertical"), 0.0f);
    // Finger 1 is still down, but switching off let go of it; a held touch does not take the stick
    // up again.
    find("/Canvas/Stick")->setActive(true);
    frame();
    EXPECT_EQ(e.input.joystick("Vertical"), 0.0f) << "the finger no longer drives it";
}

TEST_F(UiControls, SliderDragSetsItsValue) {
    auto* slider = find("/Canvas/Slider")->getComponent<rk::Slider>();
    e.input.touchBegin(0, {1040 + 60, 600});  // 30 %
    frame();
    // y 650 is outside the track's 590 to 610, yet the drag goes on and x alone sets the value.
    e.input.touchMove(0, {1040 + 150, 650});  // 75 %, off to the side: 7.5 rounds to 8
    frame();
    e.input.touchMove(0, {1400, 600});  // beyond the end
    frame();
    e.input.touchMove(0, {1420, 600});  // still the end: no change, no call
    frame();
    e.input.touchEnd(0, {1420, 600});
    frame();
    EXPECT_EQ(car()->calls, (std::vector<std::string>{"value 3", "value 8", "value 10"}));
    EXPECT_EQ(slider->value, 10.0f);

    // The bindable operation goes through the same rule.
    rk::ActionArg a;
    // The kind tells which member of the argument counts, here `f`. 4.4 is rounded to 4 just as in
    // a drag.
    a.kind = rk::ActionArg::Kind::Float;
    a.f = 4.4f;
    EXPECT_TRUE(rk::invokeOperation(slider, "setValue", a));
    // Succeeds again but changes nothing, so no call is sent: three from the drag and one from
    // here make four.
    EXPECT_TRUE(rk::invokeOperation(slider, "setValue", a));
    EXPECT_EQ(slider->value, 4.0f);
    EXPECT_EQ(car()->calls.back(), "value 4");
    EXPECT_EQ(car()->calls.size(), 4u);
}

}  // namespace
