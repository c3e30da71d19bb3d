// The frame painter of the process's GL host, made on first use and freed
// with the host's context.
#pragma once

#include <string>
#include <vector>

#include "platform/render/gl_frame_painter.h"
#include "platform/window/gl_host.h"

namespace rk {

// Null with `error` set when the painter cannot start on this context.
gl::FramePainter* framePainter(GlHost& host, std::string& error);

// Folders with the game's assets (sprites/ and audio/ below each); the
// window game and screenshots look there. Default: $ROCKYARD_ROOT/assets
// and ./assets.
void setAssetRoots(std::vector<std::string> roots);
const std::vector<std::string>& assetRoots();
std::vector<std::string> assetDirs(const std::string& kind);  // "sprites", "audio"

}  // namespace rk
