// Screenshots drawn offscreen (SDL's offscreen driver, no X server): the
// picture has the asked size, shows the scene's content where it should be,
// and failures are reported, not crashed on.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/window/gl_host.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_scenes.h"  // tests/platform/window

namespace {

namespace fs = std::filesystem;

// Saves engine pictures to PNG files in a temporary folder and decodes them again, so the checks
// cover the whole way from drawing to the file on disk. The fixture makes the folder, load()
// prepares an engine that has run one frame, and each test owns its engine. Failures are judged by
// the return value together with the error text.
struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

// Asks for four channels whatever the file holds, so at() can rely on four bytes a pixel. A file
// that cannot be decoded gives empty pixels, so check the size before calling at().
Png readPng(const std::string& path) {
    Png p;
    int n = 0;
    unsigned char* d = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (d) {
        p.px.assign(d, d + size_t(p.w) * size_t(p.h) * 4);
        stbi_image_free(d);
    }
    return p;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        if (!rk::GlHost::ensureOffscreen(err)) GTEST_SKIP() << "no offscreen GL: " << err;
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("rk_shot_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // This also runs after a skipped SetUp, when dir_ is empty. The error_code form does not
        // throw for a path it cannot remove.
        fs::remove_all(dir_, ec);
    }
    void load(rk::Engine& e, rk::SceneBuilder b) {
        rk::UiSystem::install(e);
        e.buildList = {{"Test", std::move(b)}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        e.runFrame(0.02);
    }
    fs::path dir_;
};

TEST_F(ScreenshotTest, ReferenceSceneShowsTheLitBoxOverTheFoggedGround) {
    rk::Engine e;
    load(e, [](rk::Engine& en, std::string&) { return rk::testscenes::referenceScene(en); });
    const std::string file = (dir_ / "ref.png").string();
    std::string err;
    ASSERT_TRUE(rk::saveScreenshot(e, file, 640, 360, err)) << err;
    Png p = readPng(file);
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 360);
    // The orange box sits in the middle of the picture.
    const uint8_t* box = p.at(320, 215);
    // Orange means red well above blue; a margin of 40 out of 255 leaves room for lighting.
    EXPECT_GT(box[0], box[2] + 40) << "box pixel " << int(box[0]) << "," << int(box[1]) << "," << int(box[2]);
    // The top rows are the camera's background colour (0.62, 0.7, 0.8).
    const uint8_t* sky = p.at(20, 5);
    // 0.8 * 255 = 204 for blue and 0.62 * 255 = 158 for red.
    EXPECT_NEAR(sky[2], 204, 3);
    EXPECT_NEAR(sky[0], 158, 3);
}

TEST_F(ScreenshotTest, BadSizeAndUnwritablePathAreReported) {
    rk::Engine e;
    load(e, [](rk::Engine& en, std::string&) { return rk::testscenes::referenceScene(en); });
    std::string err;
    EXPECT_FALSE(rk::saveScreenshot(e, (dir_ / "a.png").string(), 0, 100, err));
    EXPECT_NE(err.find("out of range"), std::string::npos) << err;
    // Cleared so that the next search cannot match text left by the first failure.
    err.clear();
    // The size is valid and the folder "missing" was never created, so the failure comes from
    // writing the file.
    EXPECT_FALSE(rk::saveScreenshot(e, (dir_ / "missing" / "b.png").string(), 64, 64, err));
    EXPECT_NE(err.find("could not write"), std::string::npos) << err;
}

}  // namespace
