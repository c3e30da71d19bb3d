#include "app/tape_recorder.h"

#include <cstdio>
#include <variant>

#include "app/tape_numbers.h"

namespace rk::app {

namespace {


const char* phaseWord(InputFeedListener::Phase p, bool pointer) {
    switch (p) {
        case InputFeedListener::Phase::Begin: return pointer ? "down" : "begin";
        case InputFeedListener::Phase::Move: return "move";
        case InputFeedListener::Phase::End: return pointer ? "up" : "end";
        case InputFeedListener::Phase::Cancel: return "cancel";
    }
    return "move";
}

}  // namespace

TapeRecorder::TapeRecorder(Engine& engine, bool withGameBindings) : engine_(engine) {
    out_ << "rockyard-input 1\n";
    // The replay starts from a store of its own: give it this run's values.
    for (const auto& [key, value] : engine.prefs().values()) {
        if (const int* i = std::get_if<int>(&value)) out_ << "pref int " << key << " " << *i << "\n";
        else out_ << "pref float " << key << " " << tapeFloat(std::get<float>(value)) << "\n";
    }
    if (engine.input.desktopPointer) out_ << "pointer desktop\n";
    if (withGameBindings) out_ << "bindings game\n";
    engine.input.feedListener = this;
    engine.addSystem(this);
}

TapeRecorder::~TapeRecorder() {
    if (engine_.input.feedListener == this) engine_.input.feedListener = nullptr;
    engine_.removeSystem(this);
}

bool TapeRecorder::loadScene(int buildIndex, std::string& error) {
    if (buildIndex < 0 || buildIndex >= int(engine_.buildList.size())) {
        error = "no scene at build index " + std::to_string(buildIndex);
        return false;
    }
    out_ << "load " << engine_.buildList[buildIndex].name << "\n";
    return engine_.switchSceneNow(buildIndex, error);
}

void TapeRecorder::touchFed(Phase phase, int id, Vec2 pos) {
    if (fromOutside()) out_ << "touch " << phaseWord(phase, false) << " " << id << " " << tapeFloat(pos.x) << " " << tapeFloat(pos.y) << "\n";
}
void TapeRecorder::keyFed(bool down, const std::string& key) {
    if (fromOutside()) out_ << "key " << (down ? "down " : "up ") << key << "\n";
}
void TapeRecorder::mouseFed(Vec2 delta) {
    if (fromOutside()) out_ << "mouse " << tapeFloat(delta.x) << " " << tapeFloat(delta.y) << "\n";
}
void TapeRecorder::scrollFed(float notches) {
    if (fromOutside()) out_ << "scroll " << tapeFloat(notches) << "\n";
}
void TapeRecorder::joystickFed(const std::string& name, float value) {
    if (fromOutside()) out_ << "joy " << name << " " << tapeFloat(value) << "\n";
}
void TapeRecorder::pointerFed(Phase phase, Vec2 screen) {
    if (fromOutside()) out_ << "pointer " << phaseWord(phase, true) << " " << tapeFloat(screen.x) << " " << tapeFloat(screen.y) << "\n";
}

void TapeRecorder::sampleInput(Engine& e) {
    // The window sets the screen size before each frame.
    const Vec2 size = e.input.screenSize;
    if (size.x != screen_.x || size.y != screen_.y) {
        screen_ = size;
        out_ << "screen " << tapeFloat(size.x) << " " << tapeFloat(size.y) << "\n";
    }
    out_ << "frame " << tapeNumber(e.frameRealDelta(), 17) << "\n";
}

}  // namespace rk::app
