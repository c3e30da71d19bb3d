// Every screen of the game and every play panel at three phone sizes: no two
// visible texts, controls or picture-in-picture views overlap, unless one
// lies inside the other (a label on its button) or a `UiOverlap` declares
// that one sits on the other (docs/ui-layout.md lists those and why).
//
// Elements under a card or dim drawn later are not seen and not compared.
// Screen-wide backgrounds (dims, the orbit cameras' drag areas) are what the
// rest sits on and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/engine_start.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state/pref_keys.h"

namespace fs = std::filesystem;

namespace {

using rk::GameObject;
using rk::Vec2;

fs::path gameDir() { return fs::path(RK_TEST_FIXTURES).parent_path().parent_path(); }

struct Box {
    Vec2 mn, mx;
    float area() const { return std::max(0.0f, mx.x - mn.x) * std::max(0.0f, mx.y - mn.y); }
};

Box intersect(const Box& a, const Box& b) {
    return {{std::max(a.mn.x, b.mn.x), std::max(a.mn.y, b.mn.y)}, {std::min(a.mx.x, b.mx.x), std::min(a.mx.y, b.mx.y)}};
}

bool contains(const Box& outer, const Box& inner) {
    return inner.mn.x >= outer.mn.x - 0.5f && inner.mn.y >= outer.mn.y - 0.5f && inner.mx.x <= outer.mx.x + 0.5f &&
           inner.mx.y <= outer.mx.y + 0.5f;
}

struct Element {
    GameObject* object = nullptr;  // null for a camera view
    std::string name;
    std::string kind;  // text, control, view
    Box box;
    size_t order = 0;  // draw order among UI elements
};

bool isControl(const rk::Component* c) {
    if (!c->working()) return false;
    if (auto* b = dynamic_cast<const rk::Button*>(c)) return b->interactable;
    return dynamic_cast<const rk::PointerEvents*>(c) || dynamic_cast<const rk::Slider*>(c) ||
           dynamic_cast<const rk::SteeringWheel*>(c) || dynamic_cast<const rk::JoystickStick*>(c);
}

bool isAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = b ? b->parent() : nullptr; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// Whether a UiOverlap on `a` or one of its ancestors says it sits on `b` or
// one of b's ancestors.
bool declared(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = a; o; o = o->parent())
        if (auto* d = o->getComponent<rk::UiOverlap>())
            for (const GameObject* t = b; t; t = t->parent())
                if (d->sitsOn == t) return true;
    return false;
}

class Screens {
public:
    explicit Screens(Vec2 size) {
        rk::app::EngineStartOptions o;
        o.command = "layout-test";
        o.gameRoot = gameDir().string();
        std::ostringstream notes;
        started_ = rk::app::startEngine(o, notes);
        EXPECT_TRUE(started_.ok()) << notes.str();
        e().input.screenSize = size;
        rk::UiSystem::install(e());
        size_ = size;
    }
    rk::Engine& e() { return *started_.engine; }
    void load(const std::string& scene) {
        std::string err;
        const int i = e().buildIndexOf(scene);
        ASSERT_GE(i, 0) << scene;
        ASSERT_TRUE(e().switchSceneNow(i, err)) << err;
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e().runFrame(e().stepLength);
    }
    GameObject* find(const std::string& path) { return e().scene()->findPath(path); }
    void show(const std::string& path, bool on) {
        GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        o->setActive(on);
        frames(1);
    }

    // What a player sees now.
    std::vector<Element> elements() {
        rk::UiSystem& ui = *rk::UiSystem::of(e());
        ui.layout();
        const Box screen{{0, 0}, size_};
        const float wide = 0.4f * screen.area();
        std::vector<Element> out;
        std::vector<std::pair<Box, size_t>> covers;  // images that hide what was drawn before them
        size_t order = 0;
        for (const rk::UiDrawItem& it : ui.drawList()) {
            ++order;
            if (!it.visible || !it.rect || !it.object->activeInScene()) continue;
            const Box b{it.rect->screenMin(), it.rect->screenMax()};
            if (intersect(b, screen).area() < 1) continue;
            if (auto* img = it.object->getComponent<rk::UiImage>(); img && img->enabled() && img->color.a >= 0.5f)
                covers.push_back({b, order});
            if (b.area() >= wide) continue;  // a background the rest sits on
            std::string kind;
            if (auto* t = it.object->getComponent<rk::UiText>(); t && t->enabled() && !t->text.empty()) kind = "text";
            for (auto& c : it.object->components())
                if (isControl(c.get())) kind = "control";
            if (kind.empty()) continue;
            out.push_back({it.object, it.object->path(), kind, b, order});
        }
        // Seen only when nothing drawn later hides it whole.
        std::vector<Element> seen;
        for (const Element& el : out) {
            bool hidden = false;
            for (const auto& [cb, co] : covers)
                if (co > el.order && contains(cb, el.box)) {
                    GameObject* coverObj = ui.drawList()[co - 1].object;
                    if (!isAncestor(el.object, coverObj)) hidden = true;
                }
            if (!hidden) seen.push_back(el);
        }
        // Picture-in-picture views (side mirrors, a second camera) draw over
        // the scene in their corner of the screen.
        for (rk::Camera* c : rk::Camera::drawOrder()) {
            if (c->viewportW >= 0.999f && c->viewportH >= 0.999f) continue;
            const Box b{{c->viewportX * size_.x, c->viewportY * size_.y},
                        {(c->viewportX + c->viewportW) * size_.x, (c->viewportY + c->viewportH) * size_.y}};
            seen.push_back({c->gameObject(), c->gameObject()->path() + " (view)", "view", b, 0});
        }
        return seen;
    }

    // Every overlap a player would see, one line each.
    std::vector<std::string> overlaps(const std::string& where) {
        const auto els = elements();
        std::vector<std::string> out;
        for (size_t i = 0; i < els.size(); ++i)
            for (size_t j = i + 1; j < els.size(); ++j) {
                const Element& a = els[i];
                const Element& b = els[j];
                const Box x = intersect(a.box, b.box);
                if (x.mx.x - x.mn.x < 1 || x.mx.y - x.mn.y < 1) continue;
                if (a.kind != "view" && b.kind != "view" && (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)))
                    continue;
                if (declared(a.object, b.object) || declared(b.object, a.object)) continue;
                std::ostringstream line;
                line << where << ": " << a.kind << " " << a.name << " overlaps " << b.kind << " " << b.name << " by "
                     << int(x.mx.x - x.mn.x) << "x" << int(x.mx.y - x.mn.y) << " px";
                out.push_back(line.str());
            }
        return out;
    }

private:
    rk::app::StartedEngine started_;
    Vec2 size_;
};

std::string sizeName(Vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

class ScreenLayout : public ::testing::TestWithParam<Vec2> {
protected:
    void check(Screens& s, const std::string& where) {
        for (const std::string& line : s.overlaps(sizeName(GetParam()) + " " + where)) problems_.push_back(line);
    }
    void TearDown() override {
        std::string all;
        for (auto& p : problems_) all += p + "\n";
        EXPECT_TRUE(problems_.empty()) << problems_.size() << " overlaps:\n" << all;
    }
    std::vector<std::string> problems_;
};

TEST_P(ScreenLayout, MenusShowNoUndeclaredOverlap) {
    Screens s(GetParam());
    s.e().prefs().setInt(PrefKeys::level_completed, 4);
    s.load("MainMenu");
    check(s, "main menu");
    s.show("/Canvas/MainPanel", false);
    s.show("/Canvas/LevelPanel", true);
    check(s, "main menu level panel");
    s.show("/Canvas/QuitDialog", true);
    check(s, "main menu quit dialog");
    s.load("ModeSelection");
    check(s, "mode selection");
    s.load("LevelSelection");
    check(s, "level selection");
    s.show("/Canvas/LockedDialog", true);
    check(s, "level selection locked dialog");
}

TEST_P(ScreenLayout, PlayScreensPanelsAndCardsShowNoUndeclaredOverlap) {
    Screens s(GetParam());
    for (int level = 1; level <= 10; ++level) {
        const std::string lv = "level " + std::to_string(level);
        s.e().prefs().setInt(PrefKeys::levelseleted, level);
        s.load("GamePlay");
        check(s, lv + " start");
        if (GameObject* help = s.find("/UI/FirstHelp"); help && help->activeSelf()) {
            s.show("/UI/FirstHelp", false);
            check(s, lv + " briefing");
        }
        s.show("/UI/Briefing", false);
        check(s, lv + " first stage");
        // Each of the level's panels on its own.
        // Every control panel of the level (most under Panels, one rides
        // with its machine); a stage shows one at a time.
        GameObject* root = s.find("/Levels/L" + std::to_string(level));
        ASSERT_NE(root, nullptr) << lv;
        std::vector<GameObject*> list;
        for (auto& o : s.e().scene()->objects())
            if (o->getComponent<rk::Canvas>() && o->name().size() > 5 &&
                o->name().compare(o->name().size() - 5, 5, "Panel") == 0 && isAncestor(root, o.get()))
                list.push_back(o.get());
        ASSERT_FALSE(list.empty()) << lv;
        for (GameObject* p : list) p->setActive(false);
        for (GameObject* p : list) {
            p->setActive(true);
            s.frames(2);
            check(s, lv + " panel " + p->name());
            for (const char* op : {"SwitchCam_SideMirrors", "CamSwitchBtn"}) {
                for (GameObject* b : std::vector<GameObject*>{s.find(p->path() + "/Mirrors"), s.find(p->path() + "/Camera")}) {
                    if (!b || !b->activeInScene()) continue;
                    auto* button = b->getComponent<rk::Button>();
                    bool match = false;
                    for (auto& c : button->onClick.calls) match = match || c.operation == op;
                    if (!match) continue;
                    rk::UiSystem::of(s.e())->press(b);
                    s.frames(2);
                    check(s, lv + " panel " + p->name() + " after " + op);
                    // Pressed again, the view is as it was: the next panel is
                    // seen from the level's start, not under this one's mirrors.
                    rk::UiSystem::of(s.e())->press(b);
                    s.frames(2);
                }
            }
            p->setActive(false);
        }
        if (level == 1) {
            for (const char* card : {"/UI/Pause", "/UI/Help", "/UI/Help2", "/UI/LevelComplete", "/UI/Defeat", "/UI/TimeUp",
                                     "/UI/LevelFailed", "/UI/Rate"}) {
                s.show(card, true);
                check(s, lv + " card " + card);
                s.show(card, false);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::Values(Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}),
                         [](const ::testing::TestParamInfo<Vec2>& i) { return sizeName(i.param); });

}  // namespace
