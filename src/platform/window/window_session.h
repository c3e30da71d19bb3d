// A game session in an open window: the event pump (keys, mouse, touches,
// controllers, focus and minimise notices, F12 screenshots, F1 cursor
// release), the ad placeholders, sound, drawing and the frame pacing. The
// engine comes ready from the caller with its first scene loaded; run()
// plays frames on real time until the engine has quit.
#pragma once

#include <SDL.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/render/gl_frame_painter.h"
#include "platform/window/ad_placeholders.h"
#include "platform/window/control_bindings.h"
#include "platform/window/focus_notices.h"
#include "platform/window/game_window.h"
#include "platform/window/sdl_input.h"

namespace rk {

struct WindowSessionOptions {
    // Desktop pointer mode (the mouse drives the pointer axes, a cursor lock
    // is honoured and released with F1); otherwise the mouse is one finger.
    bool desktopPointer = false;
    long long quitAfterFrames = -1;  // < 0: until the window closes or the game quits
    std::string screenshotDir = ".";  // where F12 writes screenshots
    float renderScale = gl::FramePainter::kDefaultRenderScale;  // the 3D view's share of each axis
    bool uncapped = false;  // no pacing near 60 frames a second (for measuring)
    // "rockyard: N frames a second" on the messages every 2 s of real time.
    bool fpsReport = false;
    // Game seconds per real second, below 1 for slow motion: a tester who
    // drives through scripted key presses and screenshots reacts in seconds
    // where a player reacts in a fifth of one.
    double clockRate = 1.0;
};

class WindowSession {
public:
    // Opens the sound (a message when silent) and gives the engine the
    // window's screen size, so the first scene loads at the right size.
    WindowSession(GameWindow& window, Engine& engine, ControlBindings& bindings, const WindowSessionOptions& options,
                  std::ostream& messages);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Frames until the engine has quit; `start` is when the run began (for
    // the first-frame message).
    void run(std::chrono::steady_clock::time_point start);

    // The same loop driven from outside (the browser calls step() once per
    // animation frame): begin() once, then step() until it says Ended. One
    // step is one turn of run(): events, notices, the frame, sound and the
    // picture; Paused while minimised (no frame ran).
    enum class Step { Framed, Paused, Ended };
    void begin(std::chrono::steady_clock::time_point start);
    Step step();

private:
    // Polls the window's events; true when the window was asked to close.
    void pumpEvents();
    void handleKeyDown(const SDL_Event& ev);
    void readPad();
    void applyCursor();
    void present();
    // Paints the last frame (the quitting one) before the quit unloads its
    // scene, so that it too reaches the screen.
    struct LastFramePainter : EngineSystem {
        WindowSession* session = nullptr;
        bool armed = false;
        void present(Scene&, const Overlay&) override {
            if (armed) session->present();
            armed = false;
        }
    };
    LastFramePainter lastFrame_;
    long long presented_ = 0;
    long long frames_ = 0;
    long long fpsFrames_ = 0;  // frames at the last frame-rate line
    std::chrono::steady_clock::time_point fpsSince_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;

    GameWindow& window_;
    Engine& engine_;
    ControlBindings& bindings_;
    WindowSessionOptions options_;
    std::ostream& messages_;
    AdPlaceholders ads_;
    SdlInput input_;
    Mixer mixer_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    FocusNotices notices_;
    gl::UiExtras extras_;
    double noticeUntil_ = 0;
    bool cursorReleased_ = false;
    bool closing_ = false;
    int dw_ = 0, dh_ = 0, ww_ = 0, wh_ = 0;  // drawable and window sizes
};

}  // namespace rk
