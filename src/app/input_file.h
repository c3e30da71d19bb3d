// Reads a file the user named (a tape, a sim script) whole. Only regular
// files up to kMaxInputFileBytes are read: a directory reads as nothing, a
// device such as /dev/zero never ends, and a huge file would sit in memory.
#pragma once

#include <cstddef>
#include <string>

namespace rk::app {

constexpr std::size_t kMaxInputFileBytes = 64u << 20;

// True with the file's bytes; otherwise `problem` says why ("it is a
// directory", "it is not a regular file", "it is larger than 64 MB", or the
// system's reason).
bool readInputFile(const std::string& path, std::string* bytes, std::string* problem);

}  // namespace rk::app
