// Long headless play with random input, and the checks that keep it honest.
//
// RandomPlayer feeds one frame's worth of seeded random input to an engine
// running the play scene: pedals, steering and handbrake held and released
// through the UI system, fingers on the sticks and wheels, joystick axes
// set directly, loose touches, and now and then a press on any working
// Button (pause, restart, next level, menu...). The same seed on the same
// scene gives the same presses.
//
// runSoak plays every level for a stretch of game time and checks, once a
// second of game time, that no object's pose and no body's velocity holds
// a NaN or an infinity; at the end, that resident memory stopped growing
// (the first level, played again last, holds no more than it did first)
// and that the store file reopens with what was flushed.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rk::app {

class RandomPlayer {
public:
    RandomPlayer(Engine& engine, uint64_t seed);
    // Call before each engine.runFrame().
    void feed();
    // Chance per frame of a press on a random working Button (raised while
    // the game is paused, so that a pause does not eat the run).
    float buttonChance = 0.004f;
    // Chance per frame of showing the level-complete card (or, once shown,
    // pressing one of its buttons: Next, Restart, Menu), so that level ends
    // happen often; 0 leaves level ends to the play.
    float levelEndChance = 0;
    int buttonPresses() const { return buttonPresses_; }

private:
    struct Finger {
        int id = 0;
        Vec2 at, target;
        int framesLeft = 0;
        bool live = false;
    };
    void collect();
    void pedals();
    void sticks();
    void looseTouches();
    void buttons();
    void levelEnd();
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool chance(float p) { return uniform(0, 1) < p; }
    template <class V> auto& pick(V& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)]; }

    Engine& engine_;
    std::mt19937_64 rng_;
    std::vector<GameObject*> pointerElements_, buttons_, dragTargets_;
    std::vector<GameObject*> held_;
    Finger stickFinger_, looseFinger_;
    int buttonPresses_ = 0;
};

// Every non-finite pose or velocity in the current scene, one line each
// ("/Path: position (nan, 0, 1)"); empty when all is well.
std::vector<std::string> nonFiniteValues(const Engine& engine);

// Resident set size of this process in bytes (0 when /proc is missing).
uint64_t residentBytes();

// Growth from the mean of the first tenth to the mean of the last tenth of
// `samples`, after dropping the first `warmupFraction` of them (0.05 = 5 %).
// runSoak samples only after its warm-up pass (every level once, 10 s each)
// and passes 0.
double memoryGrowth(const std::vector<uint64_t>& samples, double warmupFraction = 0.1);

// Growth of the mean of `atEnd` over the mean of `atStart`: one level's RSS
// samples when it was played first and when it was played again at the end
// of the run. runSoak's memory check.
double sameLevelGrowth(const std::vector<uint64_t>& atStart, const std::vector<uint64_t>& atEnd);

struct SoakOptions {
    double minutesPerLevel = 1;
    uint64_t seed = 1;
    std::string prefsPath;   // empty: a store file in a fresh temp folder
    std::string gameRoot;    // empty: defaultGameRoot()
    int firstLevel = 1, lastLevel = 10;
};

// Exit code: 0 every check held, 1 one failed (named on `err`), 2 the game
// could not be set up, 3 the run's final save of the store failed.
int runSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rk::app
