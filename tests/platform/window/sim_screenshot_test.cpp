// The sim's `screenshot FILE` through the window build's hook: a PNG of the
// sim's screen size, drawn offscreen without any display.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <sstream>

#include "app/sim_runner.h"
#include "platform/window/gl_host.h"

namespace {

namespace fs = std::filesystem;

// Runs one sim script that loads two scenes and takes a screenshot of each, then reads the picture
// sizes back from the files. The screen size changes between the shots, so the second picture can
// only be right if the size is taken when the screenshot command runs. The files go to a folder
// named after the process id, removed at the end.
TEST(SimScreenshot, WritesThePictureAtTheSimsScreenSize) {
    std::string err;
    if (!rk::GlHost::ensureOffscreen(err)) GTEST_SKIP() << "no offscreen GL: " << err;
    const fs::path dir = fs::temp_directory_path() / ("rk_simshot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string menu = (dir / "menu.png").string(), drive = (dir / "drive.png").string();
    const std::string fixtures = RK_TEST_FIXTURES "/window";
    rk::app::SimConfig cfg;
    cfg.sceneDirs = {fixtures};
    std::ostringstream out, errs;
    const std::string script = "screen 960 540\n"
                               "load-file " + fixtures + "/scenes/menu.json\n"
                               "frames 2\n"
                               "screenshot " + menu + "\n"
                               "screen 1280 720\n"
                               "load-file " + fixtures + "/scenes/drive.json\n"
                               "frames 5\n"
                               "screenshot " + drive + "\n";
    ASSERT_EQ(rk::app::runSimText(script, "shot.sim", cfg, out, errs), 0) << errs.str();
    int w = 0, h = 0, n = 0;
    // Reads only the header, which is enough for the size; the pixels are not decoded or checked.
    ASSERT_TRUE(stbi_info(menu.c_str(), &w, &h, &n)) << menu;
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    ASSERT_TRUE(stbi_info(drive.c_str(), &w, &h, &n)) << drive;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
