#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"
#include "platform/services/services.h"

namespace rk {
namespace {

// YYYY-MM-DDTHH:MM:SS.mmmZ
bool isIsoUtcMillis(const std::string& t) {
    // A 'd' stands for one digit and other characters must match as they are. Only the form is
    // checked, so 9999-99-99T99:99:99.999Z would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        // isdigit is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    }
    return true;
}

TEST(AdService, RecordsEachRequestWithItsFrameAndTracksTheBanner) {
    AdService ads;
    std::vector<std::string> seen;
    ads.onRequest = [&](const AdRequest& r) { seen.push_back(r.describe() + " @" + std::to_string(r.frame)); };

    // With no frameSource set yet the request is stamped with frame 0, and it is recorded although
    // no banner was up.
    ads.hideBanner();  // nothing shown yet: harmless
    EXPECT_FALSE(ads.bannerShown());
    int64_t frame = 41;
    // Captured by reference, so the later change to 42 shows in the next request without setting
    // the source again.
    ads.frameSource = [&] { return frame; };
    ads.showBanner(0);
    frame = 42;
    ads.showInterstitial(2);
    EXPECT_TRUE(ads.bannerShown()) << "an interstitial leaves the banner alone";
    ads.showBanner(3);
    EXPECT_EQ(ads.bannerPlacement(), 3);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerShown());

    EXPECT_EQ(seen, (std::vector<std::string>{"hide @0", "banner 0 @41", "interstitial 2 @42", "banner 3 @42",
                                              "hide @42"}));
    ASSERT_EQ(ads.requests().size(), 5u);
    // Index 2 because the early hide and the first banner come before it.
    EXPECT_EQ(ads.requests()[2].kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(ads.requests()[2].placement, 2);
}

TEST(AnalyticsService, AppendsOneJsonLinePerEventWithUtcTime) {
    test::TempDir dir;
    const std::string file = dir.file("events.jsonl");
    AnalyticsService analytics;
    // This one stays in memory alone, which is why events() ends with eight entries and the file
    // with seven lines.
    analytics.designEvent("before file");  // recorded, not written
    analytics.setEventsFile(file);
    const std::vector<std::string> names = {"Screen: MainMenu", "quote \" and \\ back", "new\nline", "tab\there",
                                            "", "ünïcode"};
    for (const std::string& n : names) analytics.designEvent(n);
    // These bytes are not valid UTF-8, and nlohmann's dump() throws on such text by default. The
    // in-memory list must keep the exact bytes, while for the file only the readable start is
    // checked.
    analytics.designEvent("bad utf-8 \xff\xfe");

    std::vector<std::string> recorded(names);
    recorded.insert(recorded.begin(), "before file");
    recorded.push_back("bad utf-8 \xff\xfe");
    EXPECT_EQ(analytics.events(), recorded);

    // `analytics` is still alive here, so the lines must reach the file as events come in and not
    // when the service is destroyed.
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> written;
    // Reading by line also tests the escaping: a raw line break from "new\nline" would split the
    // record and make the parse throw.
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line);  // throws (fails) on a bad line
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j.size(), 2u);
        EXPECT_TRUE(isIsoUtcMillis(j.at("time").get<std::string>())) << j.at("time");
        written.push_back(j.at("event").get<std::string>());
    }
    // An assert, because the std::equal below reads names.size() entries from `written` without
    // checking its length.
    ASSERT_EQ(written.size(), names.size() + 1);
    EXPECT_TRUE(std::equal(names.begin(), names.end(), written.begin()));
    EXPECT_THAT(written.back(), ::testing::StartsWith("bad utf-8 "));
}

TEST(AnalyticsService, UnwritableFileNeitherThrowsNorBlocks) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Three ways to fail: the parent folder does not exist, the path is a folder, and a FIFO
    // blocks an ordinary open for writing until a reader comes. The event must be remembered in
    // all three.
    for (const std::string& file : {dir.file("missing/events.jsonl"), dir.path(), fifo}) {
        SCOPED_TRACE(file);
        AnalyticsService analytics;
        analytics.setEventsFile(file);
        EXPECT_NO_THROW(analytics.designEvent("Screen: MainMenu"));  // a FIFO with no reader would hang here
        EXPECT_EQ(analytics.events().size(), 1u);
    }
}

struct UrlCase {
    std::string url;
    bool accepted;
    std::string logLine;  // for refused ones
};

TEST(UrlService, OpensOnlyWebAddresses) {
    const std::vector<UrlCase> cases = {
        {"https://example.com/privacy", true, ""},
        {"http://example.com", true, ""},
        {"HTTP://x", true, ""},
        {"HtTpS://example.com/?q=a&b=$(reboot)", true, ""},
        {"javascript:alert(1)", false, "refused to open URL: javascript:alert(1)"},
        {"file:///etc/passwd", false, "refused to open URL: file:///etc/passwd"},
        {"https://a b", false, "refused to open URL: https://a b"},
        {"https://a\tb", false, "refused to open URL: https://a\\x09b"},
        {"https://x\nrefused to open URL: forged", false, "refused to open URL: https://x\\x0arefused to open URL: forged"},
        {std::string("https://x\0y", 11), false, "refused to open URL: https://x\\x00y"},
        {"https://x\x7f", false, "refused to open URL: https://x\\x7f"},
        // A backslash is escaped too, so a logged "\x0a" is always a newline.
        {"javascript:\\x0a\"", false, "refused to open URL: javascript:\\x5cx0a\\x22"},
        {"https://", false, "refused to open URL: https://"},
        {"http:///etc/passwd", false, "refused to open URL: http:///etc/passwd"},
        {"https:example.com", false, "refused to open URL: https:example.com"},
        {" https://example.com", false, "refused to open URL:  https://example.com"},
        {"--help", false, "refused to open URL: --help"},
        {"example.com", false, "refused to open URL: example.com"},
        {"", false, "refused to open URL: "},
        {"market://details?id=x", false, "refused to open URL: market://details?id=x"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        UrlService urls;
        std::vector<std::string> log;
        urls.logSink = [&](const std::string& line) { log.push_back(line); };
        EXPECT_EQ(urls.open(c.url), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(urls.opened(), std::vector<std::string>{c.url});
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_TRUE(urls.opened().empty());
            EXPECT_EQ(log, std::vector<std::string>{c.logLine});
        }
    }
}

// Puts a stand-in xdg-open first on PATH for the life of the object.
class FakeLauncher {
public:
    explicit FakeLauncher(const test::TempDir& dir, bool install) : out_(dir.file("launched")) {
        if (install) {
            std::string script = dir.file("xdg-open");
            // The script writes to a .tmp file and then renames it, so a reader polling for the
            // final name can't see half the output. mv needs its full path because PATH holds just
            // the test folder.
            test::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out_ + ".tmp\"\n/bin/mv \"" + out_ +
                                        ".tmp\" \"" + out_ + "\"\n");
            chmod(script.c_str(), 0755);
        }
        // Copied into saved_ before setenv, which may invalidate the pointer getenv returned.
        const char* old = std::getenv("PATH");
        saved_ = old ? old : "";
        setenv("PATH", dir.path().c_str(), 1);  // nothing else: a real browser must never start from a test
    }
    ~FakeLauncher() { setenv("PATH", saved_.c_str(), 1); }
    // What the launcher got: its argument count, then each argument.
    std::string waitForOutput() const {
        // The launcher runs as a separate process, so its output may come after open() returns.
        // Polling gives up after 500 waits of 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && !std::filesystem::exists(out_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return test::readFile(out_);
    }

private:
    std::string out_;
    std::string saved_;
};

TEST(UrlService, LaunchesXdgOpenWithTheUrlAsOneArgumentAndNoShell) {
    test::TempDir dir;
    FakeLauncher launcher(dir, true);
    // A shell would split this at ; and | and run the parts in $( ) and backquotes. ${IFS} takes
    // the place of a space, since an address with a space is refused before launching.
    const std::string url = "https://example.com/a;b?c=$(touch${IFS}pwned)&d=`id`|e";
    UrlService urls;
    urls.launchBrowser = true;
    std::vector<std::string> log;
    urls.logSink = [&](const std::string& line) { log.push_back(line); };
    EXPECT_TRUE(urls.open(url));
    // The leading 1 is the argument count, so the address arrived whole and with nothing beside
    // it.
    EXPECT_EQ(launcher.waitForOutput(), "1\n" + url + "\n");
    EXPECT_TRUE(log.empty());
    // Checked after waitForOutput(), once the launcher has had its turn.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(UrlService, MissingLauncherIsLoggedNotFatal) {
    test::TempDir dir;
    FakeLauncher launcher(dir, false);
    UrlService urls;
    urls.launchBrowser = true;
    std::vector<std::string> log;
    urls.logSink = [&](const std::string& line) { log.push_back(line); };
    // True means the address was accepted, not that a browser opened. The failure comes through
    // logSink, and before open() returns, since the log is read without waiting.
    EXPECT_TRUE(urls.open("https://example.com"));
    EXPECT_EQ(urls.opened(), std::vector<std::string>{"https://example.com"});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], ::testing::StartsWith("could not start xdg-open for URL: https://example.com"));
}

TEST(DebugLog, KeepsExactTextAndEchoesOneLineWhenAsked) {
    DebugLog log;
    ::testing::internal::CaptureStderr();
    log.write("Stage 2  ");
    // Stops the copy to stderr but not the recording: "quiet" is missing from the captured text
    // and present in entries(). The trailing spaces of the first line survive in both.
    log.echo = false;
    log.write("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Stage 2  \n");
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"Stage 2  ", "quiet"}));
    log.clear();
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace rk
