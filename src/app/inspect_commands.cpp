// `rockyard components` and `rockyard check [FILE…]`.
#include <filesystem>

#include "app/cli.h"
#include "app/commands.h"
#include "app/scene_catalog.h"
#include "platform/scene/registry.h"

#if __has_include("platform/scene/scene_file.h")
#include "platform/scene/scene_file.h"
#define RK_HAVE_SCENE_FILES 1
#endif

namespace rk::app {

int componentsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "rockyard components: takes no arguments (found \"" << args[0] << "\")\n";
        return 2;
    }
    for (const TypeInfo* t : Registry::instance().all()) out << describeType(*t) << "\n";
    return 0;
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    FlagReader flags("check", args);
    if (!flags.parse(files, err)) return 2;
#ifdef RK_HAVE_SCENE_FILES
    SceneCatalog catalog(defaultGameRoot(), {});
    std::vector<std::string> problems;
    if (!SceneFiles::check(catalog.gameRoot(), files, problems, err)) return 2;
    for (auto& p : problems) out << p << "\n";
    return problems.empty() ? 0 : 1;
#else
    (void)out;
    err << "rockyard check: this build has no scene-file loader\n";
    return 2;
#endif
}

}  // namespace rk::app
