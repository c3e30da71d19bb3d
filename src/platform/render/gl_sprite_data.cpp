#include "platform/render/gl_sprite_data.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

namespace rk::gl {

namespace {

// The cast matters because std::tolower is undefined for negative values other than EOF, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Coverage of a signed distance (negative inside) over about one pixel.
float cover(float d, float px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

// Signed distance to a box with half extents hx and hy. It measures to a box shrunk by r, then
// subtracts r, so the outer size stays the same. For x = 1, y = 0 and the pedal's numbers, qx is
// 0.63 and the result 0.38, which is 1 - 0.62. r must not exceed either half extent.
float roundedBox(float x, float y, float hx, float hy, float r) {
    const float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Unsigned distance to the line from a to b; callers subtract half the wanted thickness. The two
// ends must differ, or t becomes 0 / 0.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping t holds the nearest point between the ends, which gives thickened lines round caps.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

// Shapes as alpha (0..1) and brightness (0..1) on a -1..1 square, y up.
struct Texel {
    float alpha, light;
};

Texel wheel(float x, float y, float px) {
    const float r = std::sqrt(x * x + y * y);
    // Negative between radius 0.72 and 0.96, the band of the rim.
    const float rim = std::fabs(r - 0.84f) - 0.12f;
    float a = cover(rim, px);
    float light = 0.85f + 0.15f * y;
    // Hub and three spokes (left, right, down).
    const float hub = r - 0.22f;
    float spokes = std::min({segment(x, y, 0, 0, -0.8f, 0.05f), segment(x, y, 0, 0, 0.8f, 0.05f),
                             segment(x, y, 0, 0, 0, -0.8f)}) - 0.09f;
    const float inner = cover(std::min(hub, spokes), px);
    a = std::max(a, inner);
    // A marker at the top of the rim shows the turn.
    if (segment(x, y, 0, 0.74f, 0, 0.94f) < 0.05f) light = 0.35f;
    // The marker changes brightness only, so the outline still comes from the rim, hub and spokes.
    return {a, light};
}

// The rib test uses |y|, so the bands at 0.2 to 0.29 and 0.5 to 0.59 are mirrored into four ribs.
Texel pedal(float x, float y, float px) {
    const float d = roundedBox(x, y, 0.62f, 0.92f, 0.25f);
    float light = 0.9f;
    // Ribs across the pad.
    if (std::fabs(x) < 0.45f && std::fmod(std::fabs(y) + 0.1f, 0.3f) < 0.09f && std::fabs(y) < 0.75f) light = 0.55f;
    return {cover(d, px), light};
}

Texel arrow(float x, float y, float px) {
    // Pointing right: a shaft and a head.
    const float shaft = roundedBox(x + 0.2f, y, 0.45f, 0.16f, 0.05f);
    const float hx = x - 0.25f;
    // The head starts at x = 0.2 and its tip lies near x = 0.94. The shaft ends at 0.25, so the
    // two overlap and leave no seam.
    const float head = std::max({-hx - 0.05f, hx * 0.8f + std::fabs(y) * 0.9f - 0.55f});
    return {cover(std::min(shaft, head), px), 1};
}

Texel lock(float x, float y, float px) {
    const float body = roundedBox(x, y + 0.3f, 0.6f, 0.48f, 0.1f);
    const float r = std::sqrt(x * x + (y - 0.25f) * (y - 0.25f));
    const float shackle = std::max(std::fabs(r - 0.38f) - 0.1f, -(y - 0.2f));
    // The shackle is cut off below y = 0.2 and the body ends at 0.18; the legs bridge that gap.
    const float legs = std::min(roundedBox(x - 0.38f, y - 0.1f, 0.1f, 0.2f, 0), roundedBox(x + 0.38f, y - 0.1f, 0.1f, 0.2f, 0));
    float light = 1;
    if ((x * x + (y + 0.25f) * (y + 0.25f)) < 0.015f) light = 0.3f;  // keyhole
    return {cover(std::min({body, shackle, legs}), px), light};
}

Texel star(float x, float y, float px) {
    // The swapped atan2 arguments measure the angle from straight up, so one point of the star
    // faces up.
    const float a = std::atan2(x, y), r = std::sqrt(x * x + y * y);
    const float k = std::cos(2.5f * a);  // five points
    // The edge swings between 0.9 at a point and 0.55 between points; the cube narrows the points.
    const float edge = 0.55f + 0.35f * std::pow(std::fabs(k), 3.0f);
    return {cover(r - edge, px), 1};
}

// The on-screen controls' icons: white shapes with darker detail, drawn
// over the button's own rounded face.
float ring(float x, float y, float cx, float cy, float r, float half) {
    return std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - half;
}

Texel brake(float x, float y, float px) {
    // A wide, low pad (the gas pedal is tall) with a back chevron cut in:
    // the same control brakes and then reverses.
    const float pad = roundedBox(x, y + 0.05f, 0.88f, 0.62f, 0.22f);
    const float chevron = std::min(segment(x, y, 0.18f, 0.32f, -0.22f, -0.05f),
                                   segment(x, y, -0.22f, -0.05f, 0.18f, -0.42f)) - 0.1f;
    return {cover(pad, px), chevron < 0 ? 0.45f : 0.92f};
}

Texel handbrake(float x, float y, float px) {
    // A "P" in a circle between two arcs.
    const float circle = ring(x, y, 0, 0, 0.6f, 0.07f);
    const float side = std::max(ring(x, y, 0, 0, 0.86f, 0.06f), 0.42f - std::fabs(x));
    const float stem = segment(x, y, -0.18f, -0.36f, -0.18f, 0.34f) - 0.08f;
    const float bowl = std::max(ring(x, y, -0.02f, 0.16f, 0.18f, 0.08f), -0.02f - x);
    const float bars = std::min(segment(x, y, -0.18f, 0.34f, -0.02f, 0.34f), segment(x, y, -0.18f, -0.02f, -0.02f, -0.02f)) -
                       0.08f;
    return {cover(std::min({circle, side, stem, bowl, bars}), px), 1};
}

Texel reverse(float x, float y, float px) {
    // A U-turn: an arc over the top and an arrow head pointing back down.
    const float arc = std::max(ring(x, y, 0.05f, 0.05f, 0.5f, 0.12f), -(y - 0.05f));
    const float leg = segment(x, y, 0.55f, 0.05f, 0.55f, -0.2f) - 0.12f;
    const float u = x + 0.45f, v = y - 0.05f;  // the head's base at v 0, its tip at v -0.55
    const float head = std::max(v, std::fabs(u) - (v + 0.55f) * 0.62f);
    return {cover(std::min({arc, leg, head}), px), 1};
}

Texel camera(float x, float y, float px) {
    const float body = roundedBox(x, y + 0.1f, 0.86f, 0.56f, 0.16f);
    const float bump = roundedBox(x + 0.3f, y - 0.5f, 0.26f, 0.16f, 0.06f);
    const float lens = std::sqrt(x * x + (y + 0.1f) * (y + 0.1f));
    float light = 1;
    if (lens < 0.38f) light = lens < 0.24f ? 0.75f : 0.3f;
    return {cover(std::min(body, bump), px), light};
}

Texel mirror(float x, float y, float px) {
    // A side mirror: a rounded glass on a short arm, with a shine across it.
    const float glass = roundedBox(x - 0.12f, y - 0.12f, 0.7f, 0.5f, 0.3f);
    const float arm = segment(x, y, -0.55f, -0.35f, -0.85f, -0.75f) - 0.1f;
    float light = 0.9f;
    if (glass < -0.12f) light = segment(x, y, -0.25f, -0.15f, 0.2f, 0.4f) < 0.06f ? 1.0f : 0.6f;
    return {cover(std::min(glass, arm), px), light};
}

Texel pause(float x, float y, float px) {
    const float bars = std::min(roundedBox(x + 0.32f, y, 0.17f, 0.7f, 0.08f), roundedBox(x - 0.32f, y, 0.17f, 0.7f, 0.08f));
    return {cover(bars, px), 1};
}

}  // namespace

std::string spriteShape(const std::string& name) {
    const std::string n = lower(name);
    if (n.rfind("icon-", 0) == 0) {
        const std::string what = n.substr(5);
        for (const char* known : {"gas", "brake", "handbrake", "reverse", "camera", "mirror", "pause", "lock"})
            if (what == known) return what == "gas" ? "pedal" : what;
        if (what == "left" || what == "right") return "arrow-" + what;
    }
    if (has(n, "wheel") || has(n, "steer")) return "wheel";
    if (has(n, "pedal") || has(n, "accel") || has(n, "brake") || has(n, "gas") || has(n, "race")) return "pedal";
    if (has(n, "ring") || has(n, "base")) return "ring";
    if (has(n, "knob") || has(n, "circle") || has(n, "round") || has(n, "stick") || has(n, "joy") || has(n, "dot"))
        return "circle";
    if (has(n, "lock")) return "lock";
    if (has(n, "star")) return "star";
    if (has(n, "arrow") || has(n, "left") || has(n, "right") || has(n, "next") || has(n, "back") || has(n, "prev")) {
        if (has(n, "left") || has(n, "back") || has(n, "prev")) return "arrow-left";
        if (has(n, "up")) return "arrow-up";
        if (has(n, "down")) return "arrow-down";
        return "arrow-right";
    }
    return "panel";
}

SpritePixels makeSprite(const std::string& name, int size) {
    SpritePixels sp;
    sp.width = sp.height = size;
    sp.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    const std::string shape = spriteShape(name);
    const float px = 2.0f / float(size);
    std::function<Texel(float, float)> f;
    if (shape == "wheel") f = [&](float x, float y) { return wheel(x, y, px); };
    else if (shape == "pedal") f = [&](float x, float y) { return pedal(x, y, px); };
    else if (shape == "circle")
        f = [&](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            return Texel{cover(r - 0.96f, px), 0.82f + 0.18f * std::clamp(1 - r * r + 0.3f * y, 0.0f, 1.0f)};
        };
    else if (shape == "ring")
        f = [&](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float ring = std::fabs(r - 0.9f) - 0.07f;
            return Texel{std::max(cover(ring, px), 0.3f * cover(r - 0.9f, px)), 1};
        };
    else if (shape == "brake") f = [&](float x, float y) { return brake(x, y, px); };
    else if (shape == "handbrake") f = [&](float x, float y) { return handbrake(x, y, px); };
    else if (shape == "reverse") f = [&](float x, float y) { return reverse(x, y, px); };
    else if (shape == "camera") f = [&](float x, float y) { return camera(x, y, px); };
    else if (shape == "mirror") f = [&](float x, float y) { return mirror(x, y, px); };
    else if (shape == "pause") f = [&](float x, float y) { return pause(x, y, px); };
    else if (shape == "lock") f = [&](float x, float y) { return lock(x, y, px); };
    else if (shape == "star") f = [&](float x, float y) { return star(x, y, px); };
    else if (shape.rfind("arrow", 0) == 0) {
        const std::string dir = shape.substr(6);
        f = [&, dir](float x, float y) {
            if (dir == "left") return arrow(-x, y, px);
            if (dir == "up") return arrow(y, -x, px);
            if (dir == "down") return arrow(-y, x, px);
            return arrow(x, y, px);
        };
    } else
        f = [&](float x, float y) {
            const float d = roundedBox(x, y, 0.98f, 0.98f, 0.22f);
            const float border = std::fabs(d + 0.03f) < 0.025f ? 0.8f : 1.0f;
            return Texel{cover(d, px), border * (0.92f + 0.08f * y)};
        };
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const float x = (float(i) + 0.5f) * px - 1, y = 1 - (float(j) + 0.5f) * px;  // row 0 at the top
            const Texel t = f(x, y);
            uint8_t* p = &sp.rgba[(size_t(j) * size_t(size) + size_t(i)) * 4];
            const uint8_t l = uint8_t(std::clamp(t.light, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[0] = p[1] = p[2] = l;
            p[3] = uint8_t(std::clamp(t.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return sp;
}

// Directories are tried in order, and a file that fails to decode ends the search instead of
// falling through to the next one. `out` is written only on success. `problem` is not cleared
// here, so pass it in empty to tell a bad file from a missing one.
bool loadSpriteFile(const std::string& name, const std::vector<std::string>& dirs, SpritePixels& out,
                    std::string& problem) {
    // An absolute name would replace the directory when the paths are joined. Subfolders such as
    // "ui/knob" still pass.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return false;
    const bool isPng = name.size() > 4 && lower(name.substr(name.size() - 4)) == ".png";
    for (const auto& d : dirs) {
        const std::filesystem::path p = std::filesystem::path(d) / (isPng ? name : name + ".png");
        // With an error code, a failed lookup counts as not found instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        int w = 0, h = 0, n = 0;
        // The final 4 forces RGBA whatever the file holds, which the size used in the copy below
        // relies on.
        unsigned char* data = stbi_load(p.string().c_str(), &w, &h, &n, 4);
        if (!data) {
            problem = p.string() + ": not a readable PNG (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
        out.fromFile = true;
        stbi_image_free(data);
        return true;
    }
    return false;
}

}  // namespace rk::gl
