// The shipped content uses the whole game: every game component type the
// program registers is placed in a scene of the build list (or a prefab one
// uses), and every operation a scene can bind is bound somewhere, unless
// docs/levels.md lists it as not shipped or not bound, with its reason.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/scene_catalog.h"
#include "app/sim_runner.h"
#include "platform/core/engine.h"
#include "support/temp_dir.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_paths.h"

namespace {

namespace fs = std::filesystem;

// The type names the shipped program registers (`rockyard components`):
// the test binary registers test-only types besides.
std::set<std::string> shippedTypeNames() {
    rk::test::TempDir dir;
    const std::string out = dir.file("components.out");
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(127);
        dup2(fd, 1);
        execl(RK_ROCKYARD_BIN, RK_ROCKYARD_BIN, "components", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::set<std::string> names;
    std::istringstream lines(rk::test::readFile(out));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.insert(line.substr(0, line.find(' ')));
    return names;
}

// Game component types: registered by the program and written outside the
// engine's namespace (the engine's own types, colliders or a slider, are
// placed where content needs them, not for their own sake).
std::vector<const rk::TypeInfo*> gameTypes() {
    const auto shipped = shippedTypeNames();
    std::vector<const rk::TypeInfo*> out;
    for (const rk::TypeInfo* t : rk::Registry::instance().all()) {
        const std::string mangled = t->type.name();
        if (shipped.count(t->name) && mangled.rfind("N2rk", 0) != 0) out.push_back(t);
    }
    return out;
}

// `Name` entries of the table under a heading of docs/levels.md:
// "| `Name` | reason |".
std::set<std::string> listedUnder(const std::string& heading) {
    std::ifstream in(fs::path(RK_SOURCE_DIR) / "docs/levels.md");
    std::set<std::string> names;
    bool inside = false;
    const std::regex row(R"(^\| `([A-Za-z_0-9.]+)` \| .*\S.* \|$)");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inside = line == "## " + heading;
        std::smatch m;
        if (inside && std::regex_match(line, m, row)) names.insert(m[1]);
    }
    return names;
}

struct ContentUse {
    std::set<std::string> types;             // component types placed
    std::set<std::string> operations;        // "Type.operation" bound in an action list
    std::vector<std::string> problems;
};

// Builds every scene of the build list and reads what it places and binds.
ContentUse readShippedContent() {
    ContentUse use;
    rk::Engine::resetStatics();
    rk::Engine engine;
    engine.log.echo = false;
    const fs::path game = rk::app::defaultGameRoot();
    rk::SceneFiles files(rk::ScenePaths::roots(game));
    rk::json list;
    std::ifstream(rk::ScenePaths::buildList(game)) >> list;
    std::set<std::string> built;
    for (const auto& entry : list["scenes"]) {
        const std::string file = entry["file"];
        if (!built.insert(file).second) continue;
        std::string error;
        auto scene = files.build(engine, file, error);
        if (!scene) {
            use.problems.push_back(file + ": " + error);
            continue;
        }
        for (const auto& o : scene->objects())
            for (const auto& c : o->components()) {
                const rk::TypeInfo* t = rk::Registry::instance().find(c->typeName());
                if (!t) continue;
                use.types.insert(t->name);
                for (const rk::FieldInfo& f : t->fields) {
                    if (f.kind != "action") continue;
                    for (const auto& call : f.get(c.get())) {
                        const std::string op = call.value("op", "");
                        if (call.contains("component") && call["component"].is_string()) {
                            use.operations.insert(call["component"].get<std::string>() + "." + op);
                            continue;
                        }
                        // Without a component named, the call goes to the
                        // target's first component that has the operation.
                        rk::GameObject* target = nullptr;
                        if (call.contains("target") && call["target"].is_string())
                            target = scene->findPath(call["target"].get<std::string>());
                        if (!target) continue;
                        for (const auto& tc : target->components()) {
                            const rk::TypeInfo* tt = rk::Registry::instance().find(tc->typeName());
                            if (tt && tt->op(op)) {
                                use.operations.insert(tt->name + "." + op);
                                break;
                            }
                        }
                    }
                }
            }
    }
    return use;
}

TEST(ContentUse, EveryGameComponentTypeIsPlacedAndEveryOperationBound) {
    const auto types = gameTypes();
    ASSERT_GT(types.size(), 50u) << "the shipped program's types were not read";
    const ContentUse use = readShippedContent();
    for (const auto& p : use.problems) ADD_FAILURE() << p;

    const auto notShipped = listedUnder("Components not shipped");
    const auto notBound = listedUnder("Operations not bound");
    std::vector<std::string> unplaced, unbound, listedButUsed;
    for (const rk::TypeInfo* t : types) {
        const bool placed = use.types.count(t->name) > 0;
        if (!placed && !notShipped.count(t->name)) unplaced.push_back(t->name);
        if (placed && notShipped.count(t->name)) listedButUsed.push_back(t->name);
        if (!placed) continue;
        for (const rk::OpInfo& op : t->ops) {
            const std::string name = t->name + "." + op.name;
            if (!use.operations.count(name) && !notBound.count(name)) unbound.push_back(name);
            if (use.operations.count(name) && notBound.count(name)) listedButUsed.push_back(name);
        }
    }
    auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += "\n  " + x;
        return s;
    };
    EXPECT_TRUE(unplaced.empty()) << "component types no shipped scene places (place them, or list them in "
                                     "docs/levels.md under \"Components not shipped\" with the reason):"
                                  << joined(unplaced);
    EXPECT_TRUE(unbound.empty()) << "operations no shipped scene binds (bind them, or list them in docs/levels.md "
                                    "under \"Operations not bound\" with the reason):"
                                 << joined(unbound);
    EXPECT_TRUE(listedButUsed.empty()) << "listed in docs/levels.md as not shipped or not bound, but used:"
                                       << joined(listedButUsed);
}

// Placed is not enough: each placement across the play scene and the main
// menu does its job at its moment (the banner with the pause card, the
// wide view, the drag area's flag, ...).
TEST(ContentUse, ThePlacementsActInPlay) {
    rk::app::SimConfig cfg;
    cfg.gameRoot = rk::app::defaultGameRoot();
    std::ostringstream out, err;
    EXPECT_EQ(rk::app::runSimFile(RK_TEST_FIXTURES "/levels/placements.sim", cfg, out, err), 0)
        << out.str() << err.str();
}

}  // namespace
