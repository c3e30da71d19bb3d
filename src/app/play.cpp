#include "app/play.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "app/cli.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/engine_start.h"
#include "app/input_file.h"
#include "app/replay.h"
#include "app/run_end.h"
#include "app/scene_catalog.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace rk::app {

namespace {

// A function-local static is built on first use, so setWindowPlay works even from another file's
// static initialiser. Until it is called the backend is an empty function, which tests false.
PlayBackend& windowPlay() {
    static PlayBackend b;
    return b;
}

void describeObject(const GameObject& o, std::ostream& out) {
    // An inactive object ends the walk here, so its children are not listed either.
    if (!o.activeInScene()) return;
    out << "  " << o.path();
    if (!o.components().empty()) {
        out << ":";
        for (auto& c : o.components()) out << " " << c->typeName() << (c->enabled() ? "" : " (disabled)");
    }
    out << "\n";
    for (auto* ch : o.children()) describeObject(*ch, out);
}

}  // namespace

void setWindowPlay(PlayBackend backend) { windowPlay() = std::move(backend); }

EngineStartOptions playEngineStart(const PlayOptions& options) {
    EngineStartOptions start;
    start.command = "play";
    start.desktopPointer = options.desktopPointer;
    start.prefsPath = options.prefsPath.empty() ? defaultPrefsPath() : options.prefsPath;
    start.gameRoot = options.gameRoot;
    return start;
}

int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    StartedEngine started = startEngine(playEngineStart(options), err);
    if (!started.ok()) return started.exitCode;
    Engine& engine = *started.engine;

    if (!options.replayPath.empty()) {
        std::string tape, unreadable;
        if (!readInputFile(options.replayPath, &tape, &unreadable)) {
            err << "rockyard play: cannot read the tape " << options.replayPath << " (" << unreadable << ")\n";
            return 2;
        }
        std::string problem;
        if (!replayTape(engine, tape, problem)) {
            err << options.replayPath << ":" << problem << "\n";
            return 2;
        }
        out << "replayed " << engine.frameCount() << " frames, now in scene " << sceneBuildName(engine) << "\n";
        int rc = 0;
        if (!options.dumpOnExit.empty() && !writeWholeFile(options.dumpOnExit, dumpText(engine), "rockyard play: could not write the dump", err)) rc = 2;
        endRunAsQuit(engine);
        return rc;
    }
    // A headless run has no input of its own; its tape holds the load and
    // the frame deltas.
    std::optional<InputTape> tape;
    if (!options.recordPath.empty()) tape.emplace(engine);

    std::string error;
    if (tape) {
        if (!tape->load(engine.buildList[0].name, error)) {
            err << "rockyard play: scene \"" << engine.buildList[0].name << "\" failed to load: " << error << "\n";
            return 2;
        }
    } else if (!engine.switchSceneNow(0, error)) {
        err << "rockyard play: scene \"" << engine.buildList[0].name << "\" failed to load: " << error << "\n";
        return 2;
    }
    const Scene& scene = *engine.scene();
    out << "scene " << engine.buildList[0].name << ": " << scene.objects().size() << " objects\n";
    out << "active objects:\n";
    for (auto* r : scene.roots()) describeObject(*r, out);

    const long long frames = options.quitAfterFrames.value_or(kHeadlessPlayFrames);
    for (long long i = 0; i < frames && !engine.hasQuit(); ++i) {
        if (tape) tape->frame(double(engine.stepLength));
        else engine.runFrame(double(engine.stepLength));
    }
    out << "ran " << engine.frameCount() << " frames, now in scene " << sceneBuildName(engine) << "\n";

    int rc = 0;
    if (tape && !writeWholeFile(options.recordPath, tape->text(), "rockyard play: could not write the tape", err)) rc = 2;
    if (!options.dumpOnExit.empty() && !writeWholeFile(options.dumpOnExit, dumpText(engine), "rockyard play: could not write the dump", err)) rc = 2;
    endRunAsQuit(engine);
    return rc;
}

int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayOptions o;
    std::vector<std::string> positional;
    FlagReader flags("play", args);
    flags.flag("--desktop-pointer", &o.desktopPointer)
        .integer("--quit-after-frames", &o.quitAfterFrames, 0)
        .number("--render-scale", &o.renderScale, 0.25, 1)
        .number("--slow-motion", &o.slowMotion, 0.05, 1)
        .flag("--uncapped", &o.uncapped)
        .flag("--fps", &o.fpsReport)
        .value("--dump-on-exit", &o.dumpOnExit)
        .value("--prefs", &o.prefsPath)
        .flag("--headless", &o.headless)
        .value("--record", &o.recordPath)
        .value("--replay", &o.replayPath);
    if (!flags.parse(positional, err)) return 2;
    if (!positional.empty()) {
        err << "rockyard play: unexpected word \"" << positional[0] << "\"\n"
            << "usage: rockyard " << findSubcommand("play")->usage << "\n";
        return 2;
    }
    if (!o.headless && o.replayPath.empty() && windowPlay()) return windowPlay()(o, out, err);
    return playHeadless(o, out, err);
}

}  // namespace rk::app
