#include "platform/window/gl_host.h"

#include <SDL.h>

#include "platform/render/gl_api.h"

#include <cstdlib>

namespace rk {

namespace {
GlHost* gHost = nullptr;
// The offscreen host lives until the process ends: closing it would unload
// the GL driver, whose own leftovers then turn unattributable to checkers.
GlHost* gOffscreen = nullptr;
}  // namespace

GlHost* GlHost::current() { return gHost; }

std::unique_ptr<GlHost> GlHost::open(const GlHostConfig& config, std::string& error) {
    if (gHost) {
        error = "a window is already open";
        return nullptr;
    }
    const char* envDriver = std::getenv("SDL_VIDEODRIVER");
    // A hidden host never needs a display: the offscreen driver renders
    // through EGL, byte-identical to a real window for the same frame.
    if (!config.visible && !(envDriver && *envDriver)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!hadVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        return nullptr;
    }
    // One extra hold on the GL library for the whole process: unloading it
    // at a window's close unloads the driver, whose leftovers then show up
    // as unattributable leaks in checked builds.
    static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
    std::unique_ptr<GlHost> h(new GlHost());
    h->ownsVideo_ = false;  // quitting video would unload the driver as well
    h->visible_ = config.visible;

#ifdef __EMSCRIPTEN__
    // WebGL2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    h->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (!h->window_) {
        error = std::string("could not open a window: ") + SDL_GetError();
        return nullptr;
    }
    h->context_ = SDL_GL_CreateContext(h->window_);
#ifdef __EMSCRIPTEN__
    if (!h->context_) {
        error = std::string("no WebGL2 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(h->window_, h->context_);
#else
    if (!h->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(h->window_, h->context_);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 or later is needed, the driver offers " + std::to_string(epoxy_gl_version());
        return nullptr;
    }
#endif
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    if (const GLubyte* r = glGetString(GL_RENDERER)) h->renderer_ = reinterpret_cast<const char*>(r);
    gHost = h.get();
    return h;
}

GlHost* GlHost::ensureOffscreen(std::string& error) {
    if (gHost) {
        gHost->makeCurrent();
        return gHost;
    }
    GlHostConfig cfg;
    cfg.visible = false;
    cfg.resizable = false;
    cfg.vsync = false;
    cfg.width = 64;
    cfg.height = 64;
    gOffscreen = open(cfg, error).release();
    return gOffscreen;
}

GlHost::~GlHost() {
    if (gHost == this) gHost = nullptr;
    if (context_ && resources) {
        makeCurrent();
        resources.reset();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlHost::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GlHost::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GlHost::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void GlHost::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace rk
