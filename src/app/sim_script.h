// Sim scripts: one command a line, turned into a list of checked commands
// before anything runs, so that a typo on line 40 is reported before the
// first 39 lines have spent minutes of game time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rk::app {

enum class SimOp {
    Load, LoadFile, Screen, Platform, PrefSet, PrefSetF, PrefClear,
    Frames, Steps, Wait, AxisJoy, AxisEngine, KeyDown, KeyUp, Touch,
    Press, Down, Up, Call, Set, Activate, Focus, Pause,
    ExpectActive, ExpectOwn, ExpectField, ExpectPosition, ExpectLocalPosition, ExpectEuler,
    ExpectLocalEuler, ExpectShared, ExpectPref, ExpectNoPref, ExpectScene, ExpectTimescale,
    ExpectVolume, ExpectLog, ExpectAd, ExpectEvent, ExpectUrl, ExpectNone,
    Print, Dump, Screenshot,
    // The second set: writes that otherwise need another component's help,
    // and readings of what the first set could not observe.
    SharedSet, Timescale, Move, Turn, Reparent, Enable,
    ExpectEnabled, ExpectTag, ExpectParent, ExpectVelocity, ExpectInside, ExpectAudio, ExpectFlushes,
};

// One word of a line; `quoted` words are never taken for a ~TOL suffix.
struct SimWord {
    std::string text;
    bool quoted = false;
};

// Splits one line into words. Returns false with `problem` set on bad
// quoting. A `#` outside quotes ends the line.
bool splitSimLine(const std::string& line, std::vector<SimWord>& words, std::string& problem);

struct SimCommand {
    int line = 0;
    SimOp op = SimOp::Frames;
    std::string source;  // the line's words, for messages

    // Filled as the command needs them (the parser has checked each).
    std::string path;    // an object PATH
    std::string type;    // Type of Type.member
    std::string member;  // member of Type.member; shared member; pref key
    bool isState = false;  // Type.member names a run-time state reading, not a field
    std::string target;  // a second PATH (reparent's new parent; "/" is the scene root)
    std::string compare; // expect field's OP (< <= > >= !=), empty for the plain form
    std::string text;    // NAME, FILE, TEXT, URL, VALUE word, key name, kind word
    bool hasText = false;
    std::vector<double> nums;  // numbers in the order written
    long long count = 0;       // N, ID, INT
    bool flag = false;         // true|false, yes|no, phone
    std::optional<double> tol; // ~TOL
    std::optional<double> dt;  // frames … dt SECONDS
};

struct SimScript {
    std::string name;  // as given on the command line, for messages
    std::vector<SimCommand> commands;
};

// Parses and checks a whole script. Every problem is reported as
// "NAME:LINE: problem"; the script is usable only when `problems` is empty.
SimScript parseSimScript(const std::string& text, const std::string& name, std::vector<std::string>& problems);

// The kinds of recorded output `expect` matches in order.
enum class SimStream { Log, Ad, Event, Url };

}  // namespace rk::app
