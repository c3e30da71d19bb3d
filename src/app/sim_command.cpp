// `rockyard sim SCRIPT [--prefs FILE] [--scenes DIR] [--echo-log]`
#include <filesystem>

#include "app/cli.h"
#include "app/commands.h"
#include "app/sim_runner.h"

namespace rk::app {

int simCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SimConfig cfg;
    std::string lastDir;
    std::vector<std::string> positional;
    FlagReader flags("sim", args);
    flags.value("--prefs", &cfg.prefsPath)
        .value("--scenes", &lastDir, true, &cfg.sceneDirs)
        .flag("--echo-log", &cfg.echoLog);
    // Bad flags, a wrong number of scripts and a missing folder all return 2 before the script is
    // read; after that the exit code is the run's own.
    if (!flags.parse(positional, err)) return 2;
    if (positional.size() != 1) {
        err << "rockyard sim: " << (positional.empty() ? "needs a SCRIPT" : "takes one SCRIPT") << "\n"
            << "usage: rockyard " << findSubcommand("sim")->usage << "\n";
        return 2;
    }
    for (auto& dir : cfg.sceneDirs) {
        // With an error_code, is_directory reports trouble instead of throwing, so a path that
        // cannot be examined counts as not a folder.
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            err << "rockyard sim: --scenes " << dir << ": not a folder\n";
            return 2;
        }
    }
    return runSimFile(positional[0], cfg, out, err);
}

}  // namespace rk::app
