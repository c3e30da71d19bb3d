// Long lists of numbers (a heightfield's samples) kept in a text file of
// their own beside the scene, so the scene stays readable and a change to
// the numbers shows as a diff of rows. A list-of-numbers field written as
// {"file": "terrain/site.heights"} reads the file: numbers separated by
// spaces and line breaks, each written as in JSON.
#pragma once

#include <filesystem>

#include "platform/scene/registry.h"
#include "platform/scene/scene_paths.h"

namespace rk::scenefile {

// True for a value of the form {"file": ...}.
bool isNumberFileRef(const json& v);

// The file's numbers as a JSON list (parsed exactly as the same numbers
// written inline would be), for the field's own setter. The name is taken
// relative to the folder of `namingFile` and confined to the allowed
// folders. Problems throw FieldError naming the file (and the line).
json readNumberFile(const FileRoots& roots, const std::filesystem::path& namingFile, const json& ref);

}  // namespace rk::scenefile
