// `rockyard components`, `rockyard operations` and
// `rockyard check [--scenes DIR] [FILE…]`.
#include <filesystem>

#include "app/cli.h"
#include "app/commands.h"
#include "app/scene_catalog.h"
#include "platform/scene/scene_file.h"

namespace rk::app {

int componentsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "rockyard components: takes no arguments (found \"" << args[0] << "\")\n";
        return 2;
    }
    out << componentsListing();
    return 0;
}

int operationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "rockyard operations: takes no arguments (found \"" << args[0] << "\")\n";
        return 2;
    }
    out << operationsListing();
    return 0;
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files, sceneDirs;
    std::string lastDir;
    FlagReader flags("check", args);
    flags.value("--scenes", &lastDir, true, &sceneDirs);
    if (!flags.parse(files, err)) return 2;
    for (auto& dir : sceneDirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            err << "rockyard check: --scenes " << dir << ": not a folder\n";
            return 2;
        }
    }
    // A fresh engine for the checks, so that components made while a file
    // is checked see an engine of their own.
    Engine::resetStatics();
    Engine engine;
    engine.log.echo = false;
    SceneCatalog catalog(defaultGameRoot(), sceneDirs);
    std::vector<std::string> problems;
    if (files.empty()) {
        problems = catalog.files().checkAll();
    } else {
        for (auto& f : files)
            for (auto& p : catalog.files().check(engine, f)) problems.push_back(p);
    }
    for (auto& p : problems) out << p << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace rk::app
