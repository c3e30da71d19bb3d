// The process's one SDL window with its OpenGL 3.3 core context. The window
// game opens it visible; screenshots from a headless run open it hidden on
// SDL's offscreen driver (EGL), so no X server is needed. Everything GL in
// the program runs on this context, on the main thread.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace rk {

struct GlHostConfig {
    int width = 1280;
    int height = 720;
    bool visible = true;          // false: hidden, offscreen driver preferred
    bool resizable = true;
    bool vsync = true;
    std::string title = "Rockyard";
};

class GlHost {
public:
    ~GlHost();
    GlHost(const GlHost&) = delete;
    GlHost& operator=(const GlHost&) = delete;

    // Opens the window and context; null with `error` set when the video
    // driver or GL context is unavailable.
    static std::unique_ptr<GlHost> open(const GlHostConfig& config, std::string& error);
    // The host that is open in this process, or null.
    static GlHost* current();
    // The open host, or a hidden offscreen one opened (and kept) on demand.
    static GlHost* ensureOffscreen(std::string& error);

    SDL_Window* window() const { return window_; }
    bool visible() const { return visible_; }
    void drawableSize(int& w, int& h) const;
    void windowSize(int& w, int& h) const;
    void makeCurrent();
    void swap();
    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& rendererName() const { return renderer_; }

    // GL objects that live as long as the context (the frame painter); freed
    // before it, with the context current.
    struct Resources {
        virtual ~Resources() = default;
    };
    std::unique_ptr<Resources> resources;

private:
    GlHost() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool visible_ = true;
    bool ownsVideo_ = false;
    std::string renderer_;
};

}  // namespace rk
