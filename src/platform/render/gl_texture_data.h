// The procedural textures renderers name (Renderer::texture): generated in
// code, tileable, RGBA8. Layer 0 of the texture array is plain white, used
// by renderers without a texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rk::gl {

// Names in layer order, starting at layer 1.
const std::vector<std::string>& textureNames();
// Layer of a texture name: 0 for "" (plain colour), -1 when unknown.
int textureLayer(const std::string& name);
// size x size RGBA pixels of a named texture (white for "" and unknown).
std::vector<uint8_t> makeTexture(const std::string& name, int size);

}  // namespace rk::gl
