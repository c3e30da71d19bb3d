// UI layout and world transforms: a frame's layout when nothing changed
// against the full layout every caller used to run, and a world position
// read from the cache against the walk up the parent chain it replaces.
//
//     build/release/bench_ui_and_transforms
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace {

// 40 canvases of 10 panels holding 10 elements each: about the game's 4,000
// UI objects, most of them hidden.
std::unique_ptr<rk::Engine> uiEngine() {
    auto e = std::make_unique<rk::Engine>();
    rk::UiSystem::install(*e);
    e->input.screenSize = {1280, 720};
    e->buildList = {{"Bench", [](rk::Engine& eng, std::string&) {
                         auto s = std::make_unique<rk::Scene>(eng, "Bench");
                         for (int c = 0; c < 40; ++c) {
                             auto* cv = s->createObject("Canvas" + std::to_string(c));
                             cv->addComponent<rk::Canvas>()->sortOrder = c;
                             cv->setActive(c < 4);
                             for (int p = 0; p < 10; ++p) {
                                 auto* panel = s->createObject("Panel" + std::to_string(p), cv);
                                 panel->addComponent<rk::UiRect>()->setAnchoredPosition({float(p * 10), 0});
                                 for (int i = 0; i < 10; ++i) {
                                     auto* el = s->createObject("E" + std::to_string(i), panel);
                                     auto* r = el->addComponent<rk::UiRect>();
                                     r->setAnchoredPosition({float(i * 5), float(i * 3)});
                                     r->setSizeDelta({20, 20});
                                     el->addComponent<rk::UiImage>();
                                 }
                             }
                         }
                         return s;
                     }}};
    std::string err;
    e->switchSceneNow(0, err);
    e->runFrame(1.0 / 60);
    return e;
}

void BM_LayoutNothingChanged(benchmark::State& state) {
    auto e = uiEngine();
    rk::UiSystem* ui = rk::UiSystem::of(*e);
    for (auto _ : state) ui->layout();
    state.counters["full_layouts"] = double(ui->layoutsRun());
}

void BM_LayoutInFull(benchmark::State& state) {
    auto e = uiEngine();
    rk::UiSystem* ui = rk::UiSystem::of(*e);
    for (auto _ : state) ui->layoutInFull();
}

// A chain of `depth` objects; the deepest one's position is read.
struct Chain {
    rk::Engine engine;
    rk::GameObject* leaf = nullptr;
    explicit Chain(int depth) {
        engine.buildList = {{"Bench", [this, depth](rk::Engine& eng, std::string&) {
                                 auto s = std::make_unique<rk::Scene>(eng, "Bench");
                                 rk::GameObject* o = nullptr;
                                 for (int i = 0; i < depth; ++i) {
                                     o = s->createObject("o" + std::to_string(i), o);
                                     o->setLocalPosition({1, 0.5f, 0.25f});
                                     o->setLocalEulerAngles({3, 10, 1});
                                 }
                                 leaf = o;
                                 return s;
                             }}};
        std::string err;
        engine.switchSceneNow(0, err);
    }
};

rk::Vec3 walkPosition(const rk::GameObject* o) {
    if (!o->parent()) return o->localPosition();
    const rk::GameObject* p = o->parent();
    rk::Vec3 pp = walkPosition(p);
    rk::Quat pr = rk::Quat::identity();
    rk::Vec3 ps = rk::Vec3::one();
    for (const rk::GameObject* a = p; a; a = a->parent()) {
        pr = a->localRotation() * pr;
        ps = rk::scale(a->localScale(), ps);
    }
    return pp + pr * rk::scale(ps, o->localPosition());
}

void BM_PositionCached(benchmark::State& state) {
    Chain c(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(c.leaf->position());
}

void BM_PositionChainWalk(benchmark::State& state) {
    Chain c(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(walkPosition(c.leaf));
}

// The root moves every time (a driven truck): the cache refills the chain.
void BM_PositionAfterRootWrite(benchmark::State& state) {
    Chain c(int(state.range(0)));
    rk::GameObject* root = c.leaf->root();
    float x = 0;
    for (auto _ : state) {
        root->setLocalPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(c.leaf->position());
    }
}

}  // namespace

BENCHMARK(BM_LayoutNothingChanged);
BENCHMARK(BM_LayoutInFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionCached)->Arg(4)->Arg(8);
BENCHMARK(BM_PositionChainWalk)->Arg(4)->Arg(8);
BENCHMARK(BM_PositionAfterRootWrite)->Arg(4)->Arg(8);
BENCHMARK_MAIN();
