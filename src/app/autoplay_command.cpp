// `rockyard autoplay --level N [--keyboard] [--prefs FILE] [--max-game-seconds S]`
#include <iostream>

#include "app/autoplay.h"
#include "app/cli.h"

namespace rk::app {

namespace {

int autoplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    AutoplayConfig cfg;
    std::optional<long long> level;
    std::optional<double> limit;
    bool quietSummary = false;
    std::vector<std::string> positional;
    std::string lastWatch;
    FlagReader flags("autoplay", args);
    flags.integer("--level", &level, 1)
        .value("--prefs", &cfg.prefsPath)
        .number("--max-game-seconds", &limit, 0)
        .flag("--echo-log", &cfg.echoLog)
        .flag("--trace", &cfg.trace)
        .value("--watch", &lastWatch, true, &cfg.watch)
        .flag("--no-summary", &quietSummary)
        .flag("--keyboard", &cfg.keyboard)
        .value("--dump-on-exit", &cfg.dumpOnExit);
    if (!flags.parse(positional, err)) return 2;
    if (!positional.empty() || !level) {
        err << "rockyard autoplay: " << (level ? "takes no words besides its flags" : "needs --level N") << "\n"
            << "usage: rockyard " << findSubcommand("autoplay")->usage << "\n";
        return 2;
    }
    cfg.level = int(*level);
    if (limit) cfg.maxGameSeconds = *limit;

    AutoplayResult r;
    const int rc = runAutoplay(cfg, out, err, &r);
    if (!quietSummary && rc != 2) {
        const double factor = r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0;
        err << "autoplay: level " << cfg.level << (r.completed ? " complete" : " not complete") << " after "
            << r.gameSeconds << " s of game time in " << r.wallSeconds << " s (" << int(factor)
            << "x real time); level_completed " << r.levelCompleted << "\n";
    }
    return rc;
}

const bool registered = registerSubcommand(
    {"autoplay",
     "autoplay --level N [--keyboard] [--prefs FILE] [--max-game-seconds S] [--trace [--watch PATH]…] [--echo-log] [--no-summary] [--dump-on-exit FILE]",
     autoplayCommand});

}  // namespace

}  // namespace rk::app
