// Layout runs only when something it reads changed: after each kind of
// change, the skipping layout leaves exactly what a full layout gives, and a
// frame in which nothing changed runs none.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_fixture.h"

using namespace uitest;
using rk::Vec2;

namespace {

// Everything layout produces, bit for bit.
struct Snapshot {
    struct Item {
        std::string path;
        bool visible;
        bool hasRect;
        Vec2 min, max, pivot;
        rk::Vec3 position, localScale;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    std::vector<float> canvasScales;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    for (auto& it : s.items)
        os << it.path << (it.visible ? " shown " : " hidden ") << it.min.x << "," << it.min.y << " " << it.max.x << ","
           << it.max.y << " at " << it.position.x << "," << it.position.y << "\n";
    return os;
}

class UiLayoutOnChange : public UiFixture {
public:
    void SetUp() override {
        e.input.screenSize = {1280, 720};
        load([](rk::Scene& s) {
            auto* holder = s.createObject("Holder");
            auto* top = canvas(s, "Top", 3);
            top->setParent(holder, false);
            box(s, top, "Popup", {0, 0}, 50);
            auto* low = canvas(s, "Low", 0);
            auto* panel = box(s, low, "Panel", {0, 0}, 400);
            box(s, panel, "Under", {-50, 0}, 100);
            auto* group = s.createObject("Group", panel);  // no rectangle of its own
            box(s, group, "Inner", {50, 20}, 30);
            element(s, low, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40});
        });
    }
    Snapshot snapshot() const {
        Snapshot s;
        for (const rk::UiDrawItem& it : ui->drawList()) {
            Snapshot::Item i{it.object->path(), it.visible, it.rect != nullptr, {}, {}, {}, it.object->position(),
                             it.object->localScale()};
            if (it.rect) i.min = it.rect->screenMin(), i.max = it.rect->screenMax(), i.pivot = it.rect->screenPivot();
            s.items.push_back(i);
        }
        for (auto* c : e.scene()->findAll<rk::Canvas>(false)) s.canvasScales.push_back(c->scaleFactor());
        return s;
    }
    rk::UiRect* rect(const std::string& path) const { return find(path)->getComponent<rk::UiRect>(); }
};

TEST_F(UiLayoutOnChange, EachChangeGivesWhatAFullLayoutGives) {
    struct Case {
        const char* what;
        std::function<void(UiLayoutOnChange&)> change;
    } cases[] = {
        {"anchored position", [](UiLayoutOnChange& t) { t.rect("/Low/Panel/Under")->anchoredPosition = {-70, 5}; }},
        {"parent size", [](UiLayoutOnChange& t) { t.rect("/Low/Panel")->sizeDelta = {300, 200}; }},
        {"anchors and pivot",
         [](UiLayoutOnChange& t) {
             t.rect("/Low/Corner")->anchorMin = {0, 1};
             t.rect("/Low/Corner")->pivot = {0, 1};
         }},
        {"element switched off", [](UiLayoutOnChange& t) { t.find("/Low/Panel")->setActive(false); }},
        {"canvas disabled", [](UiLayoutOnChange& t) { t.find("/Holder/Top")->getComponent<rk::Canvas>()->setEnabled(false); }},
        {"sort order", [](UiLayoutOnChange& t) { t.find("/Holder/Top")->getComponent<rk::Canvas>()->sortOrder = -1; }},
        {"reference size",
         [](UiLayoutOnChange& t) { t.find("/Low")->getComponent<rk::Canvas>()->referenceSize = {1920, 1080}; }},
        {"screen size", [](UiLayoutOnChange& t) { t.e.input.screenSize = {2400, 1080}; }},
        {"element moved by a write", [](UiLayoutOnChange& t) { t.find("/Low/Panel/Under")->setPosition({5, 6, 7}); }},
        {"plain parent moved", [](UiLayoutOnChange& t) { t.find("/Low/Panel/Group")->setLocalPosition({40, 0, 0}); }},
        {"canvas holder scaled", [](UiLayoutOnChange& t) { t.find("/Holder")->setLocalScale({2, 2, 2}); }},
        {"element created",
         [](UiLayoutOnChange& t) { box(*t.e.scene(), t.find("/Low/Panel"), "Fresh", {10, -30}, 20); }},
        {"element re-parented",
         [](UiLayoutOnChange& t) { t.find("/Low/Corner")->setParent(t.find("/Low/Panel"), true); }},
        {"rectangle added",
         [](UiLayoutOnChange& t) {
             auto* r = t.find("/Low/Panel/Group")->addComponent<rk::UiRect>();
             r->sizeDelta = {60, 60};
         }},
    };
    for (auto& c : cases) {
        SetUp();
        frame();
        c.change(*this);
        ui->layout();
        const Snapshot skipping = snapshot();
        ui->layoutInFull();
        EXPECT_EQ(skipping, snapshot()) << c.what;
        // And a frame after it changes nothing more.
        frame();
        const Snapshot after = snapshot();
        ui->layoutInFull();
        EXPECT_EQ(after, snapshot()) << c.what << ", a frame later";
    }
}

TEST_F(UiLayoutOnChange, QuietFramesAndHitTestsLayNothingOut) {
    frame();
    const uint64_t before = ui->layoutsRun();
    for (int i = 0; i < 5; ++i) {
        frame();
        ui->hitAt({640, 360});
    }
    EXPECT_EQ(ui->layoutsRun(), before);
    // A rotation of an element (a steering wheel turning) is a write.
    find("/Low/Panel/Under")->setLocalEulerAngles({0, 0, 30});
    frame();
    EXPECT_EQ(ui->layoutsRun(), before + 1);
}

}  // namespace
