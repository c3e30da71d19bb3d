// A player's hands for the autopilot (`autoplay --keyboard`): what the plan
// asks for reaches the game only as keys of the game's bindings and as taps
// at a button's screen position.
//
//   - each axis is a key pair, so -1, 0 or +1; the pedals are on or off; an
//     in-between wish becomes a press pattern whose average matches it
//   - a key (or a tap on one button) changes at most every kHold seconds
//   - what the plan asks for at time t is given at t + kReaction
//   - a tap lands only when nothing covers the button at that moment
//
// The keys go through the platform's ControlBindings exactly as a window's
// keys do, so the pedals, steering wheel and sticks move as a thumb would.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rk {
class ControlBindings;
}

namespace rk::app::autoplay {

// What the plan wants held now.
struct Wish {
    float drive = 0;  // +1 the gas pedal, -1 the reverse pedal
    float steer = 0;  // -1 left .. +1 right
    bool handbrake = false;
    std::map<std::string, float> sticks;  // joystick axis -> -1..1
};

class KeyboardHands {
public:
    static constexpr double kReaction = 0.2;  // seconds from reading to acting
    static constexpr double kHold = 0.15;     // shortest time between changes of one input

    explicit KeyboardHands(Engine& engine, std::ostream& trace);
    ~KeyboardHands();
    KeyboardHands(const KeyboardHands&) = delete;
    KeyboardHands& operator=(const KeyboardHands&) = delete;

    Wish& wish() { return wish_; }
    // Asks for a tap on the element; false when it cannot take one now
    // (hidden, not a button, or covered by another element).
    bool tap(GameObject* element);

    // Once a frame after the plan ran: queue what it asked for and give what
    // was asked kReaction ago.
    void afterPlan();
    // A new scene: nothing queued or held belongs to it.
    void sceneChanged();

    // Set when the plan needs an input no key gives (e.g. a stick axis on a
    // stick without keys); the run ends with it.
    const std::string& problem() const { return problem_; }

private:
    struct Channel {
        int state = 0;        // -1, 0, +1: which key of the pair is held
        double since = -1e9;  // game time of the last change
        double error = 0;     // wished minus given, integrated over time
        std::string plus, minus;
    };
    struct Queued {
        double at = 0;
        Wish wish;
        std::vector<GameObject*> taps;
    };

    double now() const;
    bool tappable(GameObject* element, Vec2* where) const;
    void drive(Channel& c, float wished, double dt);
    void steer(float wished, double dt);
    void setKeys(Channel& c, int state);
    void releaseAll();

    Engine& engine_;
    std::ostream& trace_;
    std::unique_ptr<ControlBindings> bindings_;
    Wish wish_;
    std::vector<GameObject*> taps_;
    std::deque<Queued> queue_;
    Wish given_;
    Channel drive_, steer_, handbrake_;
    bool byWheel_ = false;
    float wheel_ = 0;  // where the keys have turned the steering wheel (as the bindings ramp it)
    std::map<std::string, Channel> sticks_;
    std::map<const GameObject*, double> lastTap_;
    std::vector<std::pair<int, Vec2>> fingersDown_;
    int nextFinger_ = 100;
    double lastFrame_ = -1;
    double missingSince_ = -1;
    std::string problem_;
};

}  // namespace rk::app::autoplay
