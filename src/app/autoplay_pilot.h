// What the autopilot can see and do in the play scene. It acts only as a
// player does: the driving panel's operations (as its pedals and steering
// send them), the virtual joystick's axes, and presses on buttons through the
// UI dispatch. It reads the scene (positions, headings, which objects are
// shown) as a player reads the screen, and never moves anything itself.
#pragma once

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay_task.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"

class TruckControls;
namespace rk {
class Button;
}

namespace rk::app::autoplay {

class KeyboardHands;

// A point on the ground: x east, z north.
struct Ground {
    float x = 0, z = 0;
};
inline Ground ground(Vec3 p) { return {p.x, p.z}; }
inline float groundDistance(Ground a, Ground b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Compass heading from a to b in degrees: 0 north (+z), 90 east (+x).
inline float bearing(Ground a, Ground b) { return std::atan2(b.x - a.x, b.z - a.z) * kRad2Deg; }
// a - b folded into (-180, 180].
float angleDiff(float a, float b);
bool hasComponent(const GameObject* o, const std::string& typeName);
// Compass heading of an object's forward axis, in degrees.
float headingOf(const GameObject* o);

// Thrown by a plan that finds the scene not as the level needs it; the run
// reports it and ends.
struct PlanError {
    std::string what;
};

class Pilot {
public:
    Pilot(Engine& engine, std::ostream& log);

    Engine& engine() { return engine_; }
    std::ostream& log() { return log_; }
    FrameClock& clock() { return clock_; }

    // A line for the trace (with the level's game time).
    void note(const std::string& text);

    // With hands, every input goes through them (keys and taps, as a player
    // with a keyboard gives them); without, the operations are called as the
    // on-screen controls call them.
    void useHands(KeyboardHands* hands) { hands_ = hands; }
    bool keyboard() const { return hands_ != nullptr; }

    // ---- Waiting ----------------------------------------------------------
    FrameClock::Wait frame() { return clock_.frame(); }
    Task frames(int n);
    // Long enough for a press on a menu to show its effect: a few frames, or
    // with the keyboard's reaction time, a little over it.
    Task settle();
    Task seconds(float gameSeconds);
    // Game time since the level's scene loaded.
    double now() const { return engine_.timeSinceSceneLoad(); }

    // ---- The scene --------------------------------------------------------
    Scene* scene() const { return engine_.scene(); }
    // The object at a path (active or not), or null.
    GameObject* find(const std::string& path) const;
    // The same, failing the plan when there is none.
    GameObject* need(const std::string& path) const;
    bool shown(const std::string& path) const;
    // The active machine the driving panels steer (tagged "car").
    GameObject* vehicle() const;
    // The first descendant of `root` (itself included) carrying a component
    // of that type name, or null.
    static GameObject* withComponent(GameObject* root, const std::string& typeName);
    // Scene objects carrying a component of that type, active ones only.
    std::vector<GameObject*> allWith(const std::string& typeName) const;
    // The object a configured reference field of a component on `o` names
    // (as the scene set it up), or null.
    GameObject* reference(const GameObject* o, const std::string& typeName, const std::string& field) const;

    // ---- Driving panel (the active TruckControls) -------------------------
    void gas(float amount = 1);   // the Gas pedal held
    void gasOff();                // the Gas pedal released
    void reverse(float amount = -1);  // the Reverse pedal held
    void reverseOff();            // the Reverse pedal released
    void steer(float amount);     // the steering, -1..1
    void handbrake(bool on);
    // Everything let go: pedals, steering, handbrake and sticks.
    void releaseAll();

    // ---- Sticks and buttons -----------------------------------------------
    void stick(const std::string& axis, float value);
    void releaseSticks();
    // A click on a UI element, as a finger gives it. False when the element
    // does not take presses now.
    bool press(GameObject* element);
    bool press(const std::string& path) { return press(find(path)); }
    // Active buttons whose click runs `operation` (on a component of
    // `typeName` when given).
    std::vector<GameObject*> buttonsFor(const std::string& operation, const std::string& typeName = {}) const;

private:
    TruckControls* panel() const;
    void panelOp(const char* op, float value);
    void panelOp(const char* op, bool value);
    void panelOp(const char* op);

    Engine& engine_;
    std::ostream& log_;
    FrameClock clock_;
    KeyboardHands* hands_ = nullptr;
    std::set<std::string> sticksHeld_;
    // Buttons bound to an operation (and type), found once per scene
    // structure: the scan over every object's components each frame cost
    // the autopilot a share of its speed that grew with the scene.
    struct ButtonScan {
        uint64_t generation = 0, epoch = ~uint64_t(0);
        std::vector<Button*> buttons;
    };
    mutable std::map<std::pair<std::string, std::string>, ButtonScan> buttonScans_;
    // The same for the driving panels, looked up for every pedal and wheel input.
    struct PanelScan {
        uint64_t generation = 0, epoch = ~uint64_t(0);
        std::vector<TruckControls*> panels;
    };
    mutable PanelScan panelScan_;
};

}  // namespace rk::app::autoplay
