// The browser build's program: the window game on a WebGL2 canvas, touch
// first, its progress in the browser's storage.
//
// Start-up: the persistent folder (IDBFS) is mounted and read back from the
// browser's storage; only then is the engine started through startEngine
// (the store opened there), the first scene loaded and the frames handed to
// the browser (emscripten_set_main_loop), one WindowSession::step() per
// animation frame: the same turn as the desktop loop. Every flush of the
// store that commits is followed by a sync back to the browser's storage;
// a sync that fails reaches the player as a failed save does on desktop.
//
// The page (tools/web/index.html) calls the exported functions below: the
// browser's back gesture, and the state for the test driver.
#include <emscripten.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/engine_start.h"
#include "app/game_controls.h"
#include "app/scene_catalog.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/window/control_bindings.h"
#include "platform/window/frame_host.h"
#include "platform/window/game_window.h"
#include "platform/window/window_session.h"

namespace {

constexpr const char* kGameRoot = "/game";  // where the page's data package puts scenes, prefabs, assets
constexpr const char* kStoreDir = "/persist";
constexpr const char* kStorePath = "/persist/rockyard.db";

struct WebGame {
    std::unique_ptr<rk::GameWindow> window;
    rk::app::StartedEngine started;
    std::unique_ptr<rk::ControlBindings> bindings;
    std::unique_ptr<rk::WindowSession> session;
    std::chrono::steady_clock::time_point began;
    bool firstFrameNoted = false;
};
WebGame* gGame = nullptr;

rk::Engine* engine() { return gGame && gGame->started.engine ? gGame->started.engine.get() : nullptr; }

// The page's query parameter NAME, or empty.
std::string pageParameter(const char* name) {
    char* v = reinterpret_cast<char*>(EM_ASM_INT(
        {
            const v = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return v === null ? 0 : allocateUTF8(v);
        },
        name));
    if (!v) return {};
    std::string s(v);
    std::free(v);
    return s;
}

// The first text on the object or below it (a button's label).
std::string labelOf(const rk::GameObject& o) {
    if (auto* t = o.getComponent<rk::UiText>(); t && !t->text.empty()) return t->text;
    for (const rk::GameObject* c : o.children())
        if (std::string l = labelOf(*c); !l.empty()) return l;
    return {};
}

void reportStorageProblem(const std::string& why) {
    rk::Engine* e = engine();
    if (e && e->prefs().problemSink) e->prefs().problemSink(why);
    else std::cerr << "rockyard: " << why << "\n";
}

void frame() {
    const rk::WindowSession::Step s = gGame->session->step();
    if (s == rk::WindowSession::Step::Framed && !gGame->firstFrameNoted) {
        gGame->firstFrameNoted = true;
        // Milliseconds since the page began loading (the benchmark's figure).
        EM_ASM({
            console.log('rockyard: first menu frame ' + performance.now().toFixed(0) + ' ms after page start');
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (s == rk::WindowSession::Step::Ended) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
    }
}

// Test-only (`?autopilot=1`): the autopilot plays level 1 headless on the
// page's own store before the game starts, so that a reload can show the
// progress it saved.
void runTestAutopilot() {
    rk::app::AutoplayConfig cfg;
    cfg.level = 1;
    cfg.prefsPath = kStorePath;
    cfg.gameRoot = kGameRoot;
    rk::app::AutoplayResult result;
    const int rc = rk::app::runAutoplay(cfg, std::cout, std::cerr, &result);
    std::cout << "rockyard: autopilot level 1 " << (result.completed ? "completed" : "not completed") << " (exit "
              << rc << "), level_completed " << result.levelCompleted << std::endl;
}

void startGame(bool storageReadFailed) {
    gGame = new WebGame;
    gGame->began = std::chrono::steady_clock::now();
    rk::setAssetRoots({std::string(kGameRoot) + "/assets"});
    if (pageParameter("autopilot") == "1") {
        runTestAutopilot();
        EM_ASM({ Module.rkSyncStorage(); });
    }

    std::string error;
    // The size is the page's: the canvas follows its CSS box at the
    // device's pixel ratio (the window is resizable).
    gGame->window = rk::GameWindow::open({1280, 720, false, "Rockyard"}, std::cerr, error);
    if (!gGame->window) {
        std::cerr << "rockyard: " << error << "\n";
        EM_ASM({ if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0)); }, error.c_str());
        return;
    }
    rk::app::EngineStartOptions start;
    start.command = "web";
    start.prefsPath = kStorePath;
    start.gameRoot = kGameRoot;
    start.launchBrowser = true;  // a new tab
    start.recordLimit = 1000;
    gGame->started = rk::app::startEngine(start, std::cerr);
    if (!gGame->started.ok()) {
        EM_ASM({ if (Module.onStartFailed) Module.onStartFailed('the game could not start'); });
        return;
    }
    rk::Engine& e = *gGame->started.engine;
    e.prefs().afterCommit = [] { EM_ASM({ Module.rkSyncStorage(); }); };
    if (storageReadFailed) reportStorageProblem("the browser's storage could not be read; progress is kept only until the page closes");

    gGame->bindings = std::make_unique<rk::ControlBindings>(e, rk::app::gameControlBindings());
    e.addSystem(gGame->bindings.get());
    // Touch mode: the phone's platform and on-screen controls, the mouse as
    // one finger.
    rk::WindowSessionOptions session;
    session.fpsReport = pageParameter("fps") == "1";  // as play --fps on the desktop
    gGame->session = std::make_unique<rk::WindowSession>(*gGame->window, e, *gGame->bindings, session, std::cerr);
    if (!e.switchSceneNow(0, error)) {
        std::cerr << "rockyard: scene \"" << e.buildList[0].name << "\" failed to load: " << error << "\n";
        EM_ASM({ if (Module.onStartFailed) Module.onStartFailed('the first scene failed to load'); });
        return;
    }
    gGame->session->begin(gGame->began);
    emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace

extern "C" {

// The storage was read back (failed: 1 when the browser's storage could not
// be read; the game then runs on what the page holds).
EMSCRIPTEN_KEEPALIVE void rk_web_start(int failed) { startGame(failed != 0); }

// A sync to the browser's storage failed.
EMSCRIPTEN_KEEPALIVE void rk_web_storage_failed(const char* why) {
    reportStorageProblem(std::string("could not save preferences to the browser's storage: ") + why);
}

// The browser's back gesture: the phone's Back key, pressed and released.
EMSCRIPTEN_KEEPALIVE void rk_web_back() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = SDLK_AC_BACK;
        ev.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&ev);
    }
}

// The page went out of sight (another tab, the phone locked, the page
// closing). The browser stops animation frames at once, so one step runs
// now: it delivers the pause as a phone app gets it, and the game's flush on
// pause writes the progress back while the page still can.
EMSCRIPTEN_KEEPALIVE void rk_web_hidden() {
    if (!gGame || !gGame->session) return;
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_HIDDEN;
    ev.window.windowID = SDL_GetWindowID(gGame->window->host().window());
    SDL_PushEvent(&ev);
    frame();
}

// The state the sim's dump shows, as its JSON text (empty before the start).
EMSCRIPTEN_KEEPALIVE const char* rk_web_dump() {
    static std::string text;
    rk::Engine* e = engine();
    text = e ? rk::app::dumpText(*e) : std::string();
    return text.c_str();
}

// Frames the engine has run (for frame-rate figures without a dump).
EMSCRIPTEN_KEEPALIVE double rk_web_frames() {
    rk::Engine* e = engine();
    return e ? double(e->frameCount()) : 0.0;
}

// The UI elements a touch at their centre would reach now, as JSON:
// [{"path", "text", "x", "y"}], x and y in the page's CSS pixels from the
// top left (where a test driver touches them).
EMSCRIPTEN_KEEPALIVE const char* rk_web_ui() {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    rk::Engine* e = engine();
    rk::UiSystem* ui = e ? rk::UiSystem::of(*e) : nullptr;
    if (ui && e->scene() && gGame->window) {
        ui->layout();
        int dw = 1, dh = 1, ww = 1, wh = 1;
        gGame->window->host().drawableSize(dw, dh);
        gGame->window->host().windowSize(ww, wh);
        for (const auto& o : e->scene()->objects()) {
            auto* rect = o->activeInScene() ? o->getComponent<rk::UiRect>() : nullptr;
            if (!rect) continue;
            const rk::Vec2 at = rect->screenCenter();
            if (ui->handlerAt(at) != o.get()) continue;
            list.push_back({{"path", o->path()},
                            {"text", labelOf(*o)},
                            {"x", at.x * float(ww) / float(dw)},
                            {"y", (float(dh) - at.y) * float(wh) / float(dh)}});
        }
    }
    text = list.dump();
    return text.c_str();
}

}  // extern "C"

int main() {
    // The store's folder lives in the browser's storage; rk_web_start runs
    // once its contents are read back (tools/web/web_runtime.js).
    EM_ASM({ Module.rkMountStorage(UTF8ToString($0)); }, kStoreDir);
    return 0;
}
