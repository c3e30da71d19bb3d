// The overlay pass: labels drawn on top of everything for one frame.
#pragma once

#include <string>
#include <vector>

namespace rk {

struct OverlayLabel {
    float x, y, width, height;  // pixels, origin top left, y down
    std::string text;
};

class Overlay {
public:
    void label(float x, float y, float w, float h, const std::string& text) {
        labels_.push_back({x, y, w, h, text});
    }
    const std::vector<OverlayLabel>& labels() const { return labels_; }
    void clear() { labels_.clear(); }
private:
    std::vector<OverlayLabel> labels_;
};

}  // namespace rk
