// The UI kept in a layer of its own between frames. Most of a HUD stays
// the same from one frame to the next (buttons, panels, labels), yet drawing
// it is many small, blended triangles (anti-aliased edges, glyphs), which a
// software rasteriser shades in partly covered blocks. The layer redraws
// only the tiles whose triangles changed (UiTiles) and is laid over the
// frame in a few large rectangles where the UI has anything.
//
// The layer holds premultiplied colour and coverage: drawn into a clear
// layer with the UI's blending (colour by source alpha, alpha by one), then
// laid over with (one, one minus source alpha), each pixel comes out as if
// the UI had been drawn straight over the frame, up to 8-bit rounding.
#pragma once

#include "platform/render/gl_api.h"

#include <string>
#include <vector>

#include "platform/render/gl_shader.h"
#include "platform/render/ui_tiles.h"

struct ImDrawData;

namespace rk::gl {

class UiLayer {
public:
    UiLayer() = default;
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    bool init(std::string& error);
    // Brings the layer up to date with `data` (display size w x h) and lays
    // it over `framebuffer`. False, drawing nothing, when the layer cannot
    // be made or when most of the UI changed since the last frame; the
    // caller then draws the UI straight.
    bool paint(const ImDrawData& data, GLuint framebuffer, int w, int h);
    // The next paint redraws every tile.
    void invalidate() {
        tiles_.invalidate();
        stale_ = true;
    }

    const UiTiles& tiles() const { return tiles_; }
    // Whether the last paint left the UI to be drawn straight.
    bool leftStraight() const { return straight_; }

private:
    bool ensure(int w, int h);
    void hash(const ImDrawData& data, int w, int h);
    void redraw(const ImDrawData& data, int w, int h, const std::vector<TileRect>& dirty);
    void compose(GLuint framebuffer, int w, int h);

    Program drawProg_, composeProg_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint rectVao_ = 0, rectVbo_ = 0;
    GLuint fbo_ = 0, tex_ = 0;
    int w_ = 0, h_ = 0;
    bool ready_ = false;
    bool stale_ = true;      // the layer's pixels do not match the tiles' hashes
    bool straight_ = true;
    UiTiles tiles_;
};

}  // namespace rk::gl
