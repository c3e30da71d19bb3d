#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/prefs/pref_store.h"

namespace rk {

namespace {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Started without HOME (some service managers do that): ask the user
    // database instead of writing next to wherever we were launched.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return ".";
}

}  // namespace

std::string dataDirectory() {
    std::string base;
    // The XDG rules say a relative value is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        base = homeDirectory() + "/.local/share";
    }
    std::string dir = base + "/rockyard";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure shows up when the store opens
    return dir;
}

std::string defaultPrefsPath() { return dataDirectory() + "/prefs.db"; }

}  // namespace rk
