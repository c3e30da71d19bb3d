// A PNG of the current frame: the scene from every camera, the UI, ad
// placeholders and overlay labels, drawn offscreen at w x h. In the window
// it uses the window's context; in a headless run it opens a hidden one on
// SDL's offscreen driver (EGL), so no X server is needed.
#pragma once

#include <string>

namespace rk {

class Engine;

// False with `error` set when no GL context can be had, the size is out of
// range or the file cannot be written.
bool saveScreenshot(Engine& engine, const std::string& pngPath, int w, int h, std::string& error);

}  // namespace rk
