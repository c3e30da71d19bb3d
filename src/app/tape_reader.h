// Reads an input tape (replay.h) strictly: every line is one entry in the
// documented form, numbers are whole decimal words within their range, and
// nothing is left over. A tape that is refused says where, as "LINE: what",
// before a single frame of it runs.
#pragma once

#include <string>
#include <vector>

namespace rk::app {

struct TapeEntry {
    enum class Kind { PrefInt, PrefFloat, Load, Touch, Key, Joy, Ui, Frame, DesktopPointer, GameBindings, Screen, Mouse, Scroll, Pointer };
    Kind kind;
    int line = 0;
    std::string verb;  // touch: begin|move|end|cancel; key, pointer: down|up (pointer: move); ui: down|up|press
    std::string name;  // pref key, scene, key name, joystick axis, UI path
    int id = 0;        // touch id; PrefInt value
    float x = 0, y = 0;  // touch, pointer, screen, mouse; joy, scroll and PrefFloat value in x
    double delta = 0;    // frame
};

// True with every entry in order; otherwise `problem` is "LINE: what".
bool readTape(const std::string& text, std::vector<TapeEntry>* entries, std::string* problem);

}  // namespace rk::app
