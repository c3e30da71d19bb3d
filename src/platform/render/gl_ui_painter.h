// Draws the scene's UI with Dear ImGui's draw lists: images (procedural or
// PNG sprites, tinted, rotated with their object, filled), texts (size in
// canvas units, aligned, wrapped), slider tracks, joystick knobs, pressed
// highlights; then the ad placeholders (banner, interstitial card), the
// overlay labels on top of everything, and a short notice line. Layout comes
// from the UI system for the size drawn, so it scales with the window.
#pragma once

#include "platform/render/gl_api.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/ui_layer.h"

struct ImFont;
struct ImDrawList;

namespace rk {
class Engine;
class GameObject;
class JoystickStick;
}  // namespace rk

namespace rk::gl {

struct PixelRect {  // top-left origin, y down
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

struct UiExtras {
    bool interstitialUp = false;      // the interstitial card is up
    int interstitialPlacement = 0;
    // Knob positions (-1..1 per axis) of sticks worked from the keyboard or
    // a controller.
    std::map<const JoystickStick*, Vec2> stickKnobs;
    std::string notice;               // one line at the bottom left
};

// Where the interstitial card's close button sits on a w x h screen.
PixelRect interstitialCloseRect(int w, int h);
// Where the banner placeholder sits.
PixelRect bannerRect(int w, int h);

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool init(std::string& error);
    // Folders searched for sprite PNGs (NAME.png).
    void setSpriteDirs(std::vector<std::string> dirs) { spriteDirs_ = std::move(dirs); }
    // Draws over what the framebuffer holds, at width x height pixels.
    void paint(Engine& engine, GLuint framebuffer, int width, int height, const UiExtras& extras);
    // An opaque panel's soft shadow is drawn round its face, where it can
    // be seen, rather than whole under it (a third of the HUD's pixels);
    // false draws it whole (tests compare the two).
    bool shadowsAroundFaces = true;
    // The UI is kept in a layer between frames and only its changed tiles
    // are drawn again (UiLayer); false draws it straight over the frame.
    bool cachedLayer = true;
    const UiLayer& layer() const { return layer_; }

private:
    struct SpriteTex {
        GLuint tex = 0;
        int w = 0, h = 0;
    };
    const SpriteTex& sprite(const std::string& name);
    ImFont* font(float px) const;
    void drawUi(Engine& engine, ImDrawList* dl, float height, const UiExtras& extras);
    void drawAds(Engine& engine, ImDrawList* dl, int w, int h, const UiExtras& extras);
    void drawOverlay(Engine& engine, ImDrawList* dl, int w, int h);
    void text(ImDrawList* dl, float px, float x, float y, unsigned color, const std::string& s, bool shadow);

    std::vector<std::string> spriteDirs_;
    std::map<std::string, SpriteTex> sprites_;
    std::vector<std::pair<float, ImFont*>> fonts_;
    UiLayer layer_;
    void* context_ = nullptr;
    bool initialised_ = false;
};

}  // namespace rk::gl
