// The real window under Xvfb: `rockyard play` opens its window, xdotool
// clicks the menu's Start button (the mouse acting as a finger), the game
// switches to the driving scene, and holding the on-screen accelerator
// drives the truck. Checked from the dump written when the frame count runs
// out. Skipped when Xvfb or xdotool are missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST(WindowPlay, ClickThroughTheMenuAndDriveWithTheHeldPedal) {
    if (!have("xvfb-run") || !have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb, xvfb-run and xdotool";
    const fs::path dir = fs::temp_directory_path() / ("rk_play_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path dump = dir / "dump.json", log = dir / "play.log", script = dir / "play.sh";
    const std::string fixtures = RK_TEST_FIXTURES;
    {
        std::ofstream s(script);
        s << "set -u\n"
          << "export ROCKYARD_ROOT='" << fixtures << "/window'\n"
          << "export SDL_AUDIODRIVER=dummy\n"
          << "unset SDL_VIDEODRIVER\n"
          << "export LSAN_OPTIONS=\"${LSAN_OPTIONS:-suppressions=" << fixtures
          << "/../lsan.supp:print_suppressions=0}\"\n"
          << "'" << RK_ROCKYARD_BIN << "' play --quit-after-frames 600 --dump-on-exit '" << dump.string()
          << "' --prefs '" << (dir / "prefs.db").string() << "' >'" << log.string() << "' 2>&1 &\n"
          << "pid=$!\n"
          // The window fills the 1280x720 screen; coordinates are the window's.
          << "w=$(timeout 60 xdotool search --sync --onlyvisible --name '^Rockyard$' | head -n 1)\n"
          << "[ -n \"$w\" ] || { kill $pid; echo 'no window' >&2; exit 3; }\n"
          << "sleep 1.5\n"
          << "xdotool mousemove --window \"$w\" 640 360 click 1\n"  // Start
          << "sleep 2\n"
          << "xdotool mousemove --window \"$w\" 1130 570 mousedown 1\n"  // hold the accelerator
          << "wait $pid\n"
          << "rc=$?\n"
          << "xdotool mouseup 1 2>/dev/null\n"
          << "exit $rc\n";
    }
    const std::string cmd = "timeout 300 xvfb-run -a -s '-screen 0 1280x720x24' sh '" + script.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream logIn(log);
    std::stringstream logText;
    logText << logIn.rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status << "\n" << logText.str();
    EXPECT_NE(logText.str().find("first frame after"), std::string::npos) << "ran in the window: " << logText.str();

    std::ifstream in(dump);
    ASSERT_TRUE(in.good()) << "no dump written\n" << logText.str();
    const nlohmann::json d = nlohmann::json::parse(in);
    EXPECT_EQ(d["frame"], 600);
    ASSERT_EQ(d["scene"], "Game Play") << "the click on Start switched scenes";
    const nlohmann::json* truck = findObject(d["objects"], "Truck");
    ASSERT_NE(truck, nullptr);
    const double z = (*truck)["position"][2];
    EXPECT_GT(z, 3.0) << "the held pedal drove the truck forward from z = 0";
    std::cout << "[ truck ] drove to z = " << z << " m\n";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
