// The GL the renderer is written against: OpenGL 3.3 core on the desktop
// (through libepoxy), OpenGL ES 3.0 in the browser (WebGL2). Only calls and
// formats both have are used; shaders get their first lines from
// shaderPrelude().
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace rk::gl {

// The version line and, on GLSL ES, the default precisions every stage
// shares (a uniform of different precision in two stages fails to link).
inline const char* shaderPrelude() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DArray;\n"
           "precision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

// Dear ImGui's OpenGL 3 backend takes its own version line.
inline const char* imguiGlslVersion() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

}  // namespace rk::gl
