// A throwaway game folder with scenes/ and prefabs/, removed with everything
// in it. Header-only, so that the fuzz targets use it too.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace scenetest {

class TempGame {
public:
    TempGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rk_game_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        dir_ = std::filesystem::path(pattern) / "game";
        std::filesystem::create_directories(scenes());
        std::filesystem::create_directories(prefabs());
    }
    ~TempGame() {
        std::error_code ec;
        std::filesystem::remove_all(dir_.parent_path(), ec);
    }
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path scenes() const { return dir_ / "scenes"; }
    std::filesystem::path prefabs() const { return dir_ / "prefabs"; }
    std::vector<std::filesystem::path> roots(const std::vector<std::filesystem::path>& extra = {}) const {
        std::vector<std::filesystem::path> r{scenes(), prefabs()};
        r.insert(r.end(), extra.begin(), extra.end());
        return r;
    }

    // Writes the bytes to dir()/relPath, making folders as needed.
    std::filesystem::path write(const std::string& relPath, const uint8_t* data, size_t size) const {
        const std::filesystem::path p = dir_ / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return p;
    }
    std::filesystem::path write(const std::string& relPath, const std::string& text) const {
        return write(relPath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    // The game's own prefabs (prefabs/ of the checkout), so that the game's
    // scenes load here too.
    void copyGamePrefabs() const {
#ifdef RK_SOURCE_DIR
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(RK_SOURCE_DIR) / "prefabs", prefabs(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
#endif
    }

private:
    std::filesystem::path dir_;
};

#ifdef RK_TEST_FIXTURES
// The fixture game under tests/fixtures/scenes.
inline std::filesystem::path fixtureGame() { return std::filesystem::path(RK_TEST_FIXTURES) / "scenes"; }
#endif

}  // namespace scenetest
