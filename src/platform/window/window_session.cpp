#include "platform/window/window_session.h"

#include <ctime>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/window/frame_host.h"

namespace rk {

namespace {

std::string timestampName() {
    const std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "rockyard-%Y%m%d-%H%M%S.png", std::localtime(&t));
    return buf;
}

float padAxis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return float(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

WindowSession::WindowSession(GameWindow& window, Engine& engine, ControlBindings& bindings,
                             const WindowSessionOptions& options, std::ostream& messages)
    : window_(window),
      engine_(engine),
      bindings_(bindings),
      options_(options),
      messages_(messages),
      ads_(engine),
      input_(engine, options.desktopPointer),
      mixer_(assetDirs("audio")) {
    std::string why;
    if (!mixer_.open(why)) messages_ << "rockyard: running silent (" << why << ")\n";
    window_.painter().setRenderScale(options_.renderScale);
    lastFrame_.session = this;
    engine_.addSystem(&lastFrame_);
    window_.host().drawableSize(dw_, dh_);
    window_.host().windowSize(ww_, wh_);
    engine_.input.screenSize = {float(dw_), float(dh_)};
}

WindowSession::~WindowSession() {
    engine_.removeSystem(&lastFrame_);
    for (auto& [id, c] : pads_) SDL_GameControllerClose(c);
}

void WindowSession::handleKeyDown(const SDL_Event& ev) {
    if (ev.key.keysym.sym == SDLK_F12 && !ev.key.repeat) {
        const std::string file = (std::filesystem::path(options_.screenshotDir) / timestampName()).string();
        std::vector<uint8_t> rgba;
        std::string err;
        const bool ok = window_.painter().paintToPixels(engine_, dw_, dh_, extras_, rgba, err) &&
                        gl::writePng(file, dw_, dh_, rgba, err);
        extras_.notice = ok ? "Screenshot saved: " + file : "Screenshot failed: " + err;
        noticeUntil_ = engine_.realTime() + 3;
        return;
    }
    if (ev.key.keysym.sym == SDLK_F1 && options_.desktopPointer) {
        cursorReleased_ = !cursorReleased_;
        return;
    }
    if (ads_.cardUp()) {
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) ads_.close();
        return;  // the card has the keyboard
    }
    input_.handle(ev, ww_, wh_, dw_, dh_);
}

void WindowSession::pumpEvents() {
    SDL_Event ev;
    window_.host().drawableSize(dw_, dh_);
    window_.host().windowSize(ww_, wh_);
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: closing_ = true; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: notices_.focusLost(); input_.releaseAll(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: notices_.focusGained(); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: notices_.minimised(); input_.releaseAll(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: notices_.restored(); break;
                    default: break;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // A controller's B / Back is the Back key in every game.
                if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B || ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                    if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
                        if (ads_.cardUp()) ads_.close();
                        else engine_.input.keyDown("Escape");
                    } else {
                        engine_.input.keyUp("Escape");
                    }
                }
                break;
            case SDL_KEYDOWN: handleKeyDown(ev); break;
            case SDL_MOUSEBUTTONDOWN:
                if (ads_.cardUp()) {
                    const float sx = float(dw_) / float(ww_ > 0 ? ww_ : 1), sy = float(dh_) / float(wh_ > 0 ? wh_ : 1);
                    ads_.tap(float(ev.button.x) * sx, float(ev.button.y) * sy, dw_, dh_);
                    break;
                }
                if (options_.desktopPointer) cursorReleased_ = false;
                input_.handle(ev, ww_, wh_, dw_, dh_);
                break;
            case SDL_FINGERDOWN:
                if (ads_.cardUp() && ev.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                    ads_.tap(ev.tfinger.x * float(dw_), ev.tfinger.y * float(dh_), dw_, dh_);
                    break;
                }
                input_.handle(ev, ww_, wh_, dw_, dh_);
                break;
            default: input_.handle(ev, ww_, wh_, dw_, dh_); break;
        }
    }
}

void WindowSession::readPad() {
    PadState pad;
    if (!pads_.empty()) {
        SDL_GameController* c = pads_.begin()->second;
        pad.leftX = padAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        pad.leftY = -padAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        pad.rightX = padAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        pad.rightY = -padAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        pad.leftTrigger = padAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        pad.rightTrigger = padAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        pad.a = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
    }
    bindings_.setPad(pad);
}

void WindowSession::applyCursor() {
    // Touch mode records cursor requests but keeps the cursor free.
    if (!options_.desktopPointer) return;
    const bool lock = engine_.cursor.lockRequested && !cursorReleased_ && notices_.focused();
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(engine_.cursor.visibleRequested && !lock ? SDL_ENABLE : SDL_DISABLE);
}

void WindowSession::present() {
    extras_.interstitialUp = ads_.cardUp();
    extras_.interstitialPlacement = ads_.interstitial();
    extras_.stickKnobs = bindings_.stickKnobs();
    if (!extras_.notice.empty() && engine_.realTime() > noticeUntil_) extras_.notice.clear();
    window_.painter().paint(engine_, {0, dw_, dh_}, extras_);
    window_.host().swap();
    if (++presented_ == 1)
        messages_ << "rockyard: first frame after "
                  << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count()
                  << " ms on " << window_.host().rendererName() << "\n";
}

void WindowSession::begin(std::chrono::steady_clock::time_point start) {
    start_ = start;
    last_ = std::chrono::steady_clock::now();
}

WindowSession::Step WindowSession::step() {
    using Clock = std::chrono::steady_clock;
    if (engine_.hasQuit()) return Step::Ended;
    pumpEvents();
    if (closing_ && !engine_.quitRequested()) engine_.quit();
    notices_.deliver(engine_);
    if (notices_.paused() && !closing_) {
        // Minimised: no frames, as on a phone in the background.
        last_ = Clock::now();
        return Step::Paused;
    }
    readPad();
    applyCursor();

    // The Nth frame is the quitting one, and is still shown.
    if (options_.quitAfterFrames >= 0 && frames_ + 1 >= options_.quitAfterFrames) {
        engine_.quit();
        lastFrame_.armed = true;
    }
    engine_.input.screenSize = {float(dw_), float(dh_)};
    const auto now = Clock::now();
    const double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    engine_.runFrame(delta * options_.clockRate);
    ++frames_;
    mixer_.update(engine_);
    if (engine_.hasQuit()) return Step::Ended;
    present();
    if (options_.fpsReport) {
        const double span = std::chrono::duration<double>(now - fpsSince_).count();
        if (fpsFrames_ == 0 || span >= 2.0) {
            if (fpsFrames_ > 0)
                messages_ << "rockyard: " << double(frames_ - fpsFrames_) / span << " frames a second\n" << std::flush;
            fpsFrames_ = frames_;
            fpsSince_ = now;
        }
    }
    return Step::Framed;
}

void WindowSession::run(std::chrono::steady_clock::time_point start) {
    using Clock = std::chrono::steady_clock;
    begin(start);
    for (;;) {
        const auto began = Clock::now();
        const Step s = step();
        if (s == Step::Ended) break;
        if (s == Step::Paused) {
            SDL_WaitEventTimeout(nullptr, 100);
            last_ = Clock::now();
            continue;
        }
        // Without a working swap interval (software GL, no vsync) hold
        // the loop near 60 frames a second, unless measuring.
        if (options_.uncapped) continue;
        const double spent = std::chrono::duration<double>(Clock::now() - began).count();
        if (spent < 1.0 / 62) SDL_Delay(Uint32((1.0 / 62 - spent) * 1000));
    }
}

}  // namespace rk
