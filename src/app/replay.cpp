/*
 * Records engine input as lines of text and plays such text back. Each InputTape action is carried
 * out on the engine and also appended as one line; replayTape reads the lines in order and makes
 * the matching engine calls. Both sides share loadScene and element, so scene names and UI paths
 * resolve the same way. Input lines act on the engine before the frame line that follows them, so
 * their order matters, and a change to a line's format has to be made on both sides.
 */
#include "app/replay.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/ui_system.h"

namespace rk::app {

namespace {

// %g drops trailing zeros, so at 17 digits 0.02 stays "0.02" while 0.1 becomes
// "0.10000000000000001".
std::string num(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    return b;
}
std::string f9(float v) { return num(double(v), 9); }

int buildIndex(const Engine& e, const std::string& name) {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < e.buildList.size(); ++i)
        if (e.buildList[i].name == name) return int(i);
    return -1;
}

bool loadScene(Engine& e, const std::string& name, std::string& problem) {
    const int i = buildIndex(e, name);
    if (i < 0) {
        problem = "no scene \"" + name + "\" in the build list";
        return false;
    }
    std::string error;
    if (!e.switchSceneNow(i, error)) {
        problem = "scene \"" + name + "\" failed to load: " + error;
        return false;
    }
    return true;
}

GameObject* element(Engine& e, const std::string& path) { return e.scene() ? e.scene()->findPath(path) : nullptr; }

}  // namespace

// The header has to be the first line, in exactly the form replayTape compares. The engine is held
// by reference and must outlive the tape.
InputTape::InputTape(Engine& engine) : engine_(engine) { out_ << "rockyard-input 1\n"; }

// The key has to be a single word, because replayTape reads it with >>, which stops at a space.
// The same holds for key and joystick names.
void InputTape::setPrefInt(const std::string& key, int v) {
    engine_.prefs().setInt(key, v);
    out_ << "pref int " << key << " " << v << "\n";
}
void InputTape::setPrefFloat(const std::string& key, float v) {
    engine_.prefs().setFloat(key, v);
    out_ << "pref float " << key << " " << f9(v) << "\n";
}
bool InputTape::load(const std::string& name, std::string& problem) {
    // Written before the load is tried, so a load that fails is on the tape too.
    out_ << "load " << name << "\n";
    return loadScene(engine_, name, problem);
}
void InputTape::touchBegin(int id, Vec2 p) {
    engine_.input.touchBegin(id, p);
    out_ << "touch begin " << id << " " << f9(p.x) << " " << f9(p.y) << "\n";
}
void InputTape::touchMove(int id, Vec2 p) {
    engine_.input.touchMove(id, p);
    out_ << "touch move " << id << " " << f9(p.x) << " " << f9(p.y) << "\n";
}
void InputTape::touchEnd(int id, Vec2 p) {
    engine_.input.touchEnd(id, p);
    out_ << "touch end " << id << " " << f9(p.x) << " " << f9(p.y) << "\n";
}
void InputTape::touchCancel(int id, Vec2 p) {
    engine_.input.touchCancel(id, p);
    out_ << "touch cancel " << id << " " << f9(p.x) << " " << f9(p.y) << "\n";
}
void InputTape::keyDown(const std::string& k) {
    engine_.input.keyDown(k);
    out_ << "key down " << k << "\n";
}
void InputTape::keyUp(const std::string& k) {
    engine_.input.keyUp(k);
    out_ << "key up " << k << "\n";
}
void InputTape::joystick(const std::string& name, float v) {
    engine_.input.setJoystick(name, v);
    out_ << "joy " << name << " " << f9(v) << "\n";
}
bool InputTape::uiDown(const std::string& path) {
    // Written before the lookup, so a press on a missing element is recorded as well. The result
    // is true only if the element and the UI system exist and the UI system returns true.
    out_ << "ui down " << path << "\n";
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    return o && ui && ui->down(o);
}
bool InputTape::uiUp(const std::string& path) {
    out_ << "ui up " << path << "\n";
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    return o && ui && ui->up(o);
}
bool InputTape::uiPress(const std::string& path) {
    out_ << "ui press " << path << "\n";
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    return o && ui && ui->press(o);
}
void InputTape::frame(double dt) {
    // The delta is a double, so it needs 17 digits to read back exactly, not the 9 used for
    // floats.
    out_ << "frame " << num(dt, 17) << "\n";
    engine_.runFrame(dt);
}

// Entries take effect as they are read, so when this fails the lines before the bad one have
// already changed the engine.
bool replayTape(Engine& engine, const std::string& tape, std::string& problem) {
    std::istringstream in(tape);
    std::string line;
    int n = 0;
    // n counts blank lines too, so it matches the line number in the file. A problem reads like 3:
    // unknown entry "jump", and the callers put the path and a colon in front.
    auto bad = [&](const std::string& what) {
        problem = std::to_string(n) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        std::istringstream w(line);
        std::string cmd, a, b;
        w >> cmd;
        if (n == 1) {
            if (line != "rockyard-input 1") return bad("not an input tape (expected \"rockyard-input 1\")");
            continue;
        }
        if (cmd == "frame") {
            double dt = -1;
            // The form !(dt >= 0) refuses NaN as well as negative deltas; 0 and 10 themselves are
            // accepted.
            if (!(w >> dt) || !(dt >= 0) || dt > 10) return bad("frame needs a delta from 0 to 10 s");
            engine.runFrame(dt);
        } else if (cmd == "load") {
            // Takes the rest of the line, so a scene name may contain spaces; std::ws drops the
            // blanks before it. UI paths are read the same way.
            std::getline(w >> std::ws, a);
            std::string why;
            if (!loadScene(engine, a, why)) return bad(why);
        } else if (cmd == "pref") {
            w >> a >> b;
            if (a == "int") {
                long long v;
                if (!(w >> v)) return bad("pref int needs KEY VALUE");
                engine.prefs().setInt(b, int(v));
            } else if (a == "float") {
                float v;
                if (!(w >> v)) return bad("pref float needs KEY VALUE");
                engine.prefs().setFloat(b, v);
            } else {
                return bad("pref needs int or float");
            }
        } else if (cmd == "touch") {
            int id;
            float x, y;
            // All the fields are read before the phase is judged: "touch hold 1 5 5" gives the
            // unknown phase message, "touch hold" the one about missing fields.
            if (!(w >> a >> id >> x >> y)) return bad("touch needs PHASE ID X Y");
            if (a == "begin") engine.input.touchBegin(id, {x, y});
            else if (a == "move") engine.input.touchMove(id, {x, y});
            else if (a == "end") engine.input.touchEnd(id, {x, y});
            else if (a == "cancel") engine.input.touchCancel(id, {x, y});
            else return bad("unknown touch phase \"" + a + "\"");
        } else if (cmd == "key") {
            if (!(w >> a >> b)) return bad("key needs down|up NAME");
            if (a == "down") engine.input.keyDown(b);
            else if (a == "up") engine.input.keyUp(b);
            else return bad("key needs down or up");
        } else if (cmd == "joy") {
            float v;
            if (!(w >> a >> v)) return bad("joy needs NAME VALUE");
            engine.input.setJoystick(a, v);
        } else if (cmd == "ui") {
            w >> a;
            std::getline(w >> std::ws, b);
            auto* o = element(engine, b);
            auto* ui = UiSystem::of(engine);
            // An element that is gone was gone when recorded too; the
            // harness refuses it the same way both times.
            if (!o || !ui) continue;
            if (a == "down") ui->down(o);
            else if (a == "up") ui->up(o);
            else if (a == "press") ui->press(o);
            else return bad("ui needs down, up or press");
        } else {
            return bad("unknown entry \"" + cmd + "\"");
        }
    }
    return true;
}

}  // namespace rk::app
