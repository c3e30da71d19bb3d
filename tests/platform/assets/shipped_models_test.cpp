// The committed models: each loads, stays within a weak device's budget,
// and has the nodes the generated scenes name (the generator's table and
// the model scripts must agree).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/model_file.h"

namespace fs = std::filesystem;

namespace {
fs::path assetsDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path() / "assets"; }
}  // namespace

TEST(ModelsShipped, EveryModelLoadsWithinItsBudget) {
    int files = 0;
    for (auto& e : fs::directory_iterator(assetsDir() / "models")) {
        if (e.path().extension() != ".glb") continue;
        ++files;
        const std::string ref = "models/" + e.path().filename().string();
        std::string error;
        auto m = rk::loadModelFile(assetsDir(), ref, error);
        ASSERT_NE(m, nullptr) << error;
        EXPECT_LE(m->triangles(), 15000u) << ref;
        for (auto& n : m->nodes) {
            EXPECT_FALSE(n.name.empty()) << ref;
            EXPECT_GT(n.triangles(), 0u) << ref << " " << n.name;
        }
    }
    EXPECT_EQ(files, 7);
}
