// Reading one JSON document from a scene, prefab or build-list file.
#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/registry.h"

namespace rk {

// Files larger than this are refused rather than read into memory.
constexpr std::uintmax_t kMaxSceneFileBytes = 64u << 20;

// Parses the file at `path` (already checked to be allowed). On failure
// returns false with `error` set to one line naming `display`:
//   "scenes/A.json: line 3, column 7: syntax error while parsing ..."
//   "scenes/A.json: duplicate key \"position\""
bool readJsonFile(const std::filesystem::path& path, const std::string& display, json& out, std::string& error);

// The same for a text already in memory.
bool parseJsonText(const std::string& text, const std::string& display, json& out, std::string& error);

}  // namespace rk
