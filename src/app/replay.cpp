#include "app/replay.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/game_controls.h"
#include "app/tape_numbers.h"
#include "app/tape_reader.h"
#include "platform/window/control_bindings.h"
#include "platform/ui/ui_system.h"

namespace rk::app {

namespace {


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

void InputTape::setPrefInt(const std::string& key, int v) {
    engine_.prefs().setInt(key, v);
    out_ << "pref int " << key << " " << v << "\n";
}
void InputTape::setPrefFloat(const std::string& key, float v) {
    engine_.prefs().setFloat(key, v);
    out_ << "pref float " << key << " " << tapeFloat(v) << "\n";
}
bool InputTape::load(const std::string& name, std::string& problem) {
    out_ << "load " << name << "\n";
    return loadScene(engine_, name, problem);
}
void InputTape::touchBegin(int id, Vec2 p) {
    engine_.input.touchBegin(id, p);
    out_ << "touch begin " << id << " " << tapeFloat(p.x) << " " << tapeFloat(p.y) << "\n";
}
void InputTape::touchMove(int id, Vec2 p) {
    engine_.input.touchMove(id, p);
    out_ << "touch move " << id << " " << tapeFloat(p.x) << " " << tapeFloat(p.y) << "\n";
}
void InputTape::touchEnd(int id, Vec2 p) {
    engine_.input.touchEnd(id, p);
    out_ << "touch end " << id << " " << tapeFloat(p.x) << " " << tapeFloat(p.y) << "\n";
}
void InputTape::touchCancel(int id, Vec2 p) {
    engine_.input.touchCancel(id, p);
    out_ << "touch cancel " << id << " " << tapeFloat(p.x) << " " << tapeFloat(p.y) << "\n";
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
    out_ << "joy " << name << " " << tapeFloat(v) << "\n";
}
bool InputTape::uiDown(const std::string& path) {
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    if (!o || !ui) return false;  // nothing happened, so nothing to replay
    out_ << "ui down " << path << "\n";
    return ui->down(o);
}
bool InputTape::uiUp(const std::string& path) {
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    if (!o || !ui) return false;  // nothing happened, so nothing to replay
    out_ << "ui up " << path << "\n";
    return ui->up(o);
}
bool InputTape::uiPress(const std::string& path) {
    auto* o = element(engine_, path);
    auto* ui = UiSystem::of(engine_);
    if (!o || !ui) return false;  // nothing happened, so nothing to replay
    out_ << "ui press " << path << "\n";
    return ui->press(o);
}
void InputTape::frame(double dt) {
    out_ << "frame " << tapeNumber(dt, 17) << "\n";
    engine_.runFrame(dt);
}

bool replayTape(Engine& engine, const std::string& tape, std::string& problem) {
    std::vector<TapeEntry> entries;
    if (!readTape(tape, &entries, &problem)) return false;
    // A window recording: the game's keyboard bindings worked the controls
    // there, and work them here again from the recorded keys.
    std::optional<ControlBindings> bindings;
    struct Remove {
        Engine& engine;
        std::optional<ControlBindings>& b;
        ~Remove() {
            if (b) engine.removeSystem(&*b);
        }
    } remove{engine, bindings};
    for (const TapeEntry& e : entries) {
        auto bad = [&](const std::string& what) {
            problem = std::to_string(e.line) + ": " + what;
            return false;
        };
        switch (e.kind) {
            case TapeEntry::Kind::Frame: engine.runFrame(e.delta); break;
            case TapeEntry::Kind::Load: {
                std::string why;
                if (!loadScene(engine, e.name, why)) return bad(why);
                break;
            }
            case TapeEntry::Kind::PrefInt: engine.prefs().setInt(e.name, e.id); break;
            case TapeEntry::Kind::PrefFloat: engine.prefs().setFloat(e.name, e.x); break;
            case TapeEntry::Kind::Touch:
                if (e.verb == "begin") engine.input.touchBegin(e.id, {e.x, e.y});
                else if (e.verb == "move") engine.input.touchMove(e.id, {e.x, e.y});
                else if (e.verb == "end") engine.input.touchEnd(e.id, {e.x, e.y});
                else engine.input.touchCancel(e.id, {e.x, e.y});
                break;
            case TapeEntry::Kind::Key:
                if (e.verb == "down") engine.input.keyDown(e.name);
                else engine.input.keyUp(e.name);
                break;
            case TapeEntry::Kind::Joy: engine.input.setJoystick(e.name, e.x); break;
            case TapeEntry::Kind::DesktopPointer:
                engine.platform = Platform::Other;
                engine.input.desktopPointer = true;
                break;
            case TapeEntry::Kind::GameBindings:
                if (!bindings) {
                    bindings.emplace(engine, gameControlBindings());
                    engine.addSystem(&*bindings);
                }
                break;
            case TapeEntry::Kind::Screen: engine.input.screenSize = {e.x, e.y}; break;
            case TapeEntry::Kind::Mouse: engine.input.mouseMove({e.x, e.y}); break;
            case TapeEntry::Kind::Scroll: engine.input.scroll(e.x); break;
            case TapeEntry::Kind::Pointer: {
                auto* ui = UiSystem::of(engine);
                if (!ui) return bad("the UI system is not running");
                if (e.verb == "down") ui->pointerDown({e.x, e.y});
                else if (e.verb == "move") ui->pointerMove({e.x, e.y});
                else ui->pointerUp({e.x, e.y});
                break;
            }
            case TapeEntry::Kind::Ui: {
                // The recorder writes a line only for an element that was
                // there, so a missing one means the run has gone elsewhere.
                auto* o = element(engine, e.name);
                if (!o) return bad("no object at " + e.name + " in scene \"" + engine.sceneName() + "\"");
                auto* ui = UiSystem::of(engine);
                if (!ui) return bad("the UI system is not running");
                if (e.verb == "down") ui->down(o);
                else if (e.verb == "up") ui->up(o);
                else ui->press(o);
                break;
            }
        }
    }
    return true;
}

}  // namespace rk::app
