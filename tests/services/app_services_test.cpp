// The pause overlay, the privacy button and the life-cycle relay.
#include <gtest/gtest.h>

#include "support/menu_world.h"
#include "platform/scene/registry.h"
#include "services/app_paused.h"
#include "services/consent_availability.h"
#include "services/on_event.h"
#include "state/pref_keys.h"

using menutest::MenuWorld;

namespace {

// ---- AppPaused ------------------------------------------------------------------

struct Paused : MenuWorld {
    // The extra frame lets the component get through its start before a test sends notices; that
    // start is also where the FirstTime mark is written, as FirstStartIsMarkedOnce relies on.
    Paused() : MenuWorld([](rk::Scene& s) { s.createObject("Pause")->addComponent<AppPaused>(); }) { frame(); }
    // Whether the last overlay pass drew the label, and where.
    bool labelDrawn() {
        // Runs a frame first, because lastOverlay() holds the result of a finished pass and a
        // notice sent just before would not show in it yet. Two calls in a row therefore look at
        // two consecutive frames.
        frame();
        for (auto& l : engine.lastOverlay().labels())
            if (l.text == "Game paused") {
                // The place is checked with EXPECT, so a label in the wrong spot fails the test
                // but still counts as drawn for the caller.
                EXPECT_EQ(l.x, 100);
                EXPECT_EQ(l.y, 100);
                EXPECT_EQ(l.width, 50);
                EXPECT_EQ(l.height, 30);
                return true;
            }
        return false;
    }
};

// The notice that came last decides alone; focus and pause are not tracked as two separate
// conditions. With {'f', false}, {'p', false} the focus never returns, yet the resume takes the
// label away.
TEST(AppPaused, LabelFollowsTheLatestNotice) {
    struct Case {
        const char* name;
        // The flag points opposite ways for the two kinds: 'f' with true means focus is there and
        // hides the label, 'p' with true means paused and shows it.
        std::vector<std::pair<char, bool>> notices;  // 'f' focus(has), 'p' pause(paused)
        bool drawn;
    } cases[] = {
        {"nothing", {}, false},
        {"focus lost", {{'f', false}}, true},
        {"focus lost and back", {{'f', false}, {'f', true}}, false},
        {"to the background", {{'f', false}, {'p', true}}, true},
        {"background and back", {{'f', false}, {'p', true}, {'p', false}, {'f', true}}, false},
        {"resume clears a lost focus", {{'f', false}, {'p', false}}, false},
        {"focus back clears a pause", {{'p', true}, {'f', true}}, false},
    };
    for (auto& c : cases) {
        // A new world for each row, so that no notice carries over from the row before.
        Paused w;
        for (auto [kind, yes] : c.notices) kind == 'f' ? w.engine.sendFocus(yes) : w.engine.sendPause(yes);
        EXPECT_EQ(w.labelDrawn(), c.drawn) << c.name;
        // Asked a second time without a new notice: the label has to stay, or stay away, and not
        // just appear in the one frame after the event.
        EXPECT_EQ(w.labelDrawn(), c.drawn) << c.name << ", next frame";
    }
}

TEST(AppPaused, DrawnAlsoWhileGameTimeStands) {
    Paused w;
    // At scale 0 game time stands still while frames go on, so a label that depended on game time
    // advancing would be missing here.
    w.engine.setTimeScale(0);
    w.engine.sendFocus(false);
    EXPECT_TRUE(w.labelDrawn());
    w.engine.setTimeScale(1);
}

TEST(AppPaused, PauseNoticesAreLogged) {
    Paused w;
    w.engine.sendFocus(false);
    w.engine.sendPause(true);
    w.frame();
    w.engine.sendPause(false);
    w.engine.sendFocus(true);
    std::vector<std::string> pauses;
    // rfind with start position 0 matches only at the beginning of the entry, which makes it a
    // prefix test. The two focus notices are sent as well, so an entry beginning with "Paused"
    // from either of them would break the comparison.
    for (auto& e : w.engine.log.entries())
        if (e.rfind("Paused", 0) == 0) pauses.push_back(e);
    EXPECT_EQ(pauses, (std::vector<std::string>{"PausedTrue", "PausedFalse"}));
}

TEST(AppPaused, FirstStartIsMarkedOnce) {
    Paused w;
    // Already 1 after the constructor's single frame.
    EXPECT_EQ(w.pref(PrefKeys::FirstTime), 1);
    AppPaused::IsShown = true;  // nothing in the game does this; shows that later starts leave it
    w.load();
    w.frame();
    EXPECT_TRUE(AppPaused::IsShown);

    // A stored 0 makes the next load count as a first start again: IsShown drops back to false and
    // the mark is written anew. With the mark at 1, the load above left IsShown alone.
    w.engine.prefs().setInt(PrefKeys::FirstTime, 0);
    w.load();
    w.frame();
    EXPECT_FALSE(AppPaused::IsShown);
    EXPECT_EQ(w.pref(PrefKeys::FirstTime), 1);
}

// ---- ConsentAvailability ---------------------------------------------------------

struct Privacy : MenuWorld {
    // The builder keeps its own copy of url, so it does not matter when it runs or whether the
    // caller's string still exists. The address is in place on the component before the first
    // frame.
    explicit Privacy(std::string url)
        : MenuWorld([url](rk::Scene& s) { s.createObject("Privacy")->addComponent<ConsentAvailability>()->PrivacyPolicyURL = url; }) {
        frame();
    }
    ConsentAvailability& c() { return *engine.scene()->findPath("/Privacy")->getComponent<ConsentAvailability>(); }
};

TEST(ConsentAvailability, PrivacyButtonOpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/privacy", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    for (auto& c : cases) {
        Privacy w(c.url);
        w.c().PrivacyStatusChange();
        // The log line comes whether or not the address is accepted; only the opening itself
        // depends on the http or https scheme.
        EXPECT_TRUE(w.logged("To Load")) << c.url;
        EXPECT_EQ(w.engine.urls.opened().size(), c.opened ? 1u : 0u) << c.url;
        // The guard keeps index 0 from being read on an empty list when the row expects a refusal.
        if (c.opened) {
            EXPECT_EQ(w.engine.urls.opened()[0], c.url);
        }
    }
}

TEST(ConsentAvailability, ToShowOnlyWritesTheLog) {
    Privacy w("https://example.org/privacy");
    w.c().ToShow();
    // The whole log is compared, so any other entry in it at this point fails the test too.
    EXPECT_EQ(w.engine.log.entries(), std::vector<std::string>{"To Show"});
    EXPECT_TRUE(w.engine.urls.opened().empty());
}

// ---- OnEvent -----------------------------------------------------------------------

// A target for the relayed calls; writes to a journal that outlives scenes.
std::vector<std::string>& relayed() {
    // One journal for the whole process, created on first use. Entries from an earlier test are
    // still in it, so a test that reads it has to clear it first.
    static std::vector<std::string> j;
    return j;
}

class EventProbe : public rk::Component {
public:
    void hit(const std::string& what) { relayed().push_back(what); }
};

}  // namespace

// The string registered here is the one callProbe puts into operation; the two must stay equal, or
// the relayed calls do not reach hit().
RK_COMPONENT(EventProbe) { t.op("hit", &EventProbe::hit); }

namespace {

// Builds a list with one call that hands text to the probe. The target is the game object and not
// the component; the operation is found by its name.
rk::ActionList callProbe(rk::GameObject* probe, const std::string& text) {
    rk::ActionList list;
    rk::ActionCall call;
    call.target = probe;
    call.operation = "hit";
    call.arg.kind = rk::ActionArg::Kind::Text;
    call.arg.text = text;
    list.calls.push_back(call);
    return list;
}

using Calls = std::vector<std::string>;

TEST(OnEvent, RelaysEachMomentToItsList) {
    relayed().clear();
    MenuWorld w([](rk::Scene& s) {
        auto* p = s.createObject("Probe");
        p->addComponent<EventProbe>();
        auto* ev = s.createObject("Relay")->addComponent<OnEvent>();
        ev->start = callProbe(p, "start");
        ev->onEnable = callProbe(p, "enable");
        ev->onDisable = callProbe(p, "disable");
        ev->onDestroy = callProbe(p, "destroy");
    });
    EXPECT_EQ(relayed(), Calls{"enable"});  // activation comes with the load, start before the first frame
    w.frame();
    auto* relay = w.engine.scene()->findPath("/Relay");
    // Off and on again with no frame between, and both changes are still relayed. The expected
    // journal also shows that start is not repeated on the second activation.
    relay->setActive(false);
    relay->setActive(true);
    w.frame();
    EXPECT_EQ(relayed(), (Calls{"enable", "start", "disable", "enable"}));
    // Cleared so that only the calls made by leaving the scene remain: an active relay is first
    // disabled, then destroyed.
    relayed().clear();
    w.engine.loadScene("GamePlay");
    w.frame();
    EXPECT_EQ(relayed(), (Calls{"disable", "destroy"}));
}

TEST(OnEvent, AnObjectNeverActiveRelaysNothing) {
    relayed().clear();
    MenuWorld w([](rk::Scene& s) {
        auto* p = s.createObject("Probe");
        p->addComponent<EventProbe>();
        auto* r = s.createObject("Relay");
        // Switched off before the component is added, so OnEvent is at no moment on an active
        // object. Even onDestroy must then stay silent when the scene is left.
        r->setActive(false);
        auto* ev = r->addComponent<OnEvent>();
        ev->start = callProbe(p, "start");
        ev->onEnable = callProbe(p, "enable");
        ev->onDisable = callProbe(p, "disable");
        ev->onDestroy = callProbe(p, "destroy");
    });
    w.frame();
    w.engine.loadScene("GamePlay");
    w.frame();
    EXPECT_TRUE(relayed().empty());
}

TEST(OnEvent, EmptyListsDoNothing) {
    // The four lists keep their defaults while the object goes through enabling, start, disabling
    // and unloading; the empty log shows that a list without calls is not reported as a problem.
    MenuWorld w([](rk::Scene& s) { s.createObject("Relay")->addComponent<OnEvent>(); });
    w.frame();
    auto* relay = w.engine.scene()->findPath("/Relay");
    relay->setActive(false);
    relay->setActive(true);
    w.engine.loadScene("GamePlay");
    w.frame();
    EXPECT_TRUE(w.engine.log.entries().empty());
}

}  // namespace
