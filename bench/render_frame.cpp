// Frame time on the software renderer the game targets (Mesa llvmpipe, no
// GPU): a yard of many machines in view (about 1000 renderers, terrain, two
// mirror insets, dust, driving UI) and the game's levels 1 and 5 driving,
// against a reference scene (one lit box on a plane with fog and one UI
// text) drawn at full scale, all at 1280x720 output offscreen, each frame
// the engine's frame plus drawing, finished with glFinish. Each scene runs
// a fixed number of frames timed on the wall clock, at the game's default
// render scale (the 3D view at 0.75 of each axis, the UI at full size) and
// at full scale. Reports the median and 95th percentile per scene, the
// ratios to the reference, the core count and LP_NUM_THREADS, and the
// start-up time to the first frame.
//
//     build/release/bench_render_frame [--machines=N] [--shots=DIR] [--ui-direct]
//
// BM_YardOverReferencePaired draws the yard and the reference in turn in
// blocks and gives the ratio of each pair: the steadier figure for the
// yard on a busy machine.
// --ui-direct draws the UI straight over each frame instead of through its
// layer of tiles kept between frames (to measure the one against the other).
// --shots=DIR writes each scene's last frame as DIR/<scene>_<scale>.png, to
// compare pictures before and after a renderer change.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/platform/window/window_scenes.h"
#include "app/scene_catalog.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/window/frame_host.h"
#include "platform/window/gl_host.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 1280, kH = 720;
int gMachines = 48;
std::string gShots;
bool gUiDirect = false;
double gStartupMs = -1;
constexpr int kFrames = 120;

enum class Bench { Reference, Yard, Level1, Level5 };
// Medians by scene and scale (0: default, 1: full).
double gMedian[4][2] = {};

struct Rig {
    std::unique_ptr<rk::Engine> engine;
    rk::gl::FramePainter* painter = nullptr;
};

Rig makeRig(Bench which, std::string& err) {
    Rig r;
    rk::GlHost* host = rk::GlHost::ensureOffscreen(err);
    if (!host) return r;
    r.painter = rk::framePainter(*host, err);
    r.engine = std::make_unique<rk::Engine>();
    rk::Engine& e = *r.engine;
    e.log.echo = false;
    rk::UiSystem::install(e);
    e.input.screenSize = {float(kW), float(kH)};
    if (which == Bench::Level1 || which == Bench::Level5) {
        const int level = which == Bench::Level1 ? 1 : 5;
        rk::app::SceneCatalog catalog(rk::app::defaultGameRoot(), {});
        e.prefs().setInt("levelseleted", level);
        e.prefs().setInt("fcheck", 1);  // the first-time help was seen
        e.installRegisteredSystems();
        if (!catalog.loadBuildList(e, err) || !e.switchSceneNow(e.buildIndexOf("GamePlay"), err)) {
            r.painter = nullptr;
            return r;
        }
        for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);
        auto* ui = rk::UiSystem::of(e);
        if (auto* ok = e.scene()->findPath("/UI/Briefing/Card/OK")) ui->press(ok);
        for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);
        const std::string gas = "/Levels/L" + std::to_string(level) + "/Panels/TruckPanel/Gas";
        if (auto* g = e.scene()->findPath(gas)) ui->down(g);
        return r;
    }
    const bool yard = which == Bench::Yard;
    e.buildList = {{"Bench", [yard](rk::Engine& en, std::string&) {
                        return yard ? rk::testscenes::machineYard(en, gMachines) : rk::testscenes::referenceScene(en);
                    }}};
    if (!e.switchSceneNow(0, err)) r.painter = nullptr;
    return r;
}

void frame(Rig& r) {
    r.engine->runFrame(1.0 / 60);
    r.painter->paint(*r.engine, {0, kW, kH}, rk::gl::UiExtras{});
    glFinish();  // the offscreen swap is a no-op: wait for the rasteriser
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Per pass of a frame (the renderer names them): fragments rasterised and
// passing the depth test, vertices shaded, and the wall time with the
// rasteriser finished at each boundary (so the passes' times add up to more
// than an unbroken frame). Counted over a few frames after the timed ones.
struct PassCounts {
    struct Pass {
        double frags = 0, passed = 0, vertices = 0, ms = 0;
    };
    std::map<std::string, Pass> passes;
    bool stats = false;
    GLuint q[3] = {0, 0, 0};
    std::string open;
    Clock::time_point t0;
    void begin(const char* name) {
        end();
        if (!name) return;
        open = name;
        glFinish();
        t0 = Clock::now();
        glBeginQuery(GL_SAMPLES_PASSED, q[0]);
        if (stats) {
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q[1]);
            glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, q[2]);
        }
    }
    void end() {
        if (open.empty()) return;
        glEndQuery(GL_SAMPLES_PASSED);
        if (stats) {
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
        }
        glFinish();
        Pass& p = passes[open];
        p.ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        GLuint64 v = 0;
        glGetQueryObjectui64v(q[0], GL_QUERY_RESULT, &v);
        p.passed += double(v);
        if (stats) {
            glGetQueryObjectui64v(q[1], GL_QUERY_RESULT, &v);
            p.frags += double(v);
            glGetQueryObjectui64v(q[2], GL_QUERY_RESULT, &v);
            p.vertices += double(v);
        }
        open.clear();
    }
};

void runScene(benchmark::State& state, Bench which, bool full) {
    std::string err;
    Rig r = makeRig(which, err);
    if (!r.painter) {
        state.SkipWithError(("could not set up: " + err).c_str());
        return;
    }
    const float scale = full ? 1.0f : rk::gl::FramePainter::kDefaultRenderScale;
    r.painter->setRenderScale(scale);
    r.painter->ui().cachedLayer = !gUiDirect;
    // Offscreen target the size of the window.
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    GLuint ttex = 0;
    if (getenv("RK_EXP_TBGRA")) {
        glGenTextures(1, &ttex);
        glBindTexture(GL_TEXTURE_2D, ttex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    } else {
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (ttex) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ttex, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    auto draw = [&] {
        r.engine->runFrame(1.0 / 60);
        r.painter->paint(*r.engine, {fbo, kW, kH}, rk::gl::UiExtras{});
        glFinish();
    };
    for (int i = 0; i < 5; ++i) draw();  // warm caches, particles in flow
    std::vector<double> ms;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        draw();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    {
        constexpr int kCounted = 10;
        PassCounts pc;
        pc.stats = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
        glGenQueries(3, pc.q);
        r.painter->scene().onPass = [&pc](const char* name) { pc.begin(name); };
        for (int i = 0; i < kCounted; ++i) draw();
        r.painter->scene().onPass = nullptr;
        glDeleteQueries(3, pc.q);
        for (const auto& [name, p] : pc.passes) {
            state.counters["ms_" + name] = p.ms / kCounted;
            state.counters["passed_" + name] = p.passed / kCounted;
            if (pc.stats) {
                state.counters["frags_" + name] = p.frags / kCounted;
                state.counters["verts_" + name] = p.vertices / kCounted;
            }
        }
    }
    if (!gShots.empty()) {
        static const char* names[] = {"reference", "yard", "level1", "level5"};
        std::vector<uint8_t> rgba;
        const std::string path = gShots + "/" + names[int(which)] + (full ? "_full" : "_default") + ".png";
        if (!r.painter->paintToPixels(*r.engine, kW, kH, rk::gl::UiExtras{}, rgba, err) ||
            !rk::gl::writePng(path, kW, kH, rgba, err))
            state.SkipWithError(err.c_str());
    }
    const double cpuMs = (double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6);
    // CPU time of every thread (the rasteriser's included) per frame: the
    // work a frame costs, steadier than wall time on a busy machine.
    state.counters["cpu_ms_all_threads"] = ms.empty() ? 0.0 : cpuMs / double(ms.size());
    const auto& st = r.painter->scene().stats();
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["instances"] = double(st.instancesDrawn);
    state.counters["draw_calls"] = double(st.drawCalls);
    state.counters["triangles"] = double(st.trianglesDrawn);
    state.counters["shadow_triangles"] = double(st.shadowTriangles);
    state.counters["cameras"] = double(st.cameras);
    state.counters["terrain_chunks"] = double(st.terrainChunks);
    state.counters["terrain_cells_hidden"] = double(st.terrainCellsHidden);
    state.counters["sky_rows"] = double(st.skyRows);
    state.counters["puffs_drawn"] = double(st.puffsDrawn);
    state.counters["render_scale"] = scale;
    const auto& tiles = r.painter->ui().layer().tiles();
    state.counters["ui_tiles_redrawn"] = tiles.dirtyTiles();
    state.counters["ui_tiles_laid_over"] = tiles.usedTiles();
    gMedian[int(which)][full ? 1 : 0] = percentile(ms, 0.5);
    r.painter->setRenderScale(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
}

void BM_ReferenceFrame(benchmark::State& state) { runScene(state, Bench::Reference, true); }
void BM_MachineYardFrame(benchmark::State& state) { runScene(state, Bench::Yard, state.range(0) != 0); }
void BM_GameLevel1Frame(benchmark::State& state) { runScene(state, Bench::Level1, state.range(0) != 0); }
void BM_GameLevel5Frame(benchmark::State& state) { runScene(state, Bench::Level5, state.range(0) != 0); }

// Each scene's median over the full-scale reference's, at the default
// scale and at full scale.
void BM_OverReference(benchmark::State& state) {
    for (auto _ : state) benchmark::ClobberMemory();
    const double ref = gMedian[int(Bench::Reference)][1];
    state.counters["reference_ms"] = ref;
    const char* names[] = {"", "yard", "level1", "level5"};
    for (int b = 1; b < 4; ++b)
        for (int f = 0; f < 2; ++f) {
            const std::string key = std::string(names[b]) + (f ? "_full" : "_default");
            state.counters[key + "_ms"] = gMedian[b][f];
            if (ref > 0) state.counters[key + "_ratio"] = gMedian[b][f] / ref;
        }
}

// A colour and depth target the size of the window.
struct WindowTarget {
    GLuint fbo = 0, rb[2] = {0, 0};
    WindowTarget() {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(2, rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    }
    ~WindowTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(2, rb);
    }
};

// The yard at the default scale and the reference at full scale drawn in
// turn, a block of frames each, in one process: on a shared machine both
// blocks of a pair see about the same load, so the ratios of the pairs
// scatter far less than the ratio of two scenes timed a minute apart.
// Reports the median, lowest and highest pair ratio. The yard has a
// renderer of its own, so its terrain, dust and levels of detail carry on
// from block to block as in an unbroken run.
void BM_YardOverReferencePaired(benchmark::State& state) {
    constexpr int kBlock = 8;
    std::string err;
    Rig ref = makeRig(Bench::Reference, err);
    Rig yard = makeRig(Bench::Yard, err);
    rk::gl::FramePainter yardPainter;
    if (!ref.painter || !yard.painter || !yardPainter.init(err)) {
        state.SkipWithError(("could not set up: " + err).c_str());
        return;
    }
    yardPainter.ui().setSpriteDirs(rk::assetDirs("sprites"));
    yard.painter = &yardPainter;
    ref.painter->setRenderScale(1);
    yard.painter->setRenderScale(rk::gl::FramePainter::kDefaultRenderScale);
    for (Rig* r : {&ref, &yard}) r->painter->ui().cachedLayer = !gUiDirect;
    WindowTarget target;
    auto draw = [&](Rig& r) {
        r.engine->runFrame(1.0 / 60);
        r.painter->paint(*r.engine, {target.fbo, kW, kH}, rk::gl::UiExtras{});
        glFinish();
    };
    auto block = [&](Rig& r) {
        std::vector<double> ms;
        for (int i = 0; i < kBlock; ++i) {
            const auto t0 = Clock::now();
            draw(r);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        return percentile(ms, 0.5);
    };
    for (int i = 0; i < 5; ++i) {
        draw(ref);
        draw(yard);
    }
    std::vector<double> ratios, refMs, yardMs;
    for (auto _ : state) {
        refMs.push_back(block(ref));
        yardMs.push_back(block(yard));
        ratios.push_back(yardMs.back() / refMs.back());
    }
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_lowest"] = percentile(ratios, 0);
    state.counters["ratio_highest"] = percentile(ratios, 1);
    state.counters["reference_ms"] = percentile(refMs, 0.5);
    state.counters["yard_ms"] = percentile(yardMs, 0.5);
    state.counters["frames_per_block"] = kBlock;
    ref.painter->setRenderScale(1);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) benchmark::ClobberMemory();
    state.counters["first_frame_ms"] = gStartupMs;
}

}  // namespace

BENCHMARK(BM_StartupToFirstFrame)->Iterations(1);
// A fixed number of frames on the wall clock: the rasteriser's threads do
// most of the work, so the main thread's CPU time says little.
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_MachineYardFrame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_GameLevel1Frame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_GameLevel5Frame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_OverReference)->Iterations(1);
// Twelve pairs of blocks.
BENCHMARK(BM_YardOverReferencePaired)->Unit(benchmark::kMillisecond)->Iterations(12)->UseRealTime();

int main(int argc, char** argv) {
    // Draw without a display unless told otherwise.
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--machines=", 11) == 0) gMachines = std::max(1, std::atoi(argv[i] + 11));
        else if (std::strncmp(argv[i], "--shots=", 8) == 0) gShots = argv[i] + 8;
        else if (std::strcmp(argv[i], "--ui-direct") == 0) gUiDirect = true;
        else args.push_back(argv[i]);
    }
    int n = int(args.size());
    // Start-up: GL context, shaders, textures, the yard built and loaded,
    // and its first frame drawn.
    const auto t0 = Clock::now();
    {
        std::string err;
        Rig r = makeRig(Bench::Yard, err);
        if (r.painter) {
            frame(r);
            gStartupMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
    }
    rk::GlHost* host = rk::GlHost::current();
    const char* lp = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("renderer", host ? host->rendererName() : "none");
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::AddCustomContext("LP_NUM_THREADS", lp ? lp : "unset (llvmpipe uses every core)");
    benchmark::AddCustomContext("machines", std::to_string(gMachines));
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
