// Input tapes: every frame's real delta and the raw input fed to rk::Input
// and the UI, as text, so that a run can be played again headless to the
// same state.
//
// One entry a line; the input lines before a `frame` line are fed in that
// frame (floats with 9 significant digits, deltas with 17, so both read
// back to the same bits):
//     rockyard-input 1
//     pref int KEY VALUE | pref float KEY VALUE   (before the first load)
//     load SCENE                                  (a build-list name)
//     touch begin|move|end|cancel ID X Y
//     key down|up NAME
//     joy NAME VALUE
//     ui down|up|press /PATH                      (rk::UiSystem harness presses)
//     frame DELTA
// and from a window recording (tape_recorder.h):
//     pointer desktop                             (before the first load: platform "other", mouse pointer)
//     bindings game                               (before the first load: the game's key bindings)
//     screen WIDTH HEIGHT
//     mouse DX DY | scroll NOTCHES
//     pointer down|move|up X Y                    (the desktop pointer)
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "platform/core/engine.h"

namespace rk::app {

// Feeds the engine and writes what it fed. Use it instead of engine.input
// and UiSystem directly for everything that should be on the tape.
class InputTape {
public:
    explicit InputTape(Engine& engine);
    void setPrefInt(const std::string& key, int v);
    void setPrefFloat(const std::string& key, float v);
    bool load(const std::string& sceneName, std::string& problem);
    void touchBegin(int id, Vec2 p);
    void touchMove(int id, Vec2 p);
    void touchEnd(int id, Vec2 p);
    void touchCancel(int id, Vec2 p);
    void keyDown(const std::string& k);
    void keyUp(const std::string& k);
    void joystick(const std::string& name, float v);
    bool uiDown(const std::string& path);
    bool uiUp(const std::string& path);
    bool uiPress(const std::string& path);
    void frame(double realDelta);
    std::string text() const { return out_.str(); }

private:
    Engine& engine_;
    std::ostringstream out_;
};

// Plays a tape on `engine` (build list and systems in place). False with
// `problem` ("LINE: what") at the first line it cannot read or carry out.
bool replayTape(Engine& engine, const std::string& tape, std::string& problem);

}  // namespace rk::app
