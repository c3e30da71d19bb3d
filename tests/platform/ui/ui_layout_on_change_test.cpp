// Layout runs only when something it reads changed: after each kind of
// change, the skipping layout leaves exactly what a full layout gives, and a
// frame in which nothing changed runs none.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/registry.h"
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
        {"anchored position", [](UiLayoutOnChange& t) { t.rect("/Low/Panel/Under")->setAnchoredPosition({-70, 5}); }},
        {"parent size", [](UiLayoutOnChange& t) { t.rect("/Low/Panel")->setSizeDelta({300, 200}); }},
        {"anchors and pivot",
         [](UiLayoutOnChange& t) {
             t.rect("/Low/Corner")->setAnchorMin({0, 1});
             t.rect("/Low/Corner")->setPivot({0, 1});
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
             r->setSizeDelta({60, 60});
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
    // A rotation of an element (a steering wheel turning) is a write; its
    // subtree is laid out again, not the whole UI.
    const uint64_t subtrees = ui->subtreeLayoutsRun();
    find("/Low/Panel/Under")->setLocalEulerAngles({0, 0, 30});
    frame();
    EXPECT_EQ(ui->layoutsRun(), before);
    EXPECT_EQ(ui->subtreeLayoutsRun(), subtrees + 1);
    // A canvas moved lays out in full.
    find("/Holder")->setLocalPosition({3, 0, 0});
    frame();
    EXPECT_EQ(ui->layoutsRun(), before + 1);
}

// A random series of writes to rectangles (most of a frame's changes: the
// compass moving its marks), mixed with the changes that lay out in full,
// leaves after each batch exactly what a full layout from the settings
// gives. A write whose subtree is not laid out again (a child left at its
// parent's old rectangle, a sibling's subtree skipped, a stale scale)
// shows as a different rectangle or place. Writes come through the setters
// and through the registry (scene files, scripts), some put the old value
// back, and elements move between canvases and out of them, so that a
// rectangle's place in the last layout's list is stale. Elements moved,
// turned, or carried by a plain parent are laid out again from the moved
// object down.
TEST_F(UiLayoutOnChange, RandomWritesLayOutAsAFullLayoutDoes) {
    load([](rk::Scene& s) {
        s.createObject("Outside");  // no canvas above it
        auto* low = canvas(s, "Low", 0);
        auto* top = canvas(s, "Top", 2);
        for (auto* c : {low, top})
            for (int p = 0; p < 3; ++p) {
                auto* panel = box(s, c, "P" + std::to_string(p), {p * 30.0f, 0}, 300);
                auto* plain = s.createObject("Plain", panel);  // passes its parent's rectangle on
                for (int i = 0; i < 3; ++i) {
                    auto* el = element(s, i == 1 ? plain : panel, "E" + std::to_string(i), {0.2f * i, 0},
                                       {0.2f * i + 0.3f, 1}, {0.5f, 0.5f}, {5.0f * i, 3}, {10, -20});
                    box(s, el, "Leaf", {2, 2}, 8);
                }
            }
    });
    frame();
    std::vector<rk::UiRect*> rects;
    for (const rk::UiDrawItem& it : ui->drawList())
        if (it.rect && it.object != it.canvas->gameObject()) rects.push_back(it.rect);
    ASSERT_EQ(rects.size(), 2u * 3 * (1 + 3 * 2));

    std::vector<rk::GameObject*> plains;
    for (auto* r : rects)
        if (r->gameObject()->parent()->name() == "Plain") plains.push_back(r->gameObject()->parent());
    ASSERT_FALSE(plains.empty());
    std::vector<rk::GameObject*> holders{find("/Outside")};
    for (auto* r : rects)
        if (r->gameObject()->name()[0] == 'P') holders.push_back(r->gameObject());
    auto under = [](const rk::GameObject* o, const rk::GameObject* top) {
        for (; o; o = o->parent())
            if (o == top) return true;
        return false;
    };
    const rk::TypeInfo* rectType = rects[0]->typeInfo();
    ASSERT_NE(rectType, nullptr);
    rk::FieldContext ctx;

    std::mt19937 rng(20270103);
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    auto some = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const uint64_t subtreesBefore = ui->subtreeLayoutsRun();
    for (int batch = 0; batch < 200; ++batch) {
        const size_t writes = 1 + pick(4);
        for (size_t w = 0; w < writes; ++w) {
            rk::UiRect* r = rects[pick(rects.size())];
            switch (pick(18)) {
                case 0: r->setAnchorMin({some(0, 0.5f), some(0, 0.5f)}); break;
                case 1: r->setAnchorMax({some(0.5f, 1), some(0.5f, 1)}); break;
                case 2: r->setPivot({some(0, 1), some(0, 1)}); break;
                case 3: r->setSizeDelta({some(-50, 200), some(-50, 200)}); break;
                // Changes that lay out in full, now and then.
                case 4: r->gameObject()->setActive(!r->gameObject()->activeSelf()); break;
                case 5: r->gameObject()->setLocalPosition({some(-40, 40), some(-40, 40), 0}); break;
                case 6: {
                    rk::GameObject* to = holders[pick(holders.size())];
                    if (!under(to, r->gameObject())) r->gameObject()->setParent(to, pick(2) == 0);
                    break;
                }
                case 7: {
                    const char* field = pick(2) == 0 ? "sizeDelta" : "anchoredPosition";
                    rectType->field(field)->set(r, rk::json::array({some(-50, 100), some(-50, 100)}), ctx);
                    break;
                }
                case 9: r->gameObject()->setLocalEulerAngles({0, 0, some(-40, 40)}); break;
                case 10: plains[pick(plains.size())]->setLocalPosition({some(-30, 30), some(-30, 30), 0}); break;
                case 8: {
                    // A change and its undoing before layout looks.
                    const rk::Vec2 old = r->sizeDelta();
                    r->setSizeDelta(old + rk::Vec2{5, 5});
                    if (pick(2) == 0) r->setSizeDelta(old);
                    break;
                }
                default: r->setAnchoredPosition({some(-100, 100), some(-100, 100)}); break;
            }
            // Layout runs between some writes, as callers within a frame do.
            if (pick(2) == 0) ui->layout();
        }
        ui->layout();
        const Snapshot partial = snapshot();
        ui->layoutInFull();
        ASSERT_EQ(partial, snapshot()) << "batch " << batch;
    }
    EXPECT_GT(ui->subtreeLayoutsRun(), subtreesBefore + 100);
}

}  // namespace
