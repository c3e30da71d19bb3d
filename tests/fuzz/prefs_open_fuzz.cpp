// The preference store's open path on a file of arbitrary bytes: it must
// report, move the file aside and start empty, never crash or leak.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/prefs/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/rockyard-fuzz-prefs-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string path = dir + "/prefs.db";
    // Clear what an earlier input left behind, moved-aside copies included.
    for (int i = 0; i < 4; ++i) {
        std::remove((path + ".corrupt-" + std::to_string(i)).c_str());
    }
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string problem;
    auto store = rk::SqlitePrefStore::open(path, &problem);
    if (store) {
        (void)store->getInt("levelseleted", 1);
        store->setInt("level_completed", 2);
        store->flush();
    }
    std::remove((path + ".corrupt-1").c_str());
    return 0;
}
