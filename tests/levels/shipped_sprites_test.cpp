// Every picture the shipped scenes and prefabs name is drawn as meant: a
// PNG under assets/sprites/ that decodes, or a shape the sprite drawer knows.
// A misspelt icon would otherwise fall back to a plain rounded panel without
// a word in any log.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/render/gl_sprite_data.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(ShippedSprites, EveryNamedPictureIsAFileOrAKnownShape) {
    const fs::path root = fs::path(RK_TEST_FIXTURES).parent_path().parent_path();
    const std::string key = "\"sprite\": \"";
    std::set<std::string> names;
    for (const char* dir : {"scenes", "prefabs"})
        for (auto& e : fs::recursive_directory_iterator(root / dir)) {
            if (e.path().extension() != ".json") continue;
            const std::string text = rk::test::readFile(e.path().string());
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                const size_t from = at + key.size(), to = text.find('"', from);
                if (to != std::string::npos) names.insert(text.substr(from, to - from));
            }
        }
    EXPECT_GE(names.size(), 10u + 8u) << "the level maps and the controls' icons";
    const std::vector<std::string> dirs{(root / "assets" / "sprites").string()};
    for (const auto& name : names) {
        rk::gl::SpritePixels px;
        std::string problem;
        const bool file = rk::gl::loadSpriteFile(name, dirs, px, problem);
        EXPECT_TRUE(problem.empty()) << name << ": " << problem;
        EXPECT_TRUE(file || rk::gl::spriteShape(name) != "panel") << name << " is neither a file nor a known shape";
    }
}
