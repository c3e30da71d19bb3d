// The real window under Xvfb: `rockyard play` opens its window, xdotool
// clicks through a main menu (the mouse acting as a finger) into a driving
// scene, and holding the on-screen accelerator drives the truck. Checked
// from the dump written at the end of the run. Skipped when Xvfb or xdotool
// are missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef RK_ROCKYARD_BIN
#error "RK_ROCKYARD_BIN names the rockyard executable"
#endif

namespace {

namespace fs = std::filesystem;

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

const nlohmann::json* findObject(const nlohmann::json& list, const std::string& name) {
    for (const auto& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// Object by its path from the dump's roots ("/Levels/L1/Machines/Truck").
const nlohmann::json* findPath(const nlohmann::json& roots, const std::string& path) {
    const nlohmann::json* list = &roots;
    const nlohmann::json* found = nullptr;
    std::stringstream ss(path.substr(1));
    std::string part;
    while (std::getline(ss, part, '/')) {
        found = findObject(*list, part);
        if (!found) return nullptr;
        list = &(*found)["children"];
    }
    return found;
}

struct PlayRun {
    int status = -1;
    std::string log;
    nlohmann::json dump;
    std::string dumpText;
    bool haveDump = false;
};

// Runs `rockyard play` under a fresh Xvfb screen of 1280x720 with the
// given game root (empty: the game's own) and xdotool steps ($w is the
// window, $pid the game), then reads the dump.
PlayRun playUnderXvfb(const std::string& root, long long frames, const std::string& steps,
                      const std::string& extraArgs = "") {
    PlayRun r;
    const fs::path dir = fs::temp_directory_path() / ("rk_play_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path dump = dir / "dump.json", log = dir / "play.log", script = dir / "play.sh";
    const std::string fixtures = RK_TEST_FIXTURES;
    {
        std::ofstream s(script);
        s << "set -u\n";
        if (!root.empty()) s << "export ROCKYARD_ROOT='" << root << "'\n";
        else s << "unset ROCKYARD_ROOT\n";
        s << "export SDL_AUDIODRIVER=dummy\n"
          << "unset SDL_VIDEODRIVER\n"
          << "export LSAN_OPTIONS=\"${LSAN_OPTIONS:-suppressions=" << fixtures
          << "/../lsan.supp:print_suppressions=0}\"\n"
          << "'" << RK_ROCKYARD_BIN << "' play " << extraArgs << " --quit-after-frames " << frames << " --dump-on-exit '"
          << dump.string() << "' --prefs '" << (dir / "prefs.db").string() << "' >'" << log.string()
          << "' 2>&1 &\n"
          << "pid=$!\n"
          // The window fills the 1280x720 screen; coordinates are the window's.
          << "w=$(timeout 60 xdotool search --sync --onlyvisible --name '^Rockyard$' | head -n 1)\n"
          << "[ -n \"$w\" ] || { kill $pid; echo 'no window' >&2; exit 3; }\n"
          // Steps start once the game has presented its first frame: a click
          // before that reaches a window with nothing in it yet (seen on a
          // loaded machine, where start-up takes longer than any fixed wait).
          << "for i in $(seq 600); do grep -q 'first frame after' '" << log.string()
          << "' && break; sleep 0.1; done\n"
          << "at() { xdotool mousemove --window \"$w\" \"$1\" \"$2\"; }\n"
          << steps << "wait $pid\n"
          << "rc=$?\n"
          << "xdotool mouseup 1 2>/dev/null\n"
          << "exit $rc\n";
    }
    const std::string cmd = "timeout 400 xvfb-run -a -s '-screen 0 1280x720x24' sh '" + script.string() + "'";
    r.status = std::system(cmd.c_str());
    std::ifstream logIn(log);
    std::stringstream text;
    text << logIn.rdbuf();
    r.log = text.str();
    std::ifstream in(dump, std::ios::binary);
    if (in.good()) {
        std::stringstream bytes;
        bytes << in.rdbuf();
        r.dumpText = bytes.str();
        r.dump = nlohmann::json::parse(r.dumpText, nullptr, false);
        r.haveDump = !r.dump.is_discarded();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

bool haveXvfbTools() { return have("xvfb-run") && have("Xvfb") && have("xdotool"); }

TEST(WindowPlay, FixtureMenuStartThenTheHeldPedalDrivesUntilTheFramesRunOut) {
    if (!haveXvfbTools()) GTEST_SKIP() << "needs Xvfb, xvfb-run and xdotool";
    const PlayRun r = playUnderXvfb(std::string(RK_TEST_FIXTURES) + "/window", 600,
                                    "sleep 1.5\n"
                                    "at 640 360; xdotool click 1\n"       // Start
                                    "sleep 2\n"
                                    "at 1130 570; xdotool mousedown 1\n");  // hold the accelerator
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "exit status " << r.status << "\n" << r.log;
    EXPECT_NE(r.log.find("first frame after"), std::string::npos) << "ran in the window: " << r.log;
    ASSERT_TRUE(r.haveDump) << "no dump written\n" << r.log;
    EXPECT_EQ(r.dump["frame"], 600);
    ASSERT_EQ(r.dump["scene"], "Game Play") << "the click on Start switched scenes";
    const nlohmann::json* truck = findObject(r.dump["objects"], "Truck");
    ASSERT_NE(truck, nullptr);
    const double z = (*truck)["position"][2];
    EXPECT_GT(z, 3.0) << "the held pedal drove the truck forward from z = 0";
    std::cout << "[ truck ] drove to z = " << z << " m\n";
}

// A player's recording: `play --record` in the window writes the tape, and
// the tape played headless ends in the same dump, byte for byte.
TEST(WindowPlay, ARecordedWindowSessionReplaysHeadlessToTheSameDump) {
    if (!haveXvfbTools()) GTEST_SKIP() << "needs Xvfb, xvfb-run and xdotool";
    const fs::path dir = fs::temp_directory_path() / ("rk_record_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path tape = dir / "session.tape", replayed = dir / "replayed.json";
    const std::string root = std::string(RK_TEST_FIXTURES) + "/window";
    const PlayRun r = playUnderXvfb(root, 400,
                                    "sleep 1.5\n"
                                    "at 640 360; xdotool click 1\n"       // Start
                                    "sleep 1.5\n"
                                    "at 1130 570; xdotool mousedown 1\n"  // hold the accelerator
                                    "sleep 1\n"
                                    "xdotool key --window \"$w\" Left\n",
                                    "--record '" + tape.string() + "'");
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "exit status " << r.status << "\n" << r.log;
    ASSERT_TRUE(r.haveDump) << r.log;
    ASSERT_EQ(r.dump["scene"], "Game Play") << "the recording should hold the click on Start";

    const std::string cmd = "ROCKYARD_ROOT='" + root + "' SDL_AUDIODRIVER=dummy '" RK_ROCKYARD_BIN "' replay '" +
                            tape.string() + "' --prefs '" + (dir / "fresh.db").string() + "' --dump-on-exit '" +
                            replayed.string() + "' >'" + (dir / "replay.log").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream log(dir / "replay.log");
    std::stringstream logText;
    logText << log.rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << logText.str();
    std::ifstream in(replayed, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_TRUE(bytes.str() == r.dumpText) << "the replay ended elsewhere: " << bytes.str().size() << " bytes against "
                                           << r.dumpText.size() << "; kept in " << dir;
    if (bytes.str() == r.dumpText) fs::remove_all(dir);
}

TEST(WindowPlay, GameMenuLevelOneAndGasThenTheWindowCloses) {
    if (!haveXvfbTools()) GTEST_SKIP() << "needs Xvfb, xvfb-run and xdotool";
    // The game's own scenes: main menu, its level panel, level 1, the
    // first-time help and the briefing closed, then the gas pedal held; the
    // run ends as a closed window does (SIGTERM reaches SDL as a quit).
    const PlayRun r = playUnderXvfb("", 100000,
                                    "sleep 2\n"
                                    "at 640 440; xdotool click 1\n"   // LEVELS
                                    "sleep 1\n"
                                    "at 280 280; xdotool click 1\n"   // level 1
                                    "sleep 1\n"
                                    "at 1130 650; xdotool click 1\n"  // PLAY
                                    "sleep 6\n"
                                    "at 640 475; xdotool click 1\n"   // the first-time help's OK
                                    "sleep 1.5\n"
                                    "at 640 445; xdotool click 1\n"   // the briefing's OK
                                    "sleep 1\n"
                                    "at 1175 575; xdotool mousedown 1\n"  // GAS
                                    "sleep 5\n"
                                    "kill -TERM $pid\n");
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "exit status " << r.status << "\n" << r.log;
    ASSERT_TRUE(r.haveDump) << "no dump written\n" << r.log;
    ASSERT_EQ(r.dump["scene"], "Game Play") << r.log;
    EXPECT_EQ(r.dump["shared"]["Level_Selected_Param"], 1);
    const nlohmann::json* truck = findPath(r.dump["objects"], "/Levels/L1/Machines/Truck");
    ASSERT_NE(truck, nullptr);
    const double z = (*truck)["position"][2];
    EXPECT_GT(z, -5.0) << "the held gas pedal drove the truck on from z = -10";
    std::cout << "[ truck ] drove to z = " << z << " m\n";
}

// Escape in the window on each screen, as a player presses it: each case
// clicks its way to a screen, presses Escape, and reads the screen shown
// from the dump.
TEST(WindowPlay, EscapeGivesEachScreenItsBackAction) {
    if (!haveXvfbTools()) GTEST_SKIP() << "needs Xvfb, xvfb-run and xdotool";
    const std::string esc = "xdotool key --window \"$w\" Escape; sleep 1\n";
    const std::string toPlay = "sleep 2\nat 640 440; xdotool click 1\nsleep 1\n"  // LEVELS
                               "at 280 280; xdotool click 1\nsleep 1\n"           // level 1
                               "at 1130 650; xdotool click 1\nsleep 6\n";         // PLAY
    struct Case {
        const char* screen;
        std::string steps;
        std::string scene;
        std::vector<std::pair<std::string, bool>> shown;  // object path, active
    };
    const std::vector<Case> cases = {
        {"main menu: the quit dialog", "sleep 2\n" + esc, "MainMenu",
         {{"/Canvas/QuitDialog", true}, {"/Canvas/MainPanel", true}}},
        {"main menu's level panel: nothing", "sleep 2\nat 640 440; xdotool click 1\nsleep 1\n" + esc, "MainMenu",
         {{"/Canvas/LevelPanel", true}, {"/Canvas/QuitDialog", false}}},
        {"mode selection: back to the main menu", "sleep 2\nat 640 340; xdotool click 1\nsleep 2\n" + esc + "sleep 1\n",
         "MainMenu", {{"/Canvas/MainPanel", true}}},
        {"level selection: back to mode selection",
         "sleep 2\nat 640 340; xdotool click 1\nsleep 2\nat 420 360; xdotool click 1\nsleep 2\n" + esc + "sleep 1\n",
         "ModeSelection", {}},
        {"play: help, briefing closed, then paused", toPlay + esc + esc + esc + "sleep 1\n", "Game Play",
         {{"/UI/FirstHelp", false}, {"/UI/Briefing", false}, {"/UI/Pause", true}}},
        {"pause panel: resumed", toPlay + esc + esc + esc + "sleep 1\n" + esc, "Game Play",
         {{"/UI/Pause", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const PlayRun r = playUnderXvfb("", 100000, c.steps + "kill -TERM $pid\n");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "exit status " << r.status << "\n" << r.log;
        ASSERT_TRUE(r.haveDump) << "no dump written\n" << r.log;
        EXPECT_EQ(r.dump["scene"], c.scene) << r.log;
        for (const auto& [path, active] : c.shown) {
            const nlohmann::json* o = findPath(r.dump["objects"], path);
            ASSERT_NE(o, nullptr) << path;
            EXPECT_EQ((*o)["active"], active) << path;
        }
        if (std::string(c.screen).rfind("pause panel", 0) == 0) EXPECT_EQ(r.dump["timeScale"], 1.0);
        else if (std::string(c.screen).rfind("play", 0) == 0) EXPECT_EQ(r.dump["timeScale"], 0.0);
    }
}

}  // namespace
