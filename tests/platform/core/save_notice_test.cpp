// A store whose saves fail: the engine tells the log why and shows the
// player one notice a run, over play, without stopping anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"

namespace rk {
namespace {

using ::testing::HasSubstr;

class FailingStore final : public PrefStore {
public:
    std::string reason = "the disk is full";
protected:
    void commit(const std::map<std::string, PrefValue>&, const std::map<std::string, bool>&) override {
        flushError_ = reason;
    }
};

int noticesShown(const Engine& e) {
    return int(std::count_if(e.lastOverlay().labels().begin(), e.lastOverlay().labels().end(),
                             [](const OverlayLabel& l) { return l.text.rfind("Progress could not be saved: ", 0) == 0; }));
}

TEST(SaveNotice, AFailedSaveIsShownOnceAndLoggedForEachReason) {
    Engine e;
    auto store = std::make_unique<FailingStore>();
    FailingStore* failing = store.get();
    e.setPrefs(std::move(store));
    e.buildList.push_back({"Empty", [](Engine& en, std::string&) { return std::make_unique<Scene>(en, "Empty"); }});
    e.loadScene(0);
    e.runFrame(0.02);

    e.prefs().setInt("level_completed", 3);
    e.prefs().flush();
    e.runFrame(0.02);
    EXPECT_EQ(noticesShown(e), 1);
    EXPECT_THAT(e.notice(), HasSubstr("the disk is full"));

    failing->reason = "the folder is read-only";
    for (int i = 0; i < 3; ++i) e.prefs().flush();
    EXPECT_THAT(e.notice(), HasSubstr("the disk is full")) << "one notice a run";
    const auto& log = e.log.entries();
    EXPECT_EQ(std::count(log.begin(), log.end(), "the disk is full"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "the folder is read-only"), 1);

    for (int i = 0; i < 500; ++i) e.runFrame(0.02);  // 10 s later
    EXPECT_EQ(noticesShown(e), 0) << "the notice goes away by itself";
}

}  // namespace
}  // namespace rk
