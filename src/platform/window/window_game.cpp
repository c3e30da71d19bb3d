/*
 * Opens the window, sets the engine up and runs the frame loop until the game quits. Setup order
 * matters: host and painter first, then the static reset, the engine, the caller's prepare, the
 * systems and scene 0. Each pass drains SDL's events into input, pads, ad cards and focus notices,
 * hands the pad state to the bindings, runs one engine frame, then updates sound, paints and
 * swaps. A close request is only noted while events drain and becomes an engine quit afterwards,
 * so the game still gets a last frame in which RunEnd takes the dump.
 */
#include "platform/window/window_game.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>

#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_system.h"
#include "platform/window/ad_placeholders.h"
#include "platform/window/control_bindings.h"
#include "platform/window/focus_notices.h"
#include "platform/window/frame_host.h"
#include "platform/window/gl_host.h"
#include "platform/window/sdl_input.h"

namespace rk {

namespace {

// Hooks the end of the run into the frame loop: the dump is taken at the
// quit of the frame (step 11), before the quit's removals.
class RunEnd : public EngineSystem {
public:
    // Keeps a reference, so the options must outlive this object; runWindowGame's own parameter
    // does.
    RunEnd(const WindowOptions& o) : options_(o) {}
    void osNotices(Engine& e) override {
        // The flag is set before the callback runs, so a quit still pending at a later call cannot
        // dump twice.
        if (e.quitRequested() && !dumped_) {
            dumped_ = true;
            if (options_.dumpOnExit) options_.dumpOnExit(e);
        }
    }
    bool dumped() const { return dumped_; }

private:
    const WindowOptions& options_;
    bool dumped_ = false;
};

// Local time to the whole second; the name comes to 28 characters, well inside the buffer.
std::string timestampName() {
    const std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "rockyard-%Y%m%d-%H%M%S.png", std::localtime(&t));
    return buf;
}

// SDL gives sticks -32768 to 32767 and triggers 0 to 32767, so full right is exactly 1.0 and full
// left a hair beyond -1.0.
float padAxis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return float(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

// Looks only at the environment and opens nothing, so true is no promise that GlHost::open will
// succeed. A variable set to an empty string counts as unset, and `why` is written only when the
// answer is false.
bool windowAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (w && *w)) return true;
    why = "no display (DISPLAY and WAYLAND_DISPLAY are unset; SDL_VIDEODRIVER=offscreen draws without one)";
    return false;
}

int runWindowGame(const WindowOptions& options) {
    std::ostream& msg = options.messages ? *options.messages : std::cerr;
    using Clock = std::chrono::steady_clock;
    // Taken before any setup, so the first-frame message covers the whole start, scene load
    // included.
    const auto start = Clock::now();
    // Our own mapping turns the mouse into a finger; SDL must not add
    // synthetic mouse events for touches or touches for the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as the key SDLK_AC_BACK, which can then close an ad card,
    // instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        msg << "rockyard: controllers unavailable: " << SDL_GetError() << "\n";

    GlHostConfig cfg;
    cfg.width = options.width;
    cfg.height = options.height;
    cfg.title = options.title;
    std::string error;
    // Both kNoWindow returns come before the engine exists and before prepare is called, so a
    // caller can fall back without undoing anything.
    auto host = GlHost::open(cfg, error);
    if (!host) {
        msg << "rockyard: " << error << "\n";
        return kNoWindow;
    }
    if (options.fullscreen) SDL_SetWindowFullscreen(host->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    gl::FramePainter* painter = framePainter(*host, error);
    if (!painter) {
        msg << "rockyard: the renderer could not start: " << error << "\n";
        return kNoWindow;
    }

    // Class-wide values outlive an engine. Classes such as GameOverScript register a reset for
    // them, and it has to run before a new run reads them.
    Engine::resetStatics();
    {
        // Declared first in this block and so destroyed last: the bindings, ads and input below
        // are built on a reference to it.
        Engine engine;
        engine.log.echo = false;
        engine.urls.launchBrowser = true;
        if (options.desktopPointer) {
            engine.platform = Platform::Other;
            engine.input.desktopPointer = true;
        }
        if (!options.prefsPath.empty()) {
            std::string problem;
            // The message and the store are checked apart: a problem may be reported and a store
            // still returned. Without a store the engine keeps the one it has. This comes before
            // prepare, which may install its own.
            auto store = SqlitePrefStore::open(options.prefsPath, &problem);
            if (!problem.empty()) msg << options.prefsPath << ": " << problem << "\n";
            if (store) engine.setPrefs(std::move(store));
        }
        if (options.prepare && !options.prepare(engine, error)) {
            msg << "rockyard: " << error << "\n";
            return 2;
        }
        // Scene 0 is loaded below and its name is read for the error message, so the list must
        // have an entry.
        if (engine.buildList.empty()) {
            msg << "rockyard: no scenes to play\n";
            return 2;
        }
        engine.installRegisteredSystems();
        UiSystem::install(engine);
        ControlBindings bindings(engine);
        RunEnd runEnd(options);
        engine.addSystem(&bindings);
        engine.addSystem(&runEnd);
        AdPlaceholders ads(engine);
        SdlInput input(engine, options.desktopPointer);
        Mixer mixer(assetDirs("audio"));
        std::string why;
        if (!mixer.open(why)) msg << "rockyard: running silent (" << why << ")\n";

        int dw = 0, dh = 0, ww = 0, wh = 0;
        host->drawableSize(dw, dh);
        host->windowSize(ww, wh);
        // Set before the first scene loads, so start code that reads the screen size gets the real
        // one. It is in drawable pixels, which can outnumber window units on a dense display.
        engine.input.screenSize = {float(dw), float(dh)};
        if (!engine.switchSceneNow(0, error)) {
            msg << "rockyard: scene \"" << engine.buildList[0].name << "\" failed to load: " << error << "\n";
            return 2;
        }

        std::map<SDL_JoystickID, SDL_GameController*> pads;
        FocusNotices notices;
        gl::UiExtras extras;
        double noticeUntil = 0;
        bool cursorReleased = false;
        // Taken after the scene load, so the first frame's delta does not include the loading
        // time.
        auto last = Clock::now();
        long long frames = 0;
        bool closing = false;

        while (!engine.hasQuit()) {
            SDL_Event ev;
            // Read again on each pass, so a resize reaches the event mapping, the engine and the
            // painter together.
            host->drawableSize(dw, dh);
            host->windowSize(ww, wh);
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                    case SDL_QUIT: closing = true; break;
                    case SDL_WINDOWEVENT:
                        switch (ev.window.event) {
                            // Input is released at once because the matching key and button
                            // releases may go to another window.
                            case SDL_WINDOWEVENT_FOCUS_LOST: notices.focusLost(); input.releaseAll(); break;
                            case SDL_WINDOWEVENT_FOCUS_GAINED: notices.focusGained(); break;
                            case SDL_WINDOWEVENT_MINIMIZED:
                            case SDL_WINDOWEVENT_HIDDEN: notices.minimised(); input.releaseAll(); break;
                            case SDL_WINDOWEVENT_RESTORED:
                            case SDL_WINDOWEVENT_SHOWN: notices.restored(); break;
                            default: break;
                        }
                        break;
                    case SDL_CONTROLLERDEVICEADDED:
                        // Here `which` is a device index, but in the removal event it is an
                        // instance id. The map is therefore keyed by the instance id, or the
                        // removal could not find its pad.
                        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                            pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                        break;
                    case SDL_CONTROLLERDEVICEREMOVED:
                        // A controller that failed to open was never stored, so its removal finds
                        // nothing and is skipped.
                        if (auto it = pads.find(ev.cdevice.which); it != pads.end()) {
                            SDL_GameControllerClose(it->second);
                            pads.erase(it);
                        }
                        break;
                    case SDL_CONTROLLERBUTTONDOWN:
                    case SDL_CONTROLLERBUTTONUP:
                        // B and Back act as Escape. A press closes an open card instead of
                        // reaching the game, but the release is passed on either way, so an Escape
                        // held when a card appears does not stay down.
                        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B || ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                            if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
                                if (ads.cardUp()) ads.close();
                                else engine.input.keyDown("Escape");
                            } else {
                                engine.input.keyUp("Escape");
                            }
                        }
                        break;
                    case SDL_KEYDOWN:
                        if (ev.key.keysym.sym == SDLK_F12 && !ev.key.repeat) {
                            const std::string file =
                                (std::filesystem::path(options.screenshotDir) / timestampName()).string();
                            std::vector<uint8_t> rgba;
                            std::string err;
                            // The frame is painted again into memory at drawable size. The PNG is
                            // written only if that worked, so `err` tells of the step that failed.
                            const bool ok = painter->paintToPixels(engine, dw, dh, extras, rgba, err) &&
                                            gl::writePng(file, dw, dh, rgba, err);
                            extras.notice = ok ? "Screenshot saved: " + file : "Screenshot failed: " + err;
                            noticeUntil = engine.realTime() + 3;
                            break;
                        }
                        if (ev.key.keysym.sym == SDLK_F1 && options.desktopPointer) {
                            cursorReleased = !cursorReleased;
                            break;
                        }
                        // Only presses are kept back: key releases take the default case to the
                        // input, so a key held when the card came up is still let go.
                        if (ads.cardUp()) {
                            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) ads.close();
                            break;  // the card has the keyboard
                        }
                        input.handle(ev, ww, wh, dw, dh);
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (ads.cardUp()) {
                            // Mouse positions are in window units and the card wants drawable
                            // pixels: with a 1280 wide window and a 2560 wide drawable, x 640
                            // becomes 1280. The test for zero sizes avoids a division by zero.
                            const float sx = float(dw) / float(ww > 0 ? ww : 1), sy = float(dh) / float(wh > 0 ? wh : 1);
                            ads.tap(float(ev.button.x) * sx, float(ev.button.y) * sy, dw, dh);
                            break;
                        }
                        // A click in the game takes back the cursor that F1 released.
                        if (options.desktopPointer) cursorReleased = false;
                        input.handle(ev, ww, wh, dw, dh);
                        break;
                    case SDL_FINGERDOWN:
                        // Finger positions run from 0 to 1, so they are scaled by the drawable
                        // size alone. A finger SDL made from the mouse is left out, as the mouse
                        // case already handles the click.
                        if (ads.cardUp() && ev.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                            ads.tap(ev.tfinger.x * float(dw), ev.tfinger.y * float(dh), dw, dh);
                            break;
                        }
                        input.handle(ev, ww, wh, dw, dh);
                        break;
                    default:
                        input.handle(ev, ww, wh, dw, dh);
                        break;
                }
            }
            if (closing && !engine.quitRequested()) engine.quit();
            notices.deliver(engine);
            // A close while minimised must fall through, since only runFrame can carry out the
            // quit and end the loop.
            if (notices.paused() && !closing) {
                // Minimised: no frames, as on a phone in the background.
                SDL_WaitEventTimeout(nullptr, 100);
                // Otherwise the first frame after a restore would get the whole minimised time as
                // its delta.
                last = Clock::now();
                continue;
            }

            PadState pad;
            // With several pads the lowest instance id is used; with none the bindings get a
            // default PadState, so a pulled pad leaves no stick held over.
            if (!pads.empty()) {
                SDL_GameController* c = pads.begin()->second;
                pad.leftX = padAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
                // SDL's stick Y grows downwards, so it is negated to make up positive.
                pad.leftY = -padAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
                pad.rightX = padAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
                pad.rightY = -padAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
                pad.leftTrigger = padAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
                pad.rightTrigger = padAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
                pad.a = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
            }
            bindings.setPad(pad);

            // Touch mode records cursor requests but keeps the cursor free.
            if (options.desktopPointer) {
                // The game's request alone is not enough: F1 or a lost focus frees the mouse, and
                // the lock returns once neither holds it back. A locked cursor is hidden whatever
                // visibility the game asked for.
                const bool lock = engine.cursor.lockRequested && !cursorReleased && notices.focused();
                SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
                SDL_ShowCursor(engine.cursor.visibleRequested && !lock ? SDL_ENABLE : SDL_DISABLE);
            }

            // Asked before the last frame so that this frame handles the quit: with 3, it happens
            // when `frames` is 2. A value of 0 still runs one frame.
            if (options.quitAfterFrames >= 0 && frames + 1 >= options.quitAfterFrames) engine.quit();
            engine.input.screenSize = {float(dw), float(dh)};
            // Measured from frame start to frame start, so painting, swapping and the delay below
            // all count towards the next delta.
            const auto now = Clock::now();
            const double delta = std::chrono::duration<double>(now - last).count();
            last = now;
            engine.runFrame(delta);
            ++frames;
            if (frames == 1)
                msg << "rockyard: first frame after "
                    << std::chrono::duration<double, std::milli>(Clock::now() - start).count() << " ms on "
                    << host->rendererName() << "\n";
            mixer.update(engine);
            // The quit has been carried out in this frame, so there is no scene left to paint.
            if (engine.hasQuit()) break;

            extras.interstitialUp = ads.cardUp();
            extras.interstitialPlacement = ads.interstitial();
            extras.stickKnobs = bindings.stickKnobs();
            if (!extras.notice.empty() && engine.realTime() > noticeUntil) extras.notice.clear();
            painter->paint(engine, {0, dw, dh}, extras);
            host->swap();

            // Without a working swap interval (software GL, no vsync) hold
            // the loop near 60 frames a second.
            const double spent = std::chrono::duration<double>(Clock::now() - now).count();
            // 1/62 s is about 16.1 ms: a pass that took 10 ms sleeps 6 ms, while one held to 16.7
            // ms by a 60 Hz swap does not sleep.
            if (spent < 1.0 / 62) SDL_Delay(Uint32((1.0 / 62 - spent) * 1000));
        }
        // Covers a quit that RunEnd did not see in its osNotices call; `dumped` keeps the dump to
        // one.
        if (!runEnd.dumped() && options.dumpOnExit) options.dumpOnExit(engine);
        for (auto& [id, c] : pads) SDL_GameControllerClose(c);
        // The engine outlives these two.
        engine.removeSystem(&bindings);
        engine.removeSystem(&runEnd);
    }
    return 0;
}

}  // namespace rk
