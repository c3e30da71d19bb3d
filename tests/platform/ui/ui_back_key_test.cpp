// The Back key (Escape, a phone's back button) clicks the topmost button
// marked `backKey` that nothing covers, once per press: the scene decides
// what "back" means on each screen.
#include "platform/ui/ui_fixture.h"

using namespace uitest;
using rk::Vec2;

namespace {

// A screen with a marked Pause button at the top left, and a dialog (its own
// canvas, drawn over the screen) with a dim over everything and a marked
// Close button; a second marked button lies under the dialog's card.
class UiBackKey : public UiFixture {
public:
    void SetUp() override {
        load([](rk::Scene& s) {
            auto* screen = canvas(s, "Screen");
            auto marked = [&](rk::GameObject* parent, const char* name, Vec2 pos) {
                rk::GameObject* o = box(s, parent, name, pos, 80);
                o->addComponent<Probe>();
                auto* b = o->addComponent<rk::Button>();
                b->onClick = list({call(o, "clicked")});
                b->backKey = true;
                return o;
            };
            marked(screen, "Pause", {-560, 300});
            marked(screen, "UnderCard", {0, 0});
            auto* plain = box(s, screen, "Plain", {400, 0}, 80);
            plain->addComponent<Probe>();
            plain->addComponent<rk::Button>()->onClick = list({call(plain, "clicked")});
            auto* dialog = canvas(s, "Dialog", 5);
            dialog->setActive(false);
            auto* dim = element(s, dialog, "Dim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            auto* card = box(s, dim, "Card", {0, 0}, 300);
            marked(card, "Close", {0, -100});
        });
    }
    int clicks(const char* path) { return int(probe(path)->calls.size()); }
    void back(const char* key = "Escape") {
        e.input.keyDown(key);
        frame();
        e.input.keyUp(key);
        frame();
    }
};

TEST_F(UiBackKey, ClicksTheTopmostMarkedButtonNothingCovers) {
    // Without the dialog, the topmost marked button in draw order is the
    // centre one (drawn after Pause).
    back();
    EXPECT_EQ(clicks("/Screen/UnderCard"), 1);
    EXPECT_EQ(clicks("/Screen/Pause"), 0);
    EXPECT_EQ(clicks("/Screen/Plain"), 0) << "an unmarked button is never the Back key's";

    // The open dialog's dim covers every button of the screen: only its own
    // marked button is reachable.
    find("/Dialog")->setActive(true);
    back("Back");
    EXPECT_EQ(clicks("/Dialog/Dim/Card/Close"), 1);
    EXPECT_EQ(clicks("/Screen/UnderCard"), 1);
    EXPECT_EQ(clicks("/Screen/Pause"), 0);
}

TEST_F(UiBackKey, ACoveredOrOffButtonIsPassedForTheNextOne) {
    // The dialog's Close is switched off: the dim still covers the screen, so
    // nothing is clicked.
    find("/Dialog")->setActive(true);
    find("/Dialog/Dim/Card/Close")->getComponent<rk::Button>()->interactable = false;
    back();
    EXPECT_EQ(clicks("/Dialog/Dim/Card/Close"), 0);
    EXPECT_EQ(clicks("/Screen/UnderCard"), 0);
    EXPECT_EQ(clicks("/Screen/Pause"), 0);

    // Without the dialog, a non-interactable topmost button gives way to
    // the next marked one.
    find("/Dialog")->setActive(false);
    find("/Screen/UnderCard")->getComponent<rk::Button>()->interactable = false;
    back();
    EXPECT_EQ(clicks("/Screen/Pause"), 1);
}

TEST_F(UiBackKey, OneClickPerPressHoweverLongTheKeyIsHeld) {
    e.input.keyDown("Escape");
    for (int i = 0; i < 10; ++i) frame();
    e.input.keyUp("Escape");
    frame();
    EXPECT_EQ(clicks("/Screen/UnderCard"), 1);
    EXPECT_EQ(ui->backButton(), find("/Screen/UnderCard"));
}

}  // namespace
