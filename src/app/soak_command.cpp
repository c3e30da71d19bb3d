// `rockyard soak`: every level played headless with random input (soak.h).
#include <optional>

#include "app/cli.h"
#include "app/soak.h"

namespace rk::app {

namespace {

int soakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<double> minutes;
    std::optional<long long> seed, level;
    SoakOptions o;
    std::vector<std::string> positional;
    FlagReader flags("soak", args);
    // A week per level at most: beyond that the frame count overflows.
    flags.number("--minutes-per-level", &minutes, 0, 10080)
        .integer("--seed", &seed, 0)
        .integer("--level", &level, 1)
        .value("--prefs", &o.prefsPath);
    if (!flags.parse(positional, err)) return 2;
    if (!positional.empty()) {
        err << "rockyard soak: unexpected word \"" << positional[0] << "\"\n"
            << "usage: rockyard " << findSubcommand("soak")->usage << "\n";
        return 2;
    }
    if (minutes) o.minutesPerLevel = *minutes;
    if (seed) o.seed = uint64_t(*seed);
    if (level) {
        if (*level > 10) {
            err << "rockyard soak: --level needs a level from 1 to 10, found " << *level << "\n";
            return 2;
        }
        o.firstLevel = o.lastLevel = int(*level);
    }
    return runSoak(o, out, err);
}

// Initialising this constant registers the command, so no other code needs to name soakCommand.
const bool registered = registerSubcommand(
    {"soak", "soak [--minutes-per-level M] [--seed S] [--level N] [--prefs FILE]", soakCommand});

}  // namespace

}  // namespace rk::app
