/*
 * Paints the engine's current frame into memory with the shared host and painter, then writes it
 * as a PNG, giving up at the first step that fails.
 */
#include "platform/window/screenshot.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/window/frame_host.h"
#include "platform/window/gl_host.h"

namespace rk {

bool saveScreenshot(Engine& engine, const std::string& pngPath, int w, int h, std::string& error) {
    // Checked first, so an empty name opens no GL context.
    if (pngPath.empty()) {
        error = "no file name";
        return false;
    }
    GlHost* host = GlHost::ensureOffscreen(error);
    if (!host) return false;
    host->makeCurrent();
    gl::FramePainter* painter = framePainter(*host, error);
    if (!painter) return false;
    std::vector<uint8_t> rgba;
    if (!painter->paintToPixels(engine, w, h, gl::UiExtras{}, rgba, error)) return false;
    return gl::writePng(pngPath, w, h, rgba, error);
}

}  // namespace rk
