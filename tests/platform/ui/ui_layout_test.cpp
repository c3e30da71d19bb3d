// Layout: rectangles from anchors, pivots and sizes at two screen sizes, the
// canvas scale, element world positions; hit testing order and filters.
#include "platform/ui/ui_fixture.h"

using namespace uitest;
using rk::Vec2;

namespace {

// Corners and pivot in screen pixels, with y counted up from the bottom edge.
struct Rect {
    Vec2 min, max, pivot;
};

class UiLayout : public UiFixture {
protected:
    void build(Vec2 screen) {
        e.input.screenSize = screen;
        load([](rk::Scene& s) {
            auto* c = canvas(s, "Canvas");
            element(s, c, "BottomLeft", {0, 0}, {0, 0}, {0, 0}, {20, 10}, {100, 50});
            element(s, c, "TopRight", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50});
            element(s, c, "BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
            element(s, c, "Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
            auto* panel = box(s, c, "Panel", {0, 0}, 200);
            panel->getComponent<rk::UiRect>()->setSizeDelta({200, 100});
            element(s, panel, "Tab", {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {50, 50});
        });
    }
    Rect rectOf(const std::string& path) {
        auto* r = find(path)->getComponent<rk::UiRect>();
        return {r->screenMin(), r->screenMax(), r->screenPivot()};
    }
};

void expectVec(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(UiLayout, AnchorsAtEdgesAtTwoScreenSizes) {
    struct Case {
        Vec2 screen;
        const char* path;
        Rect want;
    } cases[] = {
        // 1280x720: one canvas unit is one pixel.
        {{1280, 720}, "/Canvas/BottomLeft", {{20, 10}, {120, 60}, {20, 10}}},
        {{1280, 720}, "/Canvas/TopRight", {{1160, 660}, {1260, 710}, {1260, 710}}},
        {{1280, 720}, "/Canvas/BottomBar", {{0, 0}, {1280, 80}, {640, 0}}},
        {{1280, 720}, "/Canvas/Stretch", {{20, 20}, {1260, 700}, {640, 360}}},
        {{1280, 720}, "/Canvas/Panel", {{540, 310}, {740, 410}, {640, 360}}},
        {{1280, 720}, "/Canvas/Panel/Tab", {{750, 335}, {800, 385}, {750, 360}}},
        // 2400x1080: scaled by height, 1.5 pixels a unit; the wider screen
        // gives edge-anchored elements more room between them.
        {{2400, 1080}, "/Canvas/BottomLeft", {{30, 15}, {180, 90}, {30, 15}}},
        {{2400, 1080}, "/Canvas/TopRight", {{2220, 990}, {2370, 1065}, {2370, 1065}}},
        {{2400, 1080}, "/Canvas/BottomBar", {{0, 0}, {2400, 120}, {1200, 0}}},
        {{2400, 1080}, "/Canvas/Stretch", {{30, 30}, {2370, 1050}, {1200, 540}}},
        {{2400, 1080}, "/Canvas/Panel", {{1050, 465}, {1350, 615}, {1200, 540}}},
        {{2400, 1080}, "/Canvas/Panel/Tab", {{1365, 502.5f}, {1440, 577.5f}, {1365, 540}}},
    };
    for (auto& c : cases) {
        // Loads the scene anew for the case's screen, on the same engine.
        build(c.screen);
        const std::string what = std::string(c.path) + " at " + std::to_string(int(c.screen.x));
        Rect got = rectOf(c.path);
        expectVec(got.min, c.want.min, what + " min");
        expectVec(got.max, c.want.max, what + " max");
        expectVec(got.pivot, c.want.pivot, what + " pivot");
        // The world position is the pivot in pixels.
        rk::Vec3 p = find(c.path)->position();
        expectVec({p.x, p.y}, c.want.pivot, what + " world");
        EXPECT_EQ(p.z, 0.0f) << what;
    }
}

TEST_F(UiLayout, LocalPositionsReadInCanvasUnits) {
    build({2400, 1080});
    auto* canvasObj = find("/Canvas");
    // 1080 / 720 = 1.5; the width ratio would be 2400 / 1280 = 1.875.
    EXPECT_FLOAT_EQ(canvasObj->getComponent<rk::Canvas>()->scaleFactor(), 1.5f);
    // The pivots lie at 1365 and 1200 pixels, and (1365 - 1200) / 1.5 gives 110 units, so the
    // canvas scale must not show in local positions.
    rk::Vec3 local = find("/Canvas/Panel/Tab")->localPosition();
    EXPECT_NEAR(local.x, 110.0f, 1e-3f);  // the panel's half width plus 10
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

// A component sliding a panel writes its local position: the panel is drawn
// and hit where it was put (its children with it), the move becomes its
// offset in canvas units, so it survives a change of screen size, and a
// parent moving alone does not count as a move of its children.
TEST_F(UiLayout, AnElementMovedThroughItsLocalPositionStaysThere) {
    build({1280, 720});
    find("/Canvas/Panel")->setLocalPosition({300, -20, 0});
    frame();
    expectVec(rectOf("/Canvas/Panel").pivot, {940, 340}, "moved panel");
    expectVec(rectOf("/Canvas/Panel/Tab").pivot, {1050, 340}, "its tab");
    expectVec(find("/Canvas/Panel")->getComponent<rk::UiRect>()->anchoredPosition(), {300, -20}, "offset");
    EXPECT_EQ(ui->hitAt({1050, 340}), find("/Canvas/Panel/Tab"));
    EXPECT_EQ(find("/Canvas/Panel")->localPosition().x, 300.0f) << "the written value reads back exactly";

    e.input.screenSize = {2400, 1080};
    frame();
    expectVec(rectOf("/Canvas/Panel").pivot, {1200 + 450, 540 - 30}, "moved panel on a larger screen");
    expectVec(rectOf("/Canvas/Panel/Tab").pivot, {1650 + 165, 510}, "its tab, not moved on its own");
}

TEST_F(UiLayout, MarkerWorldPositionFollowsScreenChanges) {
    e.input.screenSize = {1280, 720};
    load([](rk::Scene& s) {
        auto* c = canvas(s, "Canvas");
        element(s, c, "Marker", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {10, 10});
    });
    rk::Vec3 p = find("/Canvas/Marker")->position();
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 50.0f);
    // Nothing in the scene is touched: the frame alone must bring the marker to its new place.
    // Both sides double, so the scale is 2 and (100, 50) becomes (200, 100).
    e.input.screenSize = {2560, 1440};
    frame();
    p = find("/Canvas/Marker")->position();
    EXPECT_NEAR(p.x, 200.0f, 1e-3f);
    EXPECT_NEAR(p.y, 100.0f, 1e-3f);
}

// Two canvases; the second in load order draws below the first by its sort
// order. Elements overlap at the screen centre.
class UiHit : public UiFixture {
public:
    void SetUp() override {
        load([](rk::Scene& s) {
            auto* top = canvas(s, "Top", 5);
            box(s, top, "Popup", {0, 0}, 50);
            auto* low = canvas(s, "Low", 0);
            auto* panel = box(s, low, "Panel", {0, 0}, 400);
            box(s, panel, "Under", {0, 0}, 100);
            box(s, panel, "Over", {0, 0}, 100);       // later sibling: above Under
            box(s, panel, "Label", {150, 0}, 40, false);
            {
                auto* t = s.createObject("Text", panel);
                auto* r = t->addComponent<rk::UiRect>();
                r->setAnchoredPosition({-150, 0});
                r->setSizeDelta({40, 40});
                t->addComponent<rk::UiText>()->raycastTarget = true;
            }
        });
    }
    std::string hitName(Vec2 p) {
        auto* o = ui->hitAt(p);
        return o ? o->name() : "";
    }
};

TEST_F(UiHit, TopmostTargetWins) {
    const Vec2 centre{640, 360};
    EXPECT_EQ(hitName(centre), "Popup");  // higher sort order, though loaded first
    find("/Top")->getComponent<rk::Canvas>()->sortOrder = -1;
    // No frame runs between the change and the next hit test, so the new order is laid out by
    // hand.
    ui->layout();
    EXPECT_EQ(hitName(centre), "Over");  // now below the other canvas
    // 70 pixels from the centre is past the boxes' half size of 50 but within the panel's 200.
    EXPECT_EQ(hitName({640 + 70, 360}), "Panel");  // outside the boxes, inside the panel
    EXPECT_EQ(hitName({640 + 150, 360}), "Panel");  // an element without image is no target
    EXPECT_EQ(hitName({640 - 150, 360}), "Text");   // a text marked as target is
    EXPECT_EQ(hitName({10, 10}), "");
}

TEST_F(UiHit, InactiveDisabledAndNonTargetsPassThrough) {
    const Vec2 centre{640, 360};
    struct Case {
        const char* what;
        std::function<void(UiHit&)> change;
        const char* want;
    } cases[] = {
        {"popup inactive", [](UiHit& t) { t.find("/Top/Popup")->setActive(false); }, "Over"},
        {"top canvas inactive", [](UiHit& t) { t.find("/Top")->setActive(false); }, "Over"},
        {"top canvas disabled", [](UiHit& t) { t.find("/Top")->getComponent<rk::Canvas>()->setEnabled(false); }, "Over"},
        {"image disabled",
         [](UiHit& t) { t.find("/Top/Popup")->getComponent<rk::UiImage>()->setEnabled(false); }, "Over"},
        {"not a raycast target",
         [](UiHit& t) { t.find("/Top/Popup")->getComponent<rk::UiImage>()->raycastTarget = false; }, "Over"},
        {"popup and Over off",
         [](UiHit& t) {
             // With both gone, the next target down at the centre is the earlier sibling.
             t.find("/Top/Popup")->setActive(false);
             t.find("/Low/Panel/Over")->setActive(false);
         },
         "Under"},
    };
    for (auto& c : cases) {
        SetUp();
        c.change(*this);
        // The test runs no layout after the change, so hitAt must already leave out what was just
        // switched off.
        EXPECT_EQ(hitName(centre), c.want) << c.what;
        // The pointer-over-UI hook lays out afresh and agrees.
        EXPECT_TRUE(e.input.uiHitTest(centre)) << c.what;
    }
}

}  // namespace
