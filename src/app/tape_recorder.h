// Records a window session as an input tape (replay.h), so that a player's
// recording replays headless to the same state. It writes the stored
// progress the run started with, the pointer mode and the game's control
// bindings, then what the window feeds the engine between frames (touches,
// keys, mouse, scroll, joystick axes, desktop pointer) and each frame's
// real delta. Feeds made while a frame runs come from the game itself and
// are left out: the replay makes them again.
//
// Not on the tape: focus and minimise notices, a game controller's sticks
// and buttons.
#pragma once

#include <sstream>
#include <string>

#include "platform/core/engine.h"

namespace rk::app {

class TapeRecorder final : public InputFeedListener, public EngineSystem {
public:
    // Writes the opening lines; install before the game's own systems see a
    // frame, and before the bindings are added.
    TapeRecorder(Engine& engine, bool withGameBindings);
    ~TapeRecorder() override;
    TapeRecorder(const TapeRecorder&) = delete;
    TapeRecorder& operator=(const TapeRecorder&) = delete;

    // Loads the first scene as the tape's `load` line does.
    bool loadScene(int buildIndex, std::string& error);
    std::string text() const { return out_.str(); }

    void touchFed(Phase phase, int id, Vec2 pos) override;
    void keyFed(bool down, const std::string& key) override;
    void mouseFed(Vec2 delta) override;
    void scrollFed(float notches) override;
    void joystickFed(const std::string& name, float value) override;
    void pointerFed(Phase phase, Vec2 screen) override;
    void sampleInput(Engine& e) override;

private:
    bool fromOutside() const { return !engine_.inFrame(); }
    Engine& engine_;
    std::ostringstream out_;
    Vec2 screen_{-1, -1};
};

}  // namespace rk::app
