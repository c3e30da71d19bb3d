// Named assets that scenes refer to: sprites for images, clips for audio.
// Both are plain names; the window backends turn them into pictures and
// sounds, the headless runs keep the names.
#pragma once

#include <string>

namespace rk {

struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
    bool empty() const { return name.empty(); }
};

struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
    bool empty() const { return name.empty(); }
};

}  // namespace rk
