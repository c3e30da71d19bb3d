// Core engine costs: the per-frame dispatch against a plain virtual loop,
// lookup by tag, and activating a large subtree.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace {

// The body is one increment passed through DoNotOptimize, so the call survives optimisation and
// nearly all the time measured is the dispatch that reaches it.
struct Ticker : rk::Component {
    int ticks = 0;
    void onFrame() override { benchmark::DoNotOptimize(++ticks); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void tick() = 0;
};
struct Plain : PlainBase {
    int ticks = 0;
    void tick() override { benchmark::DoNotOptimize(++ticks); }
};

// Builds the scene and runs one frame before returning, so that first-frame work stays out of the
// timed loops. `tagged` must be at least 1 and no more than `objects`, or the modulus below would
// be zero.
std::unique_ptr<rk::Engine> engineWith(int objects, int tagged) {
    auto e = std::make_unique<rk::Engine>();
    e->buildList = {{"Bench", [objects, tagged](rk::Engine& eng, std::string&) {
                         auto s = std::make_unique<rk::Scene>(eng, "Bench");
                         for (int i = 0; i < objects; ++i) {
                             auto* o = s->createObject("o" + std::to_string(i));
                             o->addComponent<Ticker>();
                             // Tags the last object of each block: with 10000 objects and 10 tags
                             // a block is 1000 long, so objects 999, 1999 and so on up to 9999 get
                             // the tag.
                             if (i % (objects / tagged) == objects / tagged - 1) o->setTag("car");
                         }
                         return s;
                     }}};
    std::string err;
    e->switchSceneNow(0, err);
    e->runFrame(0.02);
    return e;
}

// The frame pass of 10,000 working components, alone.
void BM_FramePass10k(benchmark::State& st) {
    auto e = engineWith(10000, 10);
    e->setTimeScale(0);  // no physics steps: the frame pass and empty passes only
    for (auto _ : st) e->runFrame(0.02);
    st.SetItemsProcessed(st.iterations() * 10000);
}
BENCHMARK(BM_FramePass10k);

void BM_PlainVirtualLoop10k(benchmark::State& st) {
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int i = 0; i < 10000; ++i) objs.push_back(std::make_unique<Plain>());
    for (auto _ : st)
        for (auto& o : objs) o->tick();
    st.SetItemsProcessed(st.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop10k);

// The baseline the dispatch goal is measured against: a plain loop calling
// the same virtual function on the same 10,000 heap-allocated components.
void BM_PlainLoopSameComponents10k(benchmark::State& st) {
    auto e = engineWith(10000, 10);
    // Borrowed pointers, gathered before timing starts; the engine `e` owns the components and
    // must outlive the loop.
    std::vector<rk::Component*> comps;
    for (auto& o : e->scene()->objects())
        for (auto& c : o->components()) comps.push_back(c.get());
    for (auto _ : st)
        for (auto* c : comps) c->onFrame();
    st.SetItemsProcessed(st.iterations() * 10000);
}
BENCHMARK(BM_PlainLoopSameComponents10k);

void BM_FindWithTag(benchmark::State& st) {
    // The number of tags stays at 10 while the scene grows, so the first tagged object moves from
    // index 99 to 9999. A lookup that scanned the objects would show that growth in its time.
    auto e = engineWith(int(st.range(0)), 10);
    for (auto _ : st) benchmark::DoNotOptimize(e->scene()->findWithTag("car"));
}
BENCHMARK(BM_FindWithTag)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_ToggleSubtree1000(benchmark::State& st) {
    rk::Engine e;
    e.buildList = {{"Bench", [](rk::Engine& eng, std::string&) {
                        auto s = std::make_unique<rk::Scene>(eng, "Bench");
                        auto* root = s->createObject("root");
                        rk::GameObject* parent = root;
                        for (int i = 0; i < 999; ++i) {
                            // Every tenth object hangs from the root and the others from the
                            // object before, which gives 100 chains: 99 of ten objects and a last
                            // one of nine. With the root that makes 1000 objects.
                            auto* o = s->createObject("n", i % 10 == 0 ? root : parent);
                            o->addComponent<Ticker>();
                            parent = o;
                        }
                        return s;
                    }}};
    std::string err;
    e.switchSceneNow(0, err);
    e.runFrame(0.02);
    auto* root = e.scene()->findPath("/root");
    for (auto _ : st) {
        // Switching off and on again brings the subtree back to its starting state, so each
        // iteration does the same work and its time covers both directions.
        root->setActive(false);
        root->setActive(true);
    }
}
BENCHMARK(BM_ToggleSubtree1000);

}  // namespace

BENCHMARK_MAIN();
