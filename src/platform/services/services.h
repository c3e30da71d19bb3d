// Outside services the game reaches: ad mediation, analytics, the system
// browser, and the debug log. Each is an interface whose default records
// what was asked, so headless runs and tests can read it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rk {

// Drops the oldest entries of a record so that at most `keep` remain.
template <class T>
void keepLast(std::vector<T>& v, size_t keep) {
    if (v.size() > keep) v.erase(v.begin(), v.end() - std::ptrdiff_t(keep));
}

struct AdRequest {
    enum class Kind { Banner, HideBanner, Interstitial };
    Kind kind;
    int placement = 0;    // unused for HideBanner
    int64_t frame = 0;    // engine frame counter when it was asked
    std::string describe() const;  // "banner 0", "hide", "interstitial 2"
};

class AdService {
public:
    virtual ~AdService() = default;
    void showBanner(int placement);
    void hideBanner();
    void showInterstitial(int placement);
    const std::vector<AdRequest>& requests() const { return requests_; }
    void keepLastRequests(size_t n) { keepLast(requests_, n); }
    bool bannerShown() const { return bannerShown_; }
    int bannerPlacement() const { return bannerPlacement_; }
    // Frame counter source, set by the engine.
    std::function<int64_t()> frameSource;
    // A window backend hooks these to draw placeholders.
    std::function<void(const AdRequest&)> onRequest;
private:
    void record(AdRequest::Kind kind, int placement);
    std::vector<AdRequest> requests_;
    bool bannerShown_ = false;
    int bannerPlacement_ = 0;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Records the event and appends {"event": NAME, "time": ...} as one JSON
    // line to the events file when one is set. Never blocks or throws.
    void designEvent(const std::string& name);
    void setEventsFile(const std::string& path) { file_ = path; }
    const std::vector<std::string>& events() const { return events_; }
    void keepLastEvents(size_t n) { keepLast(events_, n); }
private:
    std::vector<std::string> events_;
    std::string file_;
};

class UrlService {
public:
    virtual ~UrlService() = default;
    // Only http:// and https:// URLs are opened, through an argument vector
    // (xdg-open URL), never a shell. Others are refused with a log line.
    // Returns whether the URL was accepted. The scheme is matched without
    // regard to case; a URL with no host, a space or a control character is
    // refused. Log lines go to logSink, or to stderr when it is unset.
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }
    void keepLastOpened(size_t n) { keepLast(opened_, n); }
    // When false (headless, tests), accepted URLs are only recorded.
    bool launchBrowser = false;
    std::function<void(const std::string&)> logSink;
private:
    void launch(const std::string& url);
    void reapLaunchers();
    std::vector<std::string> opened_;
    std::vector<int> launchers_;  // xdg-open processes not yet collected
};

class DebugLog {
public:
    // One entry with exactly the text; also written to stderr when echo is on.
    void write(const std::string& text);
    const std::vector<std::string>& entries() const { return entries_; }
    bool echo = true;
    void clear() { entries_.clear(); }
    void keepLastEntries(size_t n) { keepLast(entries_, n); }
private:
    std::vector<std::string> entries_;
};

// Flags as the game writes them in the log.
inline const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace rk
