#include "platform/services/services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/printable.h"

extern char** environ;

namespace rk {

namespace {

std::string isoTimeUtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (millis < 0) millis += 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(millis));
    return buf;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The browser launcher treats anything it recognises as a file, a scheme
// handler or an option, so only plain web addresses are let through.
bool isWebUrl(const std::string& url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

std::string AdRequest::describe() const {
    switch (kind) {
        case Kind::Banner: return "banner " + std::to_string(placement);
        case Kind::HideBanner: return "hide";
        case Kind::Interstitial: return "interstitial " + std::to_string(placement);
    }
    return "unknown";
}

void AdService::showBanner(int placement) {
    bannerShown_ = true;
    bannerPlacement_ = placement;
    record(AdRequest::Kind::Banner, placement);
}

void AdService::hideBanner() {
    bannerShown_ = false;
    record(AdRequest::Kind::HideBanner, 0);
}

void AdService::showInterstitial(int placement) { record(AdRequest::Kind::Interstitial, placement); }

void AdService::record(AdRequest::Kind kind, int placement) {
    AdRequest request{kind, placement, frameSource ? frameSource() : 0};
    requests_.push_back(request);
    if (onRequest) onRequest(request);
}

void AnalyticsService::designEvent(const std::string& name) {
    // Fire and forget: a full disk, a missing folder or odd bytes in the name
    // must never reach the game.
    try {
        events_.push_back(name);
        if (file_.empty()) return;
        nlohmann::json line = {{"event", name}, {"time", isoTimeUtcNow()}};
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        // O_NONBLOCK: a FIFO with no reader fails at once instead of waiting.
        int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd < 0) return;
        // One write with O_APPEND keeps lines whole even with several writers.
        ssize_t written;
        do {
            written = ::write(fd, text.data(), text.size());
        } while (written < 0 && errno == EINTR);
        ::close(fd);
    } catch (...) {
    }
}

bool UrlService::open(const std::string& url) {
    reapLaunchers();
    if (!isWebUrl(url)) {
        std::string line = "refused to open URL: " + printable(url);
        if (logSink) {
            logSink(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        return false;
    }
    opened_.push_back(url);
    if (launchBrowser) launch(url);
    return true;
}

#ifdef __EMSCRIPTEN__
void UrlService::launch(const std::string& url) {
    // In the browser a URL opens in a new tab; only http and https reach
    // here (open() refuses the rest), and the new page gets no handle back.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
}

void UrlService::reapLaunchers() {}
#else
void UrlService::launch(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher chats on stdout, which may be the sim's report.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
        launchers_.push_back(pid);
    } else {
        std::string line = "could not start xdg-open for URL: " + printable(url) + " (" + std::strerror(rc) + ")";
        if (logSink) {
            logSink(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
}

void UrlService::reapLaunchers() {
    // We never wait for the browser; collect launchers that have finished so
    // they do not linger as zombies.
    std::vector<int> running;
    for (int pid : launchers_) {
        if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
    }
    launchers_.swap(running);
}
#endif

void DebugLog::write(const std::string& text) {
    entries_.push_back(text);
    if (echo) {
        // Whatever the program printed before this entry goes out first, so
        // that both streams read in order in one terminal or file.
        std::fflush(stdout);
        std::string line = text + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

}  // namespace rk
