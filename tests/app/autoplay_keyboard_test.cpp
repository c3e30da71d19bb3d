// The keyboard autopilot's hands: the plan's wishes arrive as keys of the
// game's bindings after a reaction time, no key changes faster than a
// thumb, a wish between keys becomes a press pattern, and a tap lands only
// on a button nothing covers.
#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay_keyboard.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window_scenes.h"

namespace {

using namespace rk;
namespace ap = rk::app::autoplay;

class HandsProbe : public Component {
public:
    float throttle = 0;
    int clicks = 0;
    void CarAccelForward(float v) { throttle = v; }
    void Clicked() { ++clicks; }
};

}  // namespace

RK_COMPONENT_AS(HandsProbe, KeyboardHandsProbe, "KeyboardHandsProbe") {
    t.op("CarAccelForward", &HandsProbe::CarAccelForward);
    t.op("Clicked", &HandsProbe::Clicked);
}

namespace {

ActionCall call(GameObject* target, const char* op, float v = 0, bool withArg = false) {
    ActionCall c;
    c.target = target;
    c.operation = op;
    if (withArg) {
        c.arg.kind = ActionArg::Kind::Float;
        c.arg.f = v;
    }
    return c;
}

// A gas pedal, a stick on H1/V1, a button and (optionally) a card over it.
class KeyboardHands : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    HandsProbe* probe = nullptr;
    std::ostringstream trace;
    std::unique_ptr<ap::KeyboardHands> hands;

    // A fresh engine each time, so table cases start alike.
    void load(bool covered = false) {
        hands.reset();
        engine = std::make_unique<Engine>();
        Engine& e = *engine;
        UiSystem::install(e);
        e.buildList = {{"Hands", [this, covered](Engine& en, std::string&) {
                            auto s = std::make_unique<Scene>(en, "Hands");
                            GameObject* truck = s->createObject("Truck");
                            probe = truck->addComponent<HandsProbe>();
                            GameObject* canvas = testscenes::addCanvas(*s);
                            GameObject* gas = testscenes::uiElement(*s, canvas, "Gas", {1, 0}, {-80, 100}, {100, 160});
                            gas->addComponent<UiImage>();
                            auto* pe = gas->addComponent<PointerEvents>();
                            pe->onDown.calls = {call(truck, "CarAccelForward", 1, true)};
                            pe->onUp.calls = {call(truck, "CarAccelForward", 0, true)};
                            GameObject* st = testscenes::uiElement(*s, canvas, "Stick", {0, 0}, {150, 150}, {160, 160});
                            st->addComponent<UiImage>();
                            auto* js = st->addComponent<JoystickStick>();
                            js->horizontalAxis = "H1";
                            js->verticalAxis = "V1";
                            GameObject* ok = testscenes::uiElement(*s, canvas, "OK", {0.5f, 0.5f}, {0, 0}, {200, 80});
                            ok->addComponent<UiImage>();
                            ok->addComponent<Button>()->onClick.calls = {call(truck, "Clicked")};
                            if (covered) {
                                GameObject* card = testscenes::uiElement(*s, canvas, "Card", {0.5f, 0.5f}, {0, 0}, {400, 300});
                                card->addComponent<UiImage>();
                            }
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        hands = std::make_unique<ap::KeyboardHands>(e, trace);
        frame();
    }
    // One autopilot frame: the game's frame, then the hands act on the wish.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->runFrame(engine->stepLength);
            hands->afterPlan();
        }
    }
    double time() const { return engine->timeSinceSceneLoad(); }
    Input& input() { return engine->input; }
};

TEST_F(KeyboardHands, AWishActsOnlyAfterTheReactionTime) {
    load();
    hands->wish().drive = 1;
    const double asked = time();
    while (probe->throttle == 0 && time() < asked + 2) frame();
    const double lag = time() - asked;
    EXPECT_GE(lag, ap::KeyboardHands::kReaction);
    EXPECT_LT(lag, ap::KeyboardHands::kReaction + 0.1) << "the key, then the pedal a frame or two later";
    EXPECT_TRUE(input().keyHeld("W"));

    hands->wish().drive = 0;
    const double letGo = time();
    while (probe->throttle != 0 && time() < letGo + 2) frame();
    EXPECT_GE(time() - letGo, ap::KeyboardHands::kReaction);
    EXPECT_FALSE(input().keyHeld("W"));
}

// A stick wish between 0 and 1 becomes the key held part of the time: the
// average matches the wish and no press or release comes sooner than the
// shortest hold after the last.
TEST_F(KeyboardHands, AWishBetweenKeysIsAPressPatternNoFasterThanAThumb) {
    for (float wished : {0.3f, 0.5f, -0.7f}) {
        SCOPED_TRACE(wished);
        load();
        hands->wish().sticks["H1"] = wished;
        frame(20);  // past the reaction time
        double sum = 0, lastChange = -1, shortest = 1e9;
        float last = input().joystick("H1");
        const int frames = 500;
        for (int i = 0; i < frames; ++i) {
            frame();
            const float v = input().joystick("H1");
            EXPECT_TRUE(v == 0.0f || v == 1.0f || v == -1.0f) << v;
            sum += v;
            if (v != last) {
                if (lastChange >= 0) shortest = std::min(shortest, time() - lastChange);
                lastChange = time();
                last = v;
            }
        }
        EXPECT_NEAR(sum / frames, wished, 0.08);
        EXPECT_GE(shortest, ap::KeyboardHands::kHold - 1e-6);
        EXPECT_NE(lastChange, -1) << "a pattern, not a held key";
    }
}

TEST_F(KeyboardHands, ATapLandsOnlyOnAButtonNothingCovers) {
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "in the open");
        load(covered);
        GameObject* ok = engine->scene()->findPath("/Canvas/OK");
        EXPECT_EQ(hands->tap(ok), !covered);
        frame(30);
        EXPECT_EQ(probe->clicks, covered ? 0 : 1);
    }
}

TEST_F(KeyboardHands, AStickAxisNoKeyReachesEndsTheRun) {
    load();
    hands->wish().sticks["V4"] = 1;
    frame(20);
    EXPECT_EQ(hands->problem(), "") << "a panel may still be switching";
    frame(100);
    EXPECT_NE(hands->problem().find("\"V4\""), std::string::npos) << hands->problem();
}

}  // namespace
