// Bad input on every outside surface of the real program: flags, scene and
// prefab paths, script files and the store. Each gets a clear message naming
// the problem and a non-zero exit; none may crash, trip a sanitizer, load
// what lies outside the game's folders, or pass for a success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "reliability/run_rockyard.h"

namespace fs = std::filesystem;

namespace {

// A game folder with a build list and one good scene, files outside it that
// bad paths try to reach, and a working folder the program runs in:
//   game/scenes/{build.json, ok.json, linked.json -> outside, ...}
//   game/prefabs/{ok.json, linked.json -> outside}
//   game/scenes-evil/x.json  (shares a prefix with scenes/)
//   outside/{scene.json, evil.json}
//   work/   (the working directory)
class Layout {
public:
    Layout() {
        const fs::path root = dir_.path();
        for (const char* d : {"game/scenes", "game/prefabs", "game/scenes-evil", "outside", "work/adir"})
            fs::create_directories(root / d);
        put("game/scenes/build.json", R"({"scenes": [{"name": "Ok", "file": "ok.json"}]})");
        put("game/scenes/ok.json", R"({"objects": [{"name": "A"}, {"prefab": "ok.json", "name": "P"}]})");
        put("game/prefabs/ok.json", R"({"name": "Box"})");
        // "Evil" in a dump would mean an outside file was read.
        put("outside/scene.json", R"({"objects": [{"name": "Evil"}]})");
        put("outside/evil.json", R"({"name": "Evil"})");
        put("game/scenes-evil/x.json", R"({"objects": [{"name": "Evil"}]})");
        fs::create_symlink("../../outside/scene.json", root / "game/scenes/linked.json");
        fs::create_symlink("../../outside/evil.json", root / "game/prefabs/linked.json");
        put("game/scenes/dotdot_prefab.json", R"({"objects": [{"prefab": "../../outside/evil.json"}]})");
        put("game/scenes/abs_prefab.json",
            R"({"objects": [{"prefab": ")" + (root / "outside/evil.json").string() + R"("}]})");
        put("game/scenes/linked_prefab.json", R"({"objects": [{"prefab": "linked.json"}]})");
        fs::create_symlink("loop.sim", root / "work/loop.sim");
        put("work/ok.sim", "load Ok\nframes 1\n");
        put("work/nul.sim", std::string("frames 1\n\0frames 2\n", 19));
    }

    std::string path(const std::string& rel) const { return (fs::path(dir_.path()) / rel).string(); }
    std::string work() const { return path("work"); }
    std::string game() const { return path("game"); }
    void put(const std::string& rel, const std::string& bytes) const { rk::test::writeFile(path(rel), bytes); }

    // Writes a one-line script into work/ and returns its name.
    std::string script(const std::string& name, const std::string& line) const {
        put("work/" + name, line + "\ndump\n");
        return name;
    }

    rktest::RunResult run(const std::vector<std::string>& args) const {
        return rktest::runRockyard(args, work(), {"ROCKYARD_ROOT=" + game()});
    }

private:
    rk::test::TempDir dir_;
};

struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> errHas;  // every one of these appears on stderr
};

void runCases(const Layout& l, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rktest::RunResult r = l.run(c.args);
        ASSERT_EQ(r.fault(), "") << r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const std::string& needle : c.errHas)
            EXPECT_NE(r.err.find(needle), std::string::npos) << "stderr lacks \"" << needle << "\":\n" << r.err;
        EXPECT_EQ(r.out.find("Evil"), std::string::npos) << "an outside file was loaded:\n" << r.out;
    }
}

TEST(BadInput, CommandLine) {
    Layout l;
    runCases(l, {
        {"unknown subcommand", {"teleport"}, 2, {"unknown command \"teleport\"", "usage:"}},
        {"unknown flag", {"sim", "ok.sim", "--fast"}, 2, {"unknown flag --fast"}},
        {"single-dash word taken as a script", {"sim", "-x"}, 2, {"-x: cannot read the script"}},
        {"bare --", {"sim", "--", "ok.sim"}, 2, {"unknown flag --"}},
        {"unknown flag of play", {"--windowed"}, 2, {"unknown flag --windowed"}},
        {"unknown flag of check", {"check", "--strict"}, 2, {"unknown flag --strict"}},
        {"missing value at the end", {"sim", "ok.sim", "--prefs"}, 2, {"--prefs needs a value"}},
        {"missing value for --scenes", {"sim", "ok.sim", "--scenes"}, 2, {"--scenes needs a value"}},
        {"--scenes naming no folder", {"sim", "ok.sim", "--scenes", "/nonexistent/rockyard"}, 2,
         {"--scenes /nonexistent/rockyard: not a folder"}},
        {"empty inline value", {"sim", "ok.sim", "--prefs="}, 2, {"--prefs needs a value"}},
        {"value given to a switch", {"play", "--headless=yes"}, 2, {"--headless takes no value"}},
        {"bad number", {"play", "--quit-after-frames", "soon"}, 2, {"--quit-after-frames needs a whole number", "\"soon\""}},
        {"negative number", {"play", "--quit-after-frames", "-3"}, 2, {"at least 0", "\"-3\""}},
        {"number past 64 bits", {"play", "--quit-after-frames", "99999999999999999999"}, 2, {"needs a whole number"}},
        {"fraction for a whole number", {"play", "--quit-after-frames", "2.5"}, 2, {"needs a whole number", "\"2.5\""}},
        {"leading blank in a number", {"play", "--quit-after-frames", " 5"}, 2, {"needs a whole number", "\" 5\""}},
        {"trailing blank in a number", {"play", "--quit-after-frames", "5 "}, 2, {"needs a whole number", "\"5 \""}},
        {"plus sign", {"play", "--quit-after-frames", "+5"}, 2, {"needs a whole number"}},
        {"hex number", {"play", "--quit-after-frames", "0x5"}, 2, {"needs a whole number"}},
        {"soak longer than a week a level", {"soak", "--minutes-per-level", "1e308"}, 2, {"at most 10080", "\"1e308\""}},
        {"no script", {"sim"}, 2, {"needs a SCRIPT"}},
        {"two scripts", {"sim", "ok.sim", "ok.sim"}, 2, {"takes one SCRIPT"}},
        {"stray word", {"components", "x"}, 2, {"takes no arguments"}},
    });
}

TEST(BadInput, ScenePathsStayInsideTheGameFolders) {
    Layout l;
    const std::string outside = l.path("outside/scene.json");
    runCases(l, {
        {"../ out of scenes/", {"sim", l.script("a.sim", "load-file ../../outside/scene.json")}, 2,
         {"a.sim:1:", "\"../../outside/scene.json\" is outside the allowed folders"}},
        {"../ back in and out again",
         {"sim", l.script("b.sim", "load-file ../../game/scenes/../../outside/scene.json")}, 2,
         {"b.sim:1:", "is outside the allowed folders"}},
        {"absolute path", {"sim", l.script("c.sim", "load-file " + outside)}, 2,
         {"c.sim:1:", "\"" + outside + "\" is outside the allowed folders"}},
        {"symlink in scenes/ leading out", {"sim", l.script("d.sim", "load-file linked.json")}, 2,
         {"d.sim:1:", "\"linked.json\" is outside the allowed folders"}},
        {"folder sharing the scenes/ prefix", {"sim", l.script("e.sim", "load-file ../scenes-evil/x.json")}, 2,
         {"e.sim:1:", "is outside the allowed folders"}},
        {"prefab reached with ../", {"sim", l.script("f.sim", "load-file dotdot_prefab.json")}, 2,
         {"scenes/dotdot_prefab.json", "prefab", "\"../../outside/evil.json\" is outside the allowed folders"}},
        {"prefab by absolute path", {"sim", l.script("g.sim", "load-file abs_prefab.json")}, 2,
         {"scenes/abs_prefab.json", "prefab", "is outside the allowed folders"}},
        {"symlink in prefabs/ leading out", {"sim", l.script("h.sim", "load-file linked_prefab.json")}, 2,
         {"scenes/linked_prefab.json", "prefab", "\"linked.json\" is outside the allowed folders"}},
    });
    // `check` exits 1 on a problem and reports it as its output.
    for (const std::string& file : {outside, std::string("linked.json"), std::string("../../outside/evil.json")}) {
        const rktest::RunResult r = l.run({"check", file});
        EXPECT_EQ(r.fault(), "") << r.err;
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_NE((r.out + r.err).find("\"" + file + "\" is outside the allowed folders"), std::string::npos)
            << file << ":\n" << r.out << r.err;
    }
    // The good scene loads, so the refusals above are about the paths.
    const rktest::RunResult ok = l.run({"sim", "ok.sim"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST(BadInput, ScriptFiles) {
    Layout l;
    std::vector<Case> cases = {
        {"missing", {"sim", "missing.sim"}, 2, {"missing.sim: cannot read the script"}},
        {"a directory", {"sim", "adir"}, 2, {"adir: cannot read the script"}},
        {"a symlink loop", {"sim", "loop.sim"}, 2, {"loop.sim: cannot read the script"}},
        {"a NUL byte in a line", {"sim", "nul.sim"}, 2, {"nul.sim:2:", "unknown command"}},
        {"a bad line after good ones", {"sim", l.script("bad.sim", "frames 1\nframes many")}, 2, {"bad.sim:2:"}},
        {"a number past float range", {"sim", l.script("big.sim", "load Ok\nwait 1e39")}, 2, {"big.sim:2:"}},
        {"a NUL in a prefab name", {"sim", l.script("nulprefab.sim", "load-file nulprefab.json")}, 2,
         {"scenes/nulprefab.json", "prefab", "cannot hold a NUL byte"}},
        {"a NUL in an object name", {"sim", l.script("nulname.sim", "load-file nulname.json")}, 2,
         {"scenes/nulname.json", "name", "cannot hold a NUL byte"}},
    };
    l.put("game/scenes/nulprefab.json", R"({"objects": [{"prefab": "ok\u0000.json"}]})");
    l.put("game/scenes/nulname.json", R"({"objects": [{"name": "A\u0000B"}]})");
    // Root reads any file whatever its mode, so this case only means
    // something for other users.
    if (geteuid() != 0) {
        l.put("work/locked.sim", "frames 1\n");
        fs::permissions(l.path("work/locked.sim"), fs::perms::none);
        cases.push_back({"unreadable", {"sim", "locked.sim"}, 2, {"locked.sim: cannot read the script"}});
    }
    runCases(l, cases);
}

TEST(BadInput, OutputFilesThatCannotBeWritten) {
    Layout l;
    runCases(l, {
        {"play: dump into a missing folder", {"play", "--headless", "--quit-after-frames", "1", "--dump-on-exit", "nodir/x.json"},
         2, {"could not write the dump to nodir/x.json"}},
        {"play: dump onto a directory", {"play", "--headless", "--quit-after-frames", "1", "--dump-on-exit", "adir"}, 2,
         {"could not write the dump to adir"}},
        {"sim: dump into a missing folder", {"sim", l.script("o.sim", "load Ok\ndump nodir/x.json")}, 2,
         {"o.sim:2:", "could not write the dump to nodir/x.json"}},
        {"sim: dump onto a directory", {"sim", l.script("q.sim", "load Ok\ndump adir")}, 2,
         {"q.sim:2:", "could not write the dump to adir"}},
    });
}

// A damaged store named with --prefs is the player's progress: it is
// reported once, kept (moved aside, never deleted) and the run goes on with
// an empty store, as the game itself does.
TEST(BadInput, DamagedStoreIsReportedAndKept) {
    Layout l;
    const std::string garbage = "this is no database, just text that a copy left behind\n";
    l.put("work/prefs.db", garbage);
    const rktest::RunResult r = l.run({"sim", l.script("p.sim", "expect no-pref levelseleted"), "--prefs", "prefs.db"});
    ASSERT_EQ(r.fault(), "") << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preference store \"prefs.db\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("moved it to \"prefs.db.corrupt-1\""), std::string::npos) << r.err;
    EXPECT_EQ(rk::test::readFile(l.path("work/prefs.db.corrupt-1")), garbage);

    // A store that cannot be a file at all (a directory, a missing folder)
    // is named, and the run says its preferences will not last.
    for (const char* where : {"adir", "nodir/prefs.db"}) {
        const rktest::RunResult m = l.run({"sim", "ok.sim", "--prefs", where});
        ASSERT_EQ(m.fault(), "") << m.err;
        EXPECT_NE(m.err.find(std::string("preference store \"") + where + "\""), std::string::npos) << m.err;
        EXPECT_NE(m.err.find("preferences will last only this run"), std::string::npos) << m.err;
    }
}

// Files named as a tape or a script are read only when they are regular
// files of a sane size, and a tape is read strictly: whatever its
// documentation refuses is refused, with TAPE:LINE.
TEST(BadInput, TapesAndInputFiles) {
    Layout l;
    l.put("work/huge.tape", "");
    fs::resize_file(l.path("work/huge.tape"), (64u << 20) + 1);  // sparse: costs no disk
    const std::string head = "rockyard-input 1\n";
    struct Tape {
        const char* what;
        std::string text;
        std::string errHas;
    };
    const std::vector<Tape> tapes = {
        {"empty", "", "t0.tape:1: the tape is empty"},
        {"header only", head, "no frame lines"},
        {"int past int range", head + "pref int level_completed 4294967306\nload Ok\nframe 0.02\n", ":2: pref int needs a whole number"},
        {"hex number", head + "pref int level_completed 0x10\nload Ok\nframe 0.02\n", ":2:"},
        {"extra words", head + "load Ok\nframe 0.02 0.02\n", ":3: extra words"},
        {"negative touch id", head + "load Ok\ntouch begin -1 10 10\nframe 0.02\n", ":3: touch needs an ID from 0 up"},
        {"unknown UI path", head + "load Ok\nui press /Nothing/Here\nframe 0.02\n", ":3: no object at /Nothing/Here"},
        {"pref after the load", head + "load Ok\npref int a 1\nframe 0.02\n", ":3: pref lines come before the first load"},
        {"float past float range", head + "load Ok\njoy Horizontal 1e39\nframe 0.02\n", ":3: joy needs a finite value"},
        {"negative delta", head + "load Ok\nframe -0.02\n", ":3: frame needs a delta"},
        {"unknown bindings", head + "bindings mine\nload Ok\nframe 0.02\n", ":2: the only bindings are \"game\""},
        {"bindings after the load", head + "load Ok\nbindings game\nframe 0.02\n", ":3: bindings come before the first load"},
        {"an empty screen", head + "load Ok\nscreen 0 720\nframe 0.02\n", ":3: screen needs a width and height"},
        {"pointer without a place", head + "load Ok\npointer down 5\nframe 0.02\n", ":3: too few words"},
        {"a NUL in a line", head + "load Ok\nkey down W" + '\0' + "X\nframe 0.02\n", ":3: a control character"},
    };
    std::vector<Case> cases = {
        {"replay: a directory", {"replay", "adir"}, 2, {"cannot read adir (it is a directory)"}},
        {"play --replay: a directory", {"play", "--headless", "--replay", "adir"}, 2, {"(it is a directory)"}},
        {"replay: a device that never ends", {"replay", "/dev/zero"}, 2, {"(it is not a regular file)"}},
        {"sim: a device that never ends", {"sim", "/dev/zero"}, 2, {"/dev/zero: cannot read the script (it is not a regular file)"}},
        {"replay: larger than 64 MB", {"replay", "huge.tape"}, 2, {"(it is larger than 64 MB)"}},
        {"sim: larger than 64 MB", {"sim", "huge.tape"}, 2, {"(it is larger than 64 MB)"}},
    };
    for (size_t i = 0; i < tapes.size(); ++i) {
        const std::string name = "t" + std::to_string(i) + ".tape";
        l.put("work/" + name, tapes[i].text);
        cases.push_back({tapes[i].what, {"replay", name}, 2, {name + ":", tapes[i].errHas}});
    }
    runCases(l, cases);
    l.put("work/good.tape", head + "load Ok\nframe 0.02\nframe 0.02\n");
    const rktest::RunResult ok = l.run({"replay", "good.tape"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("replayed 2 frames"), std::string::npos) << ok.out;
}

// Values a scene may hold only within physical ranges: past them the
// simulation turns positions into NaN or infinity, or drops bodies through
// the ground. The loader and `check` name the file, object and field.
TEST(BadInput, PhysicalValuesOutOfRange) {
    Layout l;
    struct Bad {
        const char* what;
        std::string object;  // the JSON of /A's own keys
        const char* field;
        const char* problem;
    };
    auto body = [](const std::string& type, const std::string& fields) {
        return R"("components": [{"type": ")" + type + R"(", "fields": {)" + fields + "}}]";
    };
    const std::vector<Bad> bad = {
        {"huge mass", body("RigidBody", R"("mass": 3e38)"), "mass", "must be more than 0 and at most 1e+07"},
        {"no mass", body("RigidBody", R"("mass": 0)"), "mass", "must be more than 0"},
        {"far centre of mass", body("RigidBody", R"("centerOfMass": [0, 1e30, 0])"), "centerOfMass", "must be within 10000 of 0"},
        {"huge capsule radius", body("CapsuleCollider", R"("radius": 3e38, "height": 2)"), "radius", "at most 10000"},
        {"negative capsule height", body("CapsuleCollider", R"("height": -3e38)"), "height", "must be more than 0"},
        {"box with a negative side", body("BoxCollider", R"("size": [-1, 1, 1])"), "size", "found -1"},
        {"flat box", body("BoxCollider", R"("size": [1, 0, 1])"), "size", "found 0"},
        {"huge box", body("BoxCollider", R"("size": [1e30, 1, 1])"), "size", "at most 10000"},
        {"negative friction", body("BoxCollider", R"("friction": -1e30)"), "friction", "must be at least 0 and at most 100"},
        {"huge bounciness", body("SphereCollider", R"("bounciness": 1000)"), "bounciness", "at most 100"},
        {"huge wheel", body("WheelCollider", R"("radius": 1e20)"), "radius", "at most 10000"},
        {"huge scale", R"("scale": 3e38)", "scale", "of a magnitude from 0.0001 to 10000"},
        {"vanishing scale", R"("scale": [1, 0.00001, 1])", "scale", "of a magnitude from 0.0001"},
    };
    std::vector<Case> cases;
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string name = "phys" + std::to_string(i) + ".json";
        l.put("game/scenes/" + name, R"({"objects": [{"name": "A", )" + bad[i].object + "}]}");
        cases.push_back({bad[i].what, {"sim", l.script("phys" + std::to_string(i) + ".sim", "load-file " + name)}, 2,
                         {name + ": /A: " + bad[i].field + ": must be ", bad[i].problem}});
    }
    runCases(l, cases);
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string name = "phys" + std::to_string(i) + ".json";
        const rktest::RunResult r = l.run({"check", name});
        EXPECT_EQ(r.exitCode, 1) << bad[i].what;
        EXPECT_NE((r.out + r.err).find(name + ": /A: " + bad[i].field + ": "), std::string::npos) << bad[i].what << ": " << r.out << r.err;
    }
    // Mirrored objects keep their negative scale.
    l.put("game/scenes/mirrored.json", R"({"objects": [{"name": "A", "scale": [-1, 1, 1], )" +
                                           body("BoxCollider", R"("size": [2, 0.05, 10000])") + "}]}");
    const rktest::RunResult ok = l.run({"check", "mirrored.json"});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
}

}  // namespace
