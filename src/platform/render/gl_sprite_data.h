// Pictures for UI images (rk::Sprite names). A PNG named after the sprite
// in an assets/sprites/ folder wins; otherwise the picture is drawn in code
// from words in the name (wheel, pedal, knob, arrow, ...), white with alpha
// so the image colour tints it. An empty name is a plain rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rk::gl {

struct SpritePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool fromFile = false;
};

// The shape a sprite name draws as: "wheel", "pedal", "circle", "ring",
// "arrow-left|right|up|down", "lock", "star", "panel"; and, by exact name,
// the controls' icons: "icon-gas" (the pedal), "icon-brake", "icon-handbrake",
// "icon-reverse", "icon-camera", "icon-mirror", "icon-pause", "icon-lock",
// "icon-left", "icon-right".
std::string spriteShape(const std::string& name);
SpritePixels makeSprite(const std::string& name, int size = 128);
// Looks for DIR/NAME.png (and NAME itself when it ends in .png) in each
// directory; false when none is found or decodes. `problem` explains a file
// that exists but does not decode.
bool loadSpriteFile(const std::string& name, const std::vector<std::string>& dirs, SpritePixels& out,
                    std::string& problem);

}  // namespace rk::gl
