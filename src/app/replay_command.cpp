// `rockyard replay TAPE [--prefs FILE] [--dump-on-exit OUT]`: plays an input
// tape (replay.h) headless and writes the end state (dump.h).
#include <fstream>
#include <iterator>

#include "app/cli.h"
#include "app/dump.h"
#include "app/engine_start.h"
#include "app/input_file.h"
#include "app/replay.h"
#include "app/run_end.h"

namespace rk::app {

namespace {

int replayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string prefsPath, dumpPath;
    std::vector<std::string> positional;
    FlagReader flags("replay", args);
    flags.value("--prefs", &prefsPath).value("--dump-on-exit", &dumpPath);
    if (!flags.parse(positional, err)) return 2;
    if (positional.size() != 1) {
        err << "rockyard replay: needs one tape file\nusage: rockyard " << findSubcommand("replay")->usage << "\n";
        return 2;
    }
    std::string tape, unreadable;
    if (!readInputFile(positional[0], &tape, &unreadable)) {
        err << "rockyard replay: cannot read " << positional[0] << " (" << unreadable << ")\n";
        return 2;
    }

    EngineStartOptions start;
    start.command = "replay";
    start.prefsPath = prefsPath;
    StartedEngine started = startEngine(start, err);
    if (!started.ok()) return started.exitCode;
    Engine& engine = *started.engine;
    std::string problem;
    if (!replayTape(engine, tape, problem)) {
        err << positional[0] << ":" << problem << "\n";
        return 2;
    }
    out << "replayed " << engine.frameCount() << " frames, now in scene " << sceneBuildName(engine) << "\n";
    int rc = 0;
    if (!dumpPath.empty()) {
        std::ofstream d(dumpPath, std::ios::binary | std::ios::trunc);
        d << dumpText(engine);
        d.close();
        if (!d) {
            err << "rockyard replay: could not write the dump to " << dumpPath << "\n";
            rc = 2;
        }
    }
    endRunAsQuit(engine);
    return rc;
}

// Nothing else refers to replayCommand, so this initialiser is what puts it in the table. The
// object file must be linked in directly, since a linker may drop an unreferenced member of a
// static library.
const bool registered =
    registerSubcommand({"replay", "replay TAPE [--prefs FILE] [--dump-on-exit FILE]", replayCommand});

}  // namespace

}  // namespace rk::app
