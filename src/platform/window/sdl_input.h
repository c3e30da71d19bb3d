// SDL events to the engine's input. Touch mode (the default): the left
// mouse button is one finger (press, drag, release) and real touch screens
// give real touches, each with the smallest finger id not in use. Desktop
// pointer mode: the touch list stays empty, the mouse works the UI as one
// pointer and drives the pointer axes and the scroll wheel. Keys go in by
// their SDL names ("W", "Space", "Left Shift", "PageUp", "Escape"); the
// phone's back key arrives as "Back".
#pragma once

#include <SDL.h>

#include <map>
#include <utility>

#include "platform/math/math.h"

namespace rk {

class Engine;

class SdlInput {
public:
    SdlInput(Engine& engine, bool desktopPointer);

    // One event; window and drawable sizes turn window coordinates into
    // drawable pixels (origin bottom left). Returns true when consumed.
    bool handle(const SDL_Event& ev, int windowW, int windowH, int drawW, int drawH);
    // Cancels every finger and releases the mouse (focus lost, window
    // hidden), so nothing stays held.
    void releaseAll();
    int fingersDown() const { return int(fingers_.size()); }

private:
    int freeId() const;
    Vec2 toPixels(float wx, float wy) const;  // window coordinates
    Vec2 fingerPixels(float nx, float ny) const;  // normalised 0..1, top left

    Engine& engine_;
    bool desktop_;
    int winW_ = 1, winH_ = 1, drawW_ = 1, drawH_ = 1;
    // Our finger id for each (touch device, SDL finger); the mouse finger
    // is keyed (SDL_MOUSE_TOUCHID, 0).
    std::map<std::pair<int64_t, int64_t>, int> fingers_;
    std::map<std::pair<int64_t, int64_t>, Vec2> lastPos_;
    bool mouseHeld_ = false;
};

// The engine's name of an SDL key ("Back" for the phone's back key).
const char* keyName(SDL_Keycode key);

}  // namespace rk
