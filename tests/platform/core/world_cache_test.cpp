// World transforms are cached per object: after any sequence of writes and
// re-parenting, every reading is the same float, bit for bit, as composing
// the local transforms up the parent chain.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/recorder.h"

using rktest::World;

namespace {

struct Chain {
    rk::Vec3 position;
    rk::Quat rotation;
    rk::Vec3 scale;
};

// The uncached reading: the parent's world composed with the local transform.
Chain walk(const rk::GameObject* o) {
    if (!o->parent()) return {o->localPosition(), o->localRotation(), o->localScale()};
    const Chain p = walk(o->parent());
    return {p.position + p.rotation * rk::scale(p.scale, o->localPosition()), p.rotation * o->localRotation(),
            rk::scale(p.scale, o->localScale())};
}

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(WorldCache, ReadingsMatchTheChainWalkAfterRandomWrites) {
    std::mt19937 rng(1234);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto vec = [&](float r) { return rk::Vec3{real(-r, r), real(-r, r), real(-r, r)}; };
    auto quat = [&] { return rk::Quat::euler(real(-180, 180), real(-180, 180), real(-180, 180)); };

    World w([](rk::Scene&) {});
    rk::Scene& s = *w.engine.scene();
    std::vector<rk::GameObject*> objs;
    for (int i = 0; i < 48; ++i) {
        rk::GameObject* parent = objs.empty() || pick(5) == 0 ? nullptr : objs[pick(int(objs.size()))];
        rk::GameObject* o = s.createObject("O" + std::to_string(i), parent);
        o->setLocalPosition(vec(10));
        o->setLocalRotation(quat());
        o->setLocalScale({real(0.5f, 2), real(0.5f, 2), real(0.5f, 2)});
        objs.push_back(o);
    }
    for (int step = 0; step < 3000; ++step) {
        rk::GameObject* o = objs[pick(int(objs.size()))];
        switch (pick(9)) {
            case 0: o->setLocalPosition(vec(10)); break;
            case 1: o->setLocalRotation(quat()); break;
            case 2: o->setLocalScale({real(0.5f, 2), real(0.5f, 2), real(0.5f, 2)}); break;
            case 3: o->setPosition(vec(30)); break;
            case 4: o->setRotation(quat()); break;
            case 5: o->rotate({0, 1, 0}, real(-90, 90)); break;
            case 6: o->translate(vec(1)); break;
            case 7: o->setParent(pick(4) == 0 ? nullptr : objs[pick(int(objs.size()))], pick(2) == 0); break;
            case 8: o->lookAt(vec(50)); break;
        }
        // Read a few objects (filling their caches) and check them all now
        // and then, so stale caches deep in a subtree get their chance to show.
        for (int k = 0; k < 3; ++k) (void)objs[pick(int(objs.size()))]->position();
        if (step % 7 != 0) continue;
        for (auto* x : objs) {
            const Chain c = walk(x);
            ASSERT_TRUE(sameBits(x->position(), c.position)) << x->path() << " at step " << step;
            ASSERT_TRUE(sameBits(x->rotation(), c.rotation)) << x->path() << " at step " << step;
            ASSERT_TRUE(sameBits(x->lossyScale(), c.scale)) << x->path() << " at step " << step;
        }
    }
}

}  // namespace
