// The preference store's open path on a file of arbitrary bytes: it must
// report, move the file aside and start empty, never crash or leak.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "platform/prefs/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scenetest::TempGame dir;
    const std::string path = (dir.dir() / "prefs.db").string();
    // Clear what an earlier input left behind: moved-aside copies and
    // SQLite's companion files included.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir(), ec))
        if (entry.path().filename().string().rfind("prefs.db", 0) == 0) std::filesystem::remove(entry.path(), ec);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string problem;
    auto store = rk::SqlitePrefStore::open(path, &problem);
    // Refused: moved aside, or kept in memory only. Either way the player
    // must be told.
    struct stat st;
    const bool movedAside = lstat((path + ".corrupt-1").c_str(), &st) == 0;
    rkfuzz::requireMessage(movedAside || !store->persistent(), problem, "SqlitePrefStore::open");
    if (store) {
        (void)store->getInt("levelseleted", 1);
        store->setInt("level_completed", 2);
        store->flush();
    }
    return 0;
}
