#include "platform/render/ui_tiles.h"

#include <algorithm>
#include <cmath>

namespace rk::gl {

void UiTiles::begin(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w != w_ || h != h_) {
        w_ = w;
        h_ = h;
        cols_ = (w + kTile - 1) / kTile;
        rows_ = (h + kTile - 1) / kTile;
        prev_.clear();
    }
    cur_.assign(size_t(cols_) * size_t(rows_), 0);
    curUsed_.assign(cur_.size(), 0);
}

void UiTiles::add(float minX, float minY, float maxX, float maxY, int clipX0, int clipY0, int clipX1, int clipY1,
                  uint64_t hash) {
    if (!(minX <= maxX && minY <= maxY)) return;  // also drops NaN
    // A covered pixel's centre lies in the box, so its index lies within
    // [floor(min), floor(max)]; the clip bounds it by whole pixels.
    const float x0 = std::max(minX, float(std::max(clipX0, 0)));
    const float y0 = std::max(minY, float(std::max(clipY0, 0)));
    const float x1 = std::min(maxX, float(std::min(clipX1, w_)) - 0.5f);
    const float y1 = std::min(maxY, float(std::min(clipY1, h_)) - 0.5f);
    if (x0 > x1 || y0 > y1) return;
    const int tx0 = std::clamp(int(std::floor(x0)) / kTile, 0, cols_ - 1);
    const int ty0 = std::clamp(int(std::floor(y0)) / kTile, 0, rows_ - 1);
    const int tx1 = std::clamp(int(std::floor(x1)) / kTile, 0, cols_ - 1);
    const int ty1 = std::clamp(int(std::floor(y1)) / kTile, 0, rows_ - 1);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            const size_t i = size_t(ty) * size_t(cols_) + size_t(tx);
            cur_[i] = mix(cur_[i], hash);
            curUsed_[i] = 1;
        }
}

void UiTiles::finish() {
    const bool all = prev_.size() != cur_.size();
    std::vector<uint8_t> changed(cur_.size(), 0);
    dirtyCount_ = usedCount_ = 0;
    for (size_t i = 0; i < cur_.size(); ++i) {
        // An emptied tile is dirty too: it must be cleared. After a new
        // size every tile is, as the layer holds nothing yet.
        changed[i] = all || cur_[i] != prev_[i] || curUsed_[i] != prevUsed_[i];
        dirtyCount_ += changed[i];
        usedCount_ += curUsed_[i];
    }
    merge(changed, dirty_);
    merge(curUsed_, used_);
    prev_.swap(cur_);
    prevUsed_.swap(curUsed_);
}

void UiTiles::merge(const std::vector<uint8_t>& flags, std::vector<TileRect>& out) const {
    // Runs along each row of tiles; a rectangle of the row above grows down
    // when this row has a run of the same span.
    out.clear();
    std::vector<size_t> above, here;
    for (int ty = 0; ty < rows_; ++ty) {
        here.clear();
        const int y = ty * kTile, h = std::min(kTile, h_ - y);
        for (int tx = 0; tx < cols_;) {
            if (!flags[size_t(ty) * size_t(cols_) + size_t(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols_ && flags[size_t(ty) * size_t(cols_) + size_t(end)]) ++end;
            const int x = tx * kTile, w = std::min(end * kTile, w_) - x;
            auto k = std::find_if(above.begin(), above.end(), [&](size_t j) { return out[j].x == x && out[j].w == w; });
            if (k != above.end()) {
                out[*k].h += h;
                here.push_back(*k);
            } else {
                out.push_back({x, y, w, h});
                here.push_back(out.size() - 1);
            }
            tx = end;
        }
        above.swap(here);
    }
}

}  // namespace rk::gl
