// The runner, in process: expect semantics, exit codes, load timing,
// dump determinism and the scene-file roots.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/json_text.h"
#include "app/sim_probe.h"
#include "app/sim_runner.h"
#include "support/temp_dir.h"
#include "state/shared_data.h"

using rk::app::SimConfig;

namespace {

struct SimRun {
    int rc;
    std::string out, err;
};

// Runs script text in this process under the name t.sim, which is why the expected messages begin
// with t.sim and a line number. The config is taken by value so that an empty build list can be
// filled with the probe scenes without touching the caller's copy.
SimRun sim(const std::string& script, SimConfig cfg = {}) {
    if (cfg.buildList.empty()) cfg.buildList = simtest::probeBuildList();
    std::ostringstream out, err;
    int rc = rk::app::runSimText(script, "t.sim", cfg, out, err);
    return {rc, out.str(), err.str()};
}

// The split between 1 and 2: a value that was read and differs gives 1, while a line naming a
// missing object, component or scene, or holding a word of the wrong type, gives 2.
TEST(SimRunner, ExitCodes) {
    struct Case {
        const char* script;
        int rc;
        const char* err;  // a part of stderr ("" for none)
    } cases[] = {
        {"load Probe\nframes 2\nexpect active /Root/Child true\n", 0, ""},
        {"load Probe\nexpect active /Root/Off true\n", 1, "t.sim:2: expected active /Root/Off true, found false"},
        {"load Probe\nexpect own /Root/Off false\nexpect active /Nobody true\n", 2, "t.sim:3: no object at /Nobody"},
        {"expect active /Root true\n", 2, "no scene is loaded"},
        {"load Nowhere\n", 2, "t.sim:1: no scene \"Nowhere\" in the build list"},
        {"load Probe\nframes x\n", 2, "t.sim:2: \"x\" is not an integer"},
        {"load Probe\ncall /Root/Turned SimProbe.add 1\n", 2, "no object at /Root/Turned"},
        {"load Probe\ncall /Turned SimProbe.add 1\n", 2, "/Turned has no SimProbe component"},
        {"load Probe\ncall /Root SimProbe.point /Ghost\n", 2, "no object at /Ghost (the argument)"},
        {"load Probe\nset /Root SimProbe.count \"many\"\n", 2, "expected an integer"},
        {"load Probe\nset /Root SimProbe.target /Ghost\n", 2, "SimProbe.target"},
        // The window build draws screenshots offscreen; a file it cannot write fails the line.
        {"screenshot /no/such/dir/shot.png\n", 2, "screenshot /no/such/dir/shot.png: "},
        // A failed expect and a line that could not run: 2 wins, both reported.
        {"load Probe\nexpect own /Root false\nexpect own /Ghost true\n", 2, "t.sim:2: expected own /Root false"},
    };
    for (const auto& c : cases) {
        SimRun r = sim(c.script);
        EXPECT_EQ(r.rc, c.rc) << c.script << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << "\nstderr: " << r.err;
        // The substring search above would accept extra messages, so a passing script must also
        // leave stderr empty.
        if (c.rc == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(SimRunner, EveryLineRunsAfterAFailedExpectButABadSceneStopsTheScript) {
    SimRun r = sim("load Probe\nexpect own /Root false\nexpect own /Root/Off true\ncall /Root SimProbe.say after\n"
                "expect log after\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("t.sim:2:"), std::string::npos);
    EXPECT_NE(r.err.find("t.sim:3:"), std::string::npos);
    EXPECT_EQ(r.err.find("t.sim:5:"), std::string::npos) << r.err;

    r = sim("load Nowhere\nexpect own /Root false\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("the rest of the script is skipped"), std::string::npos);
    EXPECT_EQ(r.err.find("t.sim:2:"), std::string::npos) << r.err;
}

TEST(SimRunner, ABadScriptRunsNothing) {
    rk::test::TempDir dir;
    const std::string dumpFile = dir.file("d.json");
    SimRun r = sim("load Probe\ndump " + dumpFile + "\nframes many\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_FALSE(std::filesystem::exists(dumpFile));
}

// A load makes the scene current and its objects active at once, but onStart waits for the next
// frame, so the log is still empty right after the load. Frame 1 then starts four probes: Root,
// Child and both Twins. Off is inactive, and the second "expect none log" would catch a start line
// from it. The same frame also runs onFrame, so frames is already 1.
TEST(SimRunner, LoadRunsTheLoadWaveAtOnceAndStartsInTheNextFrame) {
    SimRun r = sim(
        "load Probe\n"
        "expect active /Root/Child true\n"
        "expect none log\n"
        "frames 1\n"
        "expect log \"start Root\"\nexpect log \"start Child\"\nexpect log \"start Twin\"\nexpect log \"start Twin\"\n"
        "expect none log\n"
        "expect field /Root SimProbe.frames 1\n"
        "expect scene Probe\n"
        "load Second\nexpect scene Second\nframes 1\nexpect log \"start Solo\"\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

// An expectation searches forward from the last match of its kind and may skip entries. The log
// here is a, b, a, c: matching b moves past the second entry, the next a is the third, and after c
// nothing is left. "expect none" passes when no entry follows the cursor.
TEST(SimRunner, OrderedMatchingKeepsOneCursorPerKind) {
    // The setup is eight lines long, so the first line added to it is t.sim:9; the line numbers
    // checked below depend on that. No frame runs, so the log holds just the four said words and
    // no start lines.
    const std::string setup =
        "load Probe\n"
        "call /Root SimProbe.say a\ncall /Root SimProbe.say b\ncall /Root SimProbe.say a\ncall /Root SimProbe.say c\n"
        "call /Root SimProbe.banner 3\ncall /Root SimProbe.event \"Screen: MainMenu\"\n"
        "call /Root SimProbe.url https://example.org/x\n";
    struct Case {
        const char* lines;
        int rc;
    } cases[] = {
        {"expect log a\nexpect log b\nexpect log a\nexpect log c\nexpect none log\n", 0},
        {"expect log b\nexpect log a\n", 0},      // the second a
        {"expect log c\nexpect log a\n", 1},      // nothing after c
        {"expect log a\nexpect log a\nexpect log a\n", 1},
        {"expect log b\nexpect none log\n", 1},   // a and c follow
        {"expect log A\n", 1},                    // exact, case-sensitive
        {"expect log \"a \"\n", 1},
        // Kinds do not share a cursor.
        {"expect log c\nexpect ad banner 3\nexpect event \"Screen: MainMenu\"\nexpect url https://example.org/x\n"
         "expect none ad\nexpect none event\nexpect none url\n", 0},
        {"expect ad banner 3\nexpect none ad\n", 0},
        {"expect ad banner 2\n", 1},
        {"expect ad hide\n", 1},
        {"expect none event\n", 1},
        {"expect event \"Screen: MainMenu\"\nexpect event \"Screen: MainMenu\"\n", 1},
    };
    for (const auto& c : cases) {
        SimRun r = sim(setup + c.lines);
        EXPECT_EQ(r.rc, c.rc) << c.lines << r.err;
    }
    // A failed match leaves the cursor where it was, and says what follows.
    SimRun r = sim(setup + "expect log b\nexpect log z\nexpect log a\nexpect log c\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("t.sim:10: expected log \"z\", found only \"a\", \"c\" after the last match"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("t.sim:11"), std::string::npos) << r.err;
    r = sim(setup + "expect log c\nexpect none log\ncall /Root SimProbe.say d\nexpect none log\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("t.sim:12: expected no more log entries, found \"d\""), std::string::npos) << r.err;
}

// Fields compare within 1e-4 and transforms within 1e-3, unless the line ends in ~ and its own
// tolerance. With speed at 1.00005, expecting 1 is off by 0.00005 and passes, 1.0002 is off by
// 0.00015 and fails, and 1.1 ~0.1 is off by 0.09995 and passes.
TEST(SimRunner, NumbersCompareWithinTolerances) {
    // Root stays at the origin, so Child's world position equals its local (1, 2, 3) and both
    // readings can be tested with the same numbers.
    const std::string setup =
        "load Probe\n"
        "set /Root SimProbe.speed 1.00005\nset /Root SimProbe.offset [0.5,1,2]\n"
        "set /Root/Child SimProbe.label \"12\"\nset /Root SimProbe.target /Root/Child\n";
    struct Case {
        const char* line;
        int rc;
    } cases[] = {
        {"expect field /Root SimProbe.speed 1", 0},          // within 1e-4
        {"expect field /Root SimProbe.speed 1.0002", 1},
        {"expect field /Root SimProbe.speed 1.1 ~0.1", 0},
        {"expect field /Root SimProbe.speed 1.2 ~0.1", 1},
        {"expect field /Root SimProbe.offset [0.5,1,2.00001]", 0},
        {"expect field /Root SimProbe.offset [0.5,1]", 1},
        {"expect field /Root/Child SimProbe.label 12", 0},   // a text field reads the word as text
        {"expect field /Root/Child SimProbe.label 12.0", 1},
        {"expect field /Root SimProbe.target /Root/Child", 0},
        {"expect field /Root SimProbe.flag false", 0},
        {"expect field /Root SimProbe.count 0", 0},
        {"expect field /Root/Twin SimProbe.count 1", 0},     // the first Twin
        {"expect field /Root/Twin[1] SimProbe.count 2", 0},  // the second
        {"expect local-position /Root/Child 1 2 3", 0},
        {"expect position /Root/Child 1.0009 2 3", 0},       // transforms: 1e-3
        {"expect position /Root/Child 1.002 2 3", 1},
        {"expect position /Root/Child 1.002 2 3 ~0.01", 0},
        {"expect euler /Turned 0 90 0", 0},
        {"expect euler /Turned 360 90 -0.0001", 0},          // one turn apart is the same reading
        {"expect euler /Turned 0 91 0", 1},
        {"expect timescale 1", 0},
        {"expect volume 0.9", 1},
        {"expect volume 0.9 ~0.2", 0},
    };
    for (const auto& c : cases) {
        // The setup is run again for each line, so no case sees what another one left behind.
        SimRun r = sim(setup + c.line + "\n");
        EXPECT_EQ(r.rc, c.rc) << c.line << "\n" << r.err;
    }
}

// The operation's parameter type decides how the word is read. The bare 4 becomes a float for
// setSpeed, /Root/Twin[1] becomes an object for point, and quotes keep two words as one text. The
// two add calls leave 5 - 2 = 3.
TEST(SimRunner, CallsOperationsWithTheirArgumentKinds) {
    SimRun r = sim(
        "load Probe\n"
        "call /Root SimProbe.add 5\ncall /Root SimProbe.add -2\nexpect field /Root SimProbe.count 3\n"
        "call /Root SimProbe.setSpeed 2.5\nexpect field /Root SimProbe.speed 2.5\n"
        "call /Root SimProbe.setSpeed 4\nexpect field /Root SimProbe.speed 4\n"
        "call /Root SimProbe.point /Root/Twin[1]\nexpect field /Root SimProbe.target /Root/Twin[1]\n"
        "call /Root/Twin[1] SimProbe.say \"two words\"\nexpect log \"two words\"\n");
    EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(SimRunner, SharedRecordPrefsAndInput) {
    // The record is static and shared by the tests in this process. Setting it to 77 first shows
    // that the run itself resets it, since the script must then read 0.
    Shared_Data_info::Shared_Data::score = 77;  // a fresh run starts from the initial values
    SimRun r = sim(
        "expect shared score 0\nexpect shared health 3\nexpect shared textupper \"\"\n"
        "pref set levelseleted 4\npref setf vol 0.25\n"
        "expect pref levelseleted 4\nexpect pref vol 0.25\nexpect no-pref money\n"
        "pref clear\nexpect no-pref levelseleted\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    // One stored value and three wrong expectations: all three are reported in a single run. A key
    // that was not set reads as "no value" and fails the comparison with exit code 1, not 2.
    r = sim("pref setf vol 0.5\nexpect pref vol 0.25\nexpect no-pref vol\nexpect pref missing 1\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("t.sim:2: expected pref vol 0.25, found 0.5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("t.sim:3: expected no pref vol, found 0.5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("t.sim:4: expected pref missing 1, found no value"), std::string::npos) << r.err;
}

// The two runs share nothing but the file at prefsPath, so the value read by the second must have
// been written there by the first.
TEST(SimRunner, PrefsFileSurvivesTheRunAndStartsTheNext) {
    rk::test::TempDir dir;
    SimConfig cfg;
    cfg.prefsPath = dir.file("prefs.db");
    EXPECT_EQ(sim("pref set level_completed 3\n", cfg).rc, 0);
    SimRun r = sim("expect pref level_completed 3\n", cfg);
    EXPECT_EQ(r.rc, 0) << r.err;
    // Without --prefs every run starts empty.
    EXPECT_EQ(sim("expect no-pref level_completed\n").rc, 0);

    // A damaged store is reported once and the run goes on with an empty one.
    rk::test::writeFile(cfg.prefsPath, std::string(4096, 'x'));
    r = sim("expect no-pref level_completed\npref set a 1\n", cfg);
    EXPECT_EQ(r.rc, 0) << r.err;
    const size_t first = r.err.find(cfg.prefsPath + ": ");
    ASSERT_NE(first, std::string::npos) << r.err;
    // Searching again from just past the first hit proves that the report came once, although the
    // run both reads and writes preferences.
    EXPECT_EQ(r.err.find(cfg.prefsPath + ": ", first + 1), std::string::npos) << r.err;
    // The damaged file must have been replaced by a usable one, since this run finds the value
    // that the previous run wrote.
    EXPECT_EQ(sim("expect pref a 1\n", cfg).rc, 0);
}

// A step and a wait are measured in game time, which stands still at scale 0. They fail with 1
// instead of looping forever: wait gives up after 1000 frames. Asking for zero steps or zero
// seconds is already met, so it passes even when frozen. A "frames" line counts frames whatever
// their dt, so four frames of 0.25 s give 4.
TEST(SimRunner, StepsAndWaitFailAtTimeScaleZero) {
    struct Case {
        const char* lines;
        int rc;
        const char* err;
    } cases[] = {
        {"steps 3\nexpect field /Root SimProbe.frames 3\n", 0, ""},
        {"wait 1\nexpect field /Root SimProbe.frames 50\n", 0, ""},  // fifty 0.02 s frames are one second
        {"frames 4 dt 0.25\nexpect field /Root SimProbe.frames 4\n", 0, ""},
        {"call /Root SimProbe.freeze\nsteps 1\n", 1, "the time scale is 0"},
        {"call /Root SimProbe.freeze\nwait 1\n", 1, "the time scale stayed 0 for 1000 frames"},
        {"call /Root SimProbe.freeze\nwait 0\nsteps 0\n", 0, ""},
    };
    for (const auto& c : cases) {
        SimRun r = sim(std::string("load Probe\n") + c.lines);
        EXPECT_EQ(r.rc, c.rc) << c.lines << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// The quit is asked for before the frames begin. The first frame still completes, so the probe
// counts 1, and the other four do not run. Quitting is no failure: the code stays 0 and the note
// goes to stdout.
TEST(SimRunner, AGameQuitEndsTheFrames) {
    SimRun r = sim("load Probe\ncall /Root SimProbe.quit\nframes 5\nexpect field /Root SimProbe.frames 1\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("the game quit at frame 1"), std::string::npos) << r.out;
}

TEST(SimRunner, DumpIsDeterministicAndOrdered) {
    // A dump without a file name goes to stdout. The whole of stdout is parsed below, so nothing
    // else may be printed there.
    const std::string script =
        "load Probe\nset /Root SimProbe.speed 0.1\ncall /Root SimProbe.say hi\ncall /Root SimProbe.banner 0\n"
        "pref setf zeta 0.5\npref set alpha 1\nframes 3\ndump\n";
    SimRun a = sim(script), b = sim(script);
    ASSERT_EQ(a.rc, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // ordered_json keeps keys in the order of the text. The plain json type would sort them and
    // make the order checks below meaningless.
    auto d = nlohmann::ordered_json::parse(a.out);
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "frame", "physicsSteps", "time", "timeScale", "shared", "prefs",
                                              "objects", "log", "ads", "events", "urls"}));
    EXPECT_EQ(d["scene"], "Probe");
    EXPECT_EQ(d["frame"], 3);
    // Three default frames of 0.02 s give one physics step each.
    EXPECT_EQ(d["physicsSteps"], 3);
    auto prefKeys = std::vector<std::string>{};
    for (auto it = d["prefs"].begin(); it != d["prefs"].end(); ++it) prefKeys.push_back(it.key());
    // The script sets zeta before alpha, so this order shows sorting by name and not by time of
    // writing.
    EXPECT_EQ(prefKeys, (std::vector<std::string>{"alpha", "zeta"}));
    // Adding a field to the dumped shared record means changing this count.
    EXPECT_EQ(d["shared"].size(), 11u);
    // Floats as %.9g: 0.1f is 0.100000001, a float 1 stays apart from an int.
    EXPECT_NE(a.out.find("\"speed\": 0.100000001"), std::string::npos);
    // These checks search the raw text because the number's spelling is what matters, and parsing
    // would lose it.
    EXPECT_NE(a.out.find("\"timeScale\": 1.0"), std::string::npos);
    EXPECT_NE(a.out.find("\"alpha\": 1,"), std::string::npos);
    const auto& root = d["objects"][0];
    EXPECT_EQ(root["name"], "Root");
    std::vector<std::string> objKeys;
    for (auto it = root.begin(); it != root.end(); ++it) objKeys.push_back(it.key());
    EXPECT_EQ(objKeys, (std::vector<std::string>{"name", "tag", "own", "active", "position", "euler", "localPosition",
                                                 "localEuler", "localScale", "components", "children"}));
    EXPECT_EQ(root["components"][0]["type"], "SimProbe");
    EXPECT_EQ(root["components"][0]["fields"]["label"], "");
    // Children come in creation order: Child, Twin, Twin, Off, which puts Off at index 3. An
    // inactive object is still dumped.
    EXPECT_EQ(root["children"][3]["name"], "Off");
    EXPECT_EQ(root["children"][3]["own"], false);
    EXPECT_EQ(d["objects"][1]["name"], "Turned");
    // The say call ran before the first frame, so "hi" comes ahead of the probes' start lines.
    EXPECT_EQ(d["log"][0], "hi");
    EXPECT_EQ(d["ads"][0], "banner 0");
}

TEST(SimRunner, FloatTextReadsBackExactly) {
    // Hard cases for a text round trip: fractions with no exact binary form, a very small value
    // and the largest float. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
    // already rounded to 16777216.
    for (float v : {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-30f, -0.0f, 3.4028235e38f}) {
        std::string s = rk::app::floatText(v);
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
    }
    EXPECT_EQ(rk::app::floatText(2.0f), "2.0");
    // JSON has no number for NaN, so it is written as a quoted string.
    EXPECT_EQ(rk::app::floatText(std::nanf("")), "\"NaN\"");
}

// Being under gameRoot is not enough: elsewhere/ lies inside it and is still refused. The check
// has to work on the resolved path, since both ".." and a link can start in an allowed folder and
// end outside it. A file that does not exist gets a message of its own.
TEST(SimRunner, SceneFilesOutsideTheRootsAreRefused) {
    rk::test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("scenes"));
    fs::create_directories(dir.file("extra"));
    fs::create_directories(dir.file("elsewhere"));
    rk::test::writeFile(dir.file("elsewhere/secret.json"), "{}");
    rk::test::writeFile(dir.file("extra/inside.json"), "{}");
    // The link sits in the allowed folder extra, but its target does not.
    fs::create_symlink(dir.file("elsewhere/secret.json"), dir.file("extra/link.json"));
    SimConfig cfg;
    cfg.gameRoot = dir.path();
    cfg.sceneDirs = {dir.file("extra")};
    struct Case {
        std::string file;
        const char* err;
    } cases[] = {
        {dir.file("elsewhere/secret.json"), "is outside the allowed folders"},
        {"../elsewhere/secret.json", "is outside the allowed folders"},
        {dir.file("extra/../elsewhere/secret.json"), "is outside the allowed folders"},
        {"link.json", "is outside the allowed folders"},  // a symlink out of a root
        {"missing.json", "no scene file \"missing.json\""},
    };
    for (const auto& c : cases) {
        SimRun r = sim("load-file " + c.file + "\nexpect scene x\n", cfg);
        EXPECT_EQ(r.rc, 2) << c.file;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.file << ": " << r.err;
        EXPECT_EQ(r.err.find("t.sim:2"), std::string::npos) << r.err;
    }
    // Inside a root the path resolves (what loads it is the scene loader's part).
    rk::app::SceneCatalog catalog(dir.path(), {dir.file("extra")});
    std::string resolved, problem;
    EXPECT_TRUE(catalog.resolve("inside.json", resolved, problem)) << problem;
    // canonical() is applied to the expected path too, because the temporary directory may itself
    // be reached through a link.
    EXPECT_EQ(resolved, fs::canonical(dir.file("extra/inside.json")).string());
    // The text of "extra" is a prefix of "extrax", so a plain prefix comparison would let this
    // path in. Roots must match on whole folder names.
    EXPECT_FALSE(catalog.insideRoots(fs::canonical(dir.path()).string() + "/extrax/a.json"));
}

}  // namespace

namespace {

const std::string kFixtures = RK_TEST_FIXTURES "/sim";

// Reads the script from disk and adds the fixtures folder to the allowed scene folders. Unlike
// sim(), it leaves an empty build list as it is, so scripts run this way load their scenes from
// files.
SimRun simFile(const std::string& file, SimConfig cfg = {}) {
    cfg.sceneDirs.push_back(kFixtures);
    std::ostringstream out, err;
    int rc = rk::app::runSimFile(file, cfg, out, err);
    return {rc, out.str(), err.str()};
}

TEST(SimRunnerFixtures, MenuScriptPressesThroughTheUiDispatch) {
    SimRun r = simFile(kFixtures + "/menu.sim");
    EXPECT_EQ(r.rc, 0) << r.err;
}

// Pressing a control that exists but is hidden or not interactable gives 1, while a path that
// finds nothing gives 2. The down and up pair has the same effect as a press: the label reads
// "started" one frame later. After a reload it reads "idle" again, so the scene is built afresh.
TEST(SimRunnerFixtures, FileScenesRefusalsAndPresses) {
    struct Case {
        const char* script;
        int rc;
        const char* err;
    } cases[] = {
        {"load-file menu.json\npress /Canvas/Hidden\nframes 1\nexpect field /Canvas/Label UiText.text idle\n", 1,
         "t.sim:2: expected /Canvas/Hidden active and enabled"},
        {"load-file menu.json\nset /Canvas/Start Button.interactable false\npress /Canvas/Start\n", 1, "t.sim:3:"},
        {"load-file menu.json\ndown /Canvas/Start\nup /Canvas/Start\nframes 1\n"
         "expect field /Canvas/Label UiText.text started\n", 0, ""},
        {"load-file menu.json\npress /Canvas/Nothing\n", 2, "t.sim:2: no object at /Canvas/Nothing"},
        {"load-file bad_scene.json\nframes 1\n", 2, "unknown component type \"NoSuchComponent\""},
        {"load-file menu.json\nload-file bad_scene.json\n", 2, "the rest of the script is skipped"},
        // Reloading by the same file keeps one build entry.
        {"load-file menu.json\nframes 1\nload-file menu.json\nexpect scene FixtureMenu\nexpect field /Canvas/Label UiText.text idle\n", 0, ""},
    };
    for (const auto& c : cases) {
        SimConfig cfg;
        cfg.buildList = simtest::probeBuildList();
        cfg.sceneDirs = {kFixtures};
        SimRun r = sim(c.script, cfg);
        EXPECT_EQ(r.rc, c.rc) << c.script << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << "\nstderr: " << r.err;
    }
}

TEST(SimRunnerFixtures, FileSceneDumpsAreIdentical) {
    rk::test::TempDir dir;
    const std::string script = "load-file menu.json\npress /Canvas/Start\nframes 3\ndump " + dir.file("a.json") +
                               "\n";
    SimConfig cfg;
    cfg.sceneDirs = {kFixtures};
    cfg.buildList = simtest::probeBuildList();
    // ASSERT rather than EXPECT, because after a failed run there may be no dump to read and
    // compare.
    ASSERT_EQ(sim(script, cfg).rc, 0);
    // Read now, because the second run writes to the same a.json.
    const std::string first = rk::test::readFile(dir.file("a.json"));
    ASSERT_EQ(sim(script, cfg).rc, 0);
    EXPECT_EQ(rk::test::readFile(dir.file("a.json")), first);
    auto d = nlohmann::ordered_json::parse(first);
    EXPECT_EQ(d["scene"], "FixtureMenu");
    const auto& crate = d["objects"][1]["children"][1];
    EXPECT_EQ(crate["tag"], "cargo");
    EXPECT_NEAR(crate["position"][0].get<double>(), 14, 1e-4);
    // The text set by the press shows that the compared dumps hold state changed by input, not
    // just the scene as loaded.
    EXPECT_EQ(d["objects"][0]["children"][2]["components"][1]["fields"]["text"], "started");
}

}  // namespace
