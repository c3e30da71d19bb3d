// Finding every active component of a type is answered from a list kept
// per structure epoch: after any sequence of object creation, components
// added, activity, enabling and re-parenting, it is exactly what a scan of
// the scene finds, in the same order, for a type and for its base.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/recorder.h"

using rktest::World;

namespace {

struct Marker : rk::Component {};
struct SpecialMarker : Marker {};

template <class T>
std::vector<T*> scan(const rk::Scene& s) {
    std::vector<T*> out;
    for (auto& o : s.objects()) {
        if (!o->activeInScene()) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

TEST(FindAll, ActiveComponentsMatchAScanAfterRandomChanges) {
    std::mt19937 rng(99);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    World w([](rk::Scene&) {});
    rk::Scene& s = *w.engine.scene();
    std::vector<rk::GameObject*> objs;
    for (int i = 0; i < 20; ++i) objs.push_back(s.createObject("O" + std::to_string(i), objs.empty() ? nullptr : objs[pick(int(objs.size()))]));
    for (int step = 0; step < 2000; ++step) {
        rk::GameObject* o = objs[pick(int(objs.size()))];
        switch (pick(6)) {
            case 0: objs.push_back(s.createObject("N" + std::to_string(step), pick(2) ? o : nullptr)); break;
            case 1: o->addComponent<Marker>(); break;
            case 2: o->addComponent<SpecialMarker>(); break;
            case 3: o->setActive(!o->activeSelf()); break;
            case 4: {
                rk::GameObject* p = objs[pick(int(objs.size()))];
                bool cycle = false;
                for (rk::GameObject* a = p; a; a = a->parent()) cycle |= a == o;
                if (!cycle) o->setParent(pick(3) ? p : nullptr, true);
                break;
            }
            case 5:
                if (!o->components().empty()) {
                    auto& c = o->components()[size_t(pick(int(o->components().size())))];
                    c->setEnabled(!c->enabled());
                }
                break;
        }
        // Asked between changes too, so a stale answer would be kept.
        if (pick(3) == 0) continue;
        ASSERT_EQ(s.findAll<Marker>(true), scan<Marker>(s)) << "step " << step;
        ASSERT_EQ(s.findAll<SpecialMarker>(true), scan<SpecialMarker>(s)) << "step " << step;
    }
}

}  // namespace
