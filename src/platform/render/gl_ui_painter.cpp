#include "platform/render/gl_ui_painter.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/render/gl_sprite_data.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace rk::gl {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Scales colour by k and alpha by ka, then clamps, so a factor above 1 cannot overflow a byte.
// Adding 0.5 rounds to nearest: 0.5 * 255 + 0.5 gives 128.
ImU32 rgba(Color c, float k = 1, float ka = 1) {
    auto ch = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(ch(c.r * k), ch(c.g * k), ch(c.b * k), ch(c.a * ka));
}

std::string lower(std::string s) {
    // tolower takes an int that must fit unsigned char, so bytes above 127 need the cast where
    // char is signed.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isKnobName(const std::string& name) {
    const std::string n = lower(name);
    return n.find("knob") != std::string::npos || n.find("handle") != std::string::npos ||
           n.find("thumb") != std::string::npos;
}

// Lines of `text` that fit `maxWidth` at `px`, broken at blanks and at
// explicit line ends; a word wider than the line stays whole.
std::vector<std::string> wrapLines(ImFont* f, float px, const std::string& text, float maxWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= lets an empty remainder through: "a\n" yields "a" and a blank line, and empty text
    // yields one blank line, so the result is never empty.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            // Consecutive blanks give empty words, which keep double spaces inside a line, while
            // blanks at the start of a line vanish because an empty line just takes the next word.
            std::string trial = line.empty() ? word : line + " " + word;
            const float w = f->CalcTextSizeA(px, FLT_MAX, 0, trial.c_str()).x;
            // A break needs something already on the line. Without the second test an overlong
            // first word would push an empty line ahead of itself.
            if (w > maxWidth && !line.empty()) {
                out.push_back(line);
                line = word;
            } else {
                line = trial;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        // The last line of a paragraph is still pending here, since the loop above stores a line
        // only when a later word overflows it.
        out.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

// Sizes follow the height relative to 720, with a floor of 0.5. A height of 1080 gives s = 1.5 and
// a 702 x 90 banner. Narrow screens cap the width: 400 x 720 gives 392, leaving 4 pixels on each
// side.
PixelRect bannerRect(int w, int h) {
    const float s = std::max(0.5f, float(h) / 720.0f);
    const float bw = std::min(float(w) - 8, 468 * s), bh = 60 * s;
    return {(float(w) - bw) * 0.5f, 4 * s, bw, bh};
}

PixelRect interstitialCloseRect(int w, int h) {
    const float s = std::max(0.5f, float(h) / 720.0f);
    // These fractions must match the card drawn in drawAds, or the button leaves its corner. For
    // 1280 x 720 the card is 896 wide from x = 192, so the 56 pixel button starts at 192 + 896 -
    // 56 - 12 = 1020.
    const float cw = float(w) * 0.7f, ch = float(h) * 0.74f;
    const float cx = (float(w) - cw) * 0.5f, cy = (float(h) - ch) * 0.5f;
    const float b = 56 * s;
    return {cx + cw - b - 12 * s, cy + 12 * s, b, b};
}

UiPainter::UiPainter() = default;

// Deleting textures and shutting the backend down issue GL calls, so the GL context must still be
// current when the painter is destroyed.
UiPainter::~UiPainter() {
    for (auto& [n, s] : sprites_)
        if (s.tex) glDeleteTextures(1, &s.tex);
    if (context_) {
        // The backend keeps its data in the current ImGui context, so that context is selected
        // first and destroyed last. After a failed init only the context exists, which is why the
        // shutdown depends on initialised_.
        ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
        if (initialised_) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
    }
}

bool UiPainter::init(std::string& error) {
    IMGUI_CHECKVERSION();
    auto* ctx = ImGui::CreateContext();
    context_ = ctx;
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder b;
        b.AddRanges(io.Fonts->GetGlyphRangesDefault());
        b.AddText(reinterpret_cast<const char*>(u8"\u2715\u2022\u2190\u2191\u2192\u2193\u2026\u2013\u2014\u20ac\u00b0\u25b6"));
        b.BuildRanges(&ranges);
    }
    const bool haveFile = std::filesystem::exists(kFontFile);
    for (float px : {16.0f, 32.0f, 64.0f}) {
        ImFont* f = nullptr;
        if (haveFile) {
            ImFontConfig cfg;
            cfg.OversampleH = px < 20 ? 2 : 1;
            cfg.OversampleV = 1;
            f = io.Fonts->AddFontFromFileTTF(kFontFile, px, &cfg, ranges.Data);
        }
        if (!f) {
            ImFontConfig cfg;
            cfg.SizePixels = px;
            f = io.Fonts->AddFontDefault(&cfg);
        }
        fonts_.push_back({px, f});
    }
    if (!ImGui_ImplOpenGL3_Init(imguiGlslVersion())) {
        error = "the UI renderer could not start";
        return false;
    }
    // Without its layer the UI is drawn straight, as before.
    std::string layerError;
    if (!layer_.init(layerError)) cachedLayer = false;
    initialised_ = true;
    return true;
}

// Picks the smallest loaded size that needs little enlargement; the draw call scales it to px. 18
// asks for at least 15.3 and gets 16, 20 asks for 17 and gets 32, and anything above about 75 gets
// 64. init must have filled fonts_, since back() on an empty vector is undefined.
ImFont* UiPainter::font(float px) const {
    for (auto& [size, f] : fonts_)
        if (size >= px * 0.85f) return f;
    return fonts_.back().second;
}

// Returns the cached texture, or loads a PNG and falls back to generated pixels. The result is
// stored under the name either way, so later calls skip the file search and changing the sprite
// folders does not affect names already drawn. Map references survive later insertions.
const UiPainter::SpriteTex& UiPainter::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    SpritePixels px;
    std::string problem;
    if (!loadSpriteFile(name, spriteDirs_, px, problem)) {
        if (!problem.empty() && Engine::hasCurrent()) Engine::current().logOnce("sprite:" + name, problem);
        px = makeSprite(name);
    }
    SpriteTex t;
    t.w = px.width;
    t.h = px.height;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    // The minifying filter set below reads mipmaps, so they must be generated after the pixels are
    // uploaded.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at the border from blending in the opposite edge of the sprite.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sprites_.emplace(name, t).first->second;
}

void UiPainter::text(ImDrawList* dl, float px, float x, float y, unsigned color, const std::string& s, bool shadow) {
    ImFont* f = font(px);
    if (shadow) {
        const float o = std::max(1.0f, px / 16.0f);
        // The shadow takes the alpha of the text, so both fade together, and it is added first so
        // that the text covers it. Its offset grows with size: 2 pixels at 32, never below 1.
        dl->AddText(f, px, ImVec2(x + o, y + o), IM_COL32(0, 0, 0, (color >> IM_COL32_A_SHIFT) & 0xff), s.c_str());
    }
    dl->AddText(f, px, ImVec2(x, y), color, s.c_str());
}

void UiPainter::paint(Engine& engine, GLuint framebuffer, int width, int height, const UiExtras& extras) {
    if (!initialised_ || width <= 0 || height <= 0) return;
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;

    // The UI is laid out for the size drawn (a screenshot may differ from
    // the window), then put back.
    UiSystem* ui = UiSystem::of(engine);
    const Vec2 oldScreen = engine.input.screenSize;
    const Vec2 want{float(width), float(height)};
    const bool resized = !(oldScreen == want);
    if (resized) engine.input.screenSize = want;
    if (ui) ui->layout();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* back = ImGui::GetBackgroundDrawList();
    ImDrawList* front = ImGui::GetForegroundDrawList();
    if (ui && engine.scene()) drawUi(engine, back, float(height), extras);
    drawAds(engine, front, width, height, extras);
    drawOverlay(engine, front, width, height);
    if (!extras.notice.empty()) {
        const float px = std::max(14.0f, float(height) / 45.0f);
        text(front, px, 10, float(height) - px * 1.6f, IM_COL32(255, 255, 230, 255), extras.notice, true);
    }
    ImGui::Render();
    if (!cachedLayer || !layer_.paint(*ImGui::GetDrawData(), framebuffer, width, height)) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    if (resized) {
        engine.input.screenSize = oldScreen;
        if (ui) ui->layout();
    }
}

void UiPainter::drawUi(Engine& engine, ImDrawList* dl, float H, const UiExtras& extras) {
    UiSystem* ui = UiSystem::of(engine);
    std::map<const GameObject*, Vec2> knobOffset;  // knob children moved by their stick
    for (const UiDrawItem& it : ui->drawList()) {
        if (!it.visible || !it.rect || !it.object->activeInScene()) continue;
        GameObject* o = it.object;
        const float canvasScale = it.canvas ? it.canvas->scaleFactor() : 1.0f;
        Vec2 mn = it.rect->screenMin(), mx = it.rect->screenMax();
        Vec2 pivot = it.rect->screenPivot();
        if (auto k = knobOffset.find(o); k != knobOffset.end()) {
            mn = mn + k->second;
            mx = mx + k->second;
            pivot = pivot + k->second;
        }
        const float w = mx.x - mn.x, h = mx.y - mn.y;
        if (w <= 0 && h <= 0) continue;

        // Rotation about the pivot, from the object's own turn about Z
        // (the steering wheel turns its object).
        const Vec3 r = o->rotation() * Vec3::right();
        const float ang = std::atan2(r.y, r.x);
        const float ca = std::cos(ang), sa = std::sin(ang);
        auto toScreen = [&](float x, float y) {
            const float dx = x - pivot.x, dy = y - pivot.y;
            return ImVec2(pivot.x + dx * ca - dy * sa, H - (pivot.y + dx * sa + dy * ca));
        };
        const bool rotated = std::fabs(ang) > 1e-3f;

        // A pressed control sinks onto its shadow; the icon and caption on
        // it (its children) sink and darken with it.
        const bool pressed = ui->isPressed(o);
        const bool onPressed = !pressed && o->parent() && ui->isPressed(o->parent());
        const float sink = pressed || onPressed ? std::max(1.0f, 2.0f * canvasScale) : 0.0f;
        float tint = 1, tintA = 1;
        if (pressed || onPressed) tint = 0.75f;
        if (auto* b = o->getComponent<Button>(); b && b->enabled() && !b->interactable) {
            tint *= 0.78f;
            tintA = 0.5f;
        }

        auto* img = o->getComponent<UiImage>();
        auto* wheel = o->getComponent<SteeringWheel>();
        if ((img && img->enabled()) || (wheel && !img)) {
            const Color c = img ? img->color : Color{0.9f, 0.9f, 0.9f, 0.9f};
            const std::string name = img ? img->sprite.name : std::string("wheel");
            const float fill = img ? std::clamp(img->fillAmount, 0.0f, 1.0f) : 1.0f;
            const float x1 = mn.x + w * fill;
            auto sunk = [&](float x, float y) {
                const ImVec2 v = toScreen(x, y);
                return ImVec2(v.x, v.y + sink);
            };
            const ImVec2 p1 = sunk(mn.x, mx.y), p2 = sunk(x1, mx.y), p3 = sunk(x1, mn.y), p4 = sunk(mn.x, mn.y);
            const ImU32 col = rgba(c, tint, tintA);
            if (fill > 0) {
                if (name.empty() && !rotated) {
                    // Plain panels and buttons: rounded corners, and a soft
                    // shadow under opaque ones that lifts them off what lies
                    // behind; a pressed button sinks onto its shadow.
                    const bool lifted = c.a * tintA > 0.9f && (o->getComponent<Button>() || w * h > 0.04f * H * H);
                    const float round = std::min(std::min(w, h) * 0.18f, 14.0f * std::max(0.5f, canvasScale));
                    ImVec2 a = p1, b = p3;
                    if (lifted && !pressed) {
                        const float off = std::max(2.0f, 4.0f * canvasScale);
                        auto shadow = [&] {
                            for (int i = 3; i >= 1; --i) {
                                const float g = off * float(i) * 0.6f;
                                dl->AddRectFilled(ImVec2(a.x - g * 0.5f + off * 0.4f, a.y - g * 0.3f + off),
                                                  ImVec2(b.x + g * 0.5f + off * 0.4f, b.y + g * 0.6f + off),
                                                  IM_COL32(0, 0, 0, 22), round + g);
                            }
                        };
                        // The face drawn next is at least 90 % opaque, so
                        // under it the shadow would darken the picture by
                        // under three levels in 255: it is drawn only round
                        // the face's inner rectangle (clear of the rounded
                        // corners; whole pixels, so the four pieces meet
                        // without a seam). A third of the HUD's pixels were
                        // these shadows.
                        const float in = round * 0.3f + 1.0f;
                        const float ix0 = std::ceil(a.x + in), iy0 = std::ceil(a.y + in);
                        const float ix1 = std::floor(b.x - in), iy1 = std::floor(b.y - in);
                        if (shadowsAroundFaces && ix1 > ix0 && iy1 > iy0) {
                            const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
                            const ImVec2 pieces[4][2] = {{lo, {hi.x, iy0}},
                                                         {{lo.x, iy1}, hi},
                                                         {{lo.x, iy0}, {ix0, iy1}},
                                                         {{ix1, iy0}, {hi.x, iy1}}};
                            for (const auto& pc : pieces) {
                                dl->PushClipRect(pc[0], pc[1], true);
                                shadow();
                                dl->PopClipRect();
                            }
                        } else {
                            shadow();
                        }
                    }
                    dl->AddRectFilled(a, b, col, round);
                    if (lifted) {
                        // A light rim along the top edge reads as a raised face.
                        const ImU32 rim = pressed ? IM_COL32(0, 0, 0, 40) : IM_COL32(255, 255, 255, 40);
                        dl->AddRect(a, b, rim, round, 0, std::max(1.0f, 1.5f * canvasScale));
                    }
                } else if (name.empty()) {
                    dl->AddQuadFilled(p1, p2, p3, p4, col);
                } else {
                    const SpriteTex& t = sprite(name);
                    const ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.tex));
                    if (rotated)
                        dl->AddImageQuad(id, p1, p2, p3, p4, ImVec2(0, 0), ImVec2(fill, 0), ImVec2(fill, 1), ImVec2(0, 1), col);
                    else
                        dl->AddImage(id, p1, p3, ImVec2(0, 0), ImVec2(fill, 1), col);
                }
            }
        }

        if (auto* s = o->getComponent<Slider>(); s && s->enabled()) {
            bool hasChildImage = false;
            for (auto* ch : o->children())
                if (ch->getComponent<UiImage>()) hasChildImage = true;
            if (!hasChildImage) {
                const float range = s->maxValue - s->minValue;
                const float t = range != 0 ? std::clamp((s->value - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
                const float cy = H - (mn.y + mx.y) * 0.5f, th = std::max(4.0f, h * 0.28f);
                dl->AddRectFilled(ImVec2(mn.x, cy - th / 2), ImVec2(mx.x, cy + th / 2), IM_COL32(60, 60, 66, 220), th / 2);
                dl->AddRectFilled(ImVec2(mn.x, cy - th / 2), ImVec2(mn.x + w * t, cy + th / 2), IM_COL32(250, 190, 40, 255),
                                  th / 2);
                dl->AddCircleFilled(ImVec2(mn.x + w * t, cy), std::max(6.0f, h * 0.45f), IM_COL32(245, 245, 245, 255), 24);
            }
        }

        if (auto* st = o->getComponent<JoystickStick>(); st && st->enabled()) {
            Vec2 k = st->knobPixels();
            if (auto e = extras.stickKnobs.find(st); e != extras.stickKnobs.end() && k == Vec2{})
                k = e->second * (st->radius * canvasScale);
            GameObject* knobChild = nullptr;
            for (auto* ch : o->children())
                if (isKnobName(ch->name())) knobChild = ch;
            if (knobChild) {
                knobOffset[knobChild] = k;
            } else {
                const ImVec2 c((mn.x + mx.x) * 0.5f + k.x, H - ((mn.y + mx.y) * 0.5f + k.y));
                const float rad = std::max(8.0f, std::min(w, h) * 0.2f);
                if (!img) dl->AddCircle(ImVec2((mn.x + mx.x) * 0.5f, H - (mn.y + mx.y) * 0.5f), std::min(w, h) * 0.5f,
                                        IM_COL32(255, 255, 255, 160), 40, 3);
                dl->AddCircleFilled(c, rad, IM_COL32(240, 240, 240, 220), 32);
                dl->AddCircle(c, rad, IM_COL32(40, 40, 40, 200), 32, 2);
            }
        }

        if (auto* t = o->getComponent<UiText>(); t && t->enabled() && !t->text.empty()) {
            const float px = std::max(4.0f, t->fontSize * canvasScale);
            ImFont* f = font(px);
            const auto lines = wrapLines(f, px, t->text, std::max(w, px));
            const float lineH = px * 1.15f;
            const float top = H - mx.y + sink, total = lineH * float(lines.size());
            float y = top + (h - total) * 0.5f;
            const ImU32 col = rgba(t->color, 1, tintA);
            const std::string al = lower(t->alignment);
            for (const auto& line : lines) {
                const float lw = f->CalcTextSizeA(px, FLT_MAX, 0, line.c_str()).x;
                float x = mn.x + (w - lw) * 0.5f;
                if (al.find("left") != std::string::npos) x = mn.x;
                else if (al.find("right") != std::string::npos) x = mx.x - lw;
                dl->AddText(f, px, ImVec2(x, y + (lineH - px) * 0.5f), col, line.c_str());
                y += lineH;
            }
        }
    }
}

void UiPainter::drawAds(Engine& engine, ImDrawList* dl, int w, int h, const UiExtras& extras) {
    const float s = std::max(0.5f, float(h) / 720.0f);
    if (engine.ads.bannerShown()) {
        const PixelRect r = bannerRect(w, h);
        dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(245, 245, 240, 235), 6 * s);
        dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(120, 120, 120, 255), 6 * s, 0, 2 * s);
        const std::string label = "Ad banner  \u2022  placement " + std::to_string(engine.ads.bannerPlacement());
        const float px = 22 * s;
        const float tw = font(px)->CalcTextSizeA(px, FLT_MAX, 0, label.c_str()).x;
        text(dl, px, r.x + (r.w - tw) * 0.5f, r.y + (r.h - px) * 0.5f, IM_COL32(60, 60, 60, 255), label, false);
        dl->AddRectFilled(ImVec2(r.x + 6 * s, r.y + 6 * s), ImVec2(r.x + 30 * s, r.y + 22 * s), IM_COL32(250, 190, 40, 255),
                          3 * s);
        text(dl, 12 * s, r.x + 9 * s, r.y + 7 * s, IM_COL32(40, 40, 40, 255), "Ad", false);
    }
    if (extras.interstitialUp) {
        // Added after the banner, so the dimming covers it as well.
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(float(w), float(h)), IM_COL32(8, 10, 14, 225));
        const float cw = float(w) * 0.7f, ch = float(h) * 0.74f;
        const float cx = (float(w) - cw) * 0.5f, cy = (float(h) - ch) * 0.5f;
        dl->AddRectFilledMultiColor(ImVec2(cx, cy), ImVec2(cx + cw, cy + ch), IM_COL32(48, 86, 140, 255),
                                    IM_COL32(70, 120, 170, 255), IM_COL32(30, 44, 70, 255), IM_COL32(26, 36, 56, 255));
        dl->AddRect(ImVec2(cx, cy), ImVec2(cx + cw, cy + ch), IM_COL32(230, 230, 230, 255), 0, 0, 3 * s);
        auto centred = [&](float px, float y, const std::string& str, ImU32 col) {
            const float tw = font(px)->CalcTextSizeA(px, FLT_MAX, 0, str.c_str()).x;
            text(dl, px, cx + (cw - tw) * 0.5f, y, col, str, true);
        };
        centred(64 * s, cy + ch * 0.28f, "Advertisement", IM_COL32(255, 255, 255, 255));
        centred(28 * s, cy + ch * 0.5f, "Interstitial placeholder  \u2022  placement " +
                                            std::to_string(extras.interstitialPlacement),
                IM_COL32(220, 230, 240, 255));
        centred(22 * s, cy + ch * 0.78f, "Close it with \u2715 or Escape", IM_COL32(190, 200, 210, 255));
        // The same function gives callers the button's rectangle, so the drawn circle and the
        // reported area stay together.
        const PixelRect b = interstitialCloseRect(w, h);
        const ImVec2 c(b.x + b.w / 2, b.y + b.h / 2);
        dl->AddCircleFilled(c, b.w / 2, IM_COL32(250, 250, 250, 255), 32);
        const float k = b.w * 0.2f;
        dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), IM_COL32(30, 30, 30, 255), 4 * s);
        dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), IM_COL32(30, 30, 30, 255), 4 * s);
    }
}

void UiPainter::drawOverlay(Engine& engine, ImDrawList* dl, int w, int h) {
    for (const OverlayLabel& l : engine.lastOverlay().labels()) {
        // One line from the rectangle's top left, not clipped.
        const float px = std::clamp(l.height * 0.8f, 16.0f, 48.0f);
        std::string line = l.text;
        std::replace(line.begin(), line.end(), '\n', ' ');
        text(dl, px, l.x, l.y, IM_COL32(255, 255, 255, 255), line, true);
    }
}

}  // namespace rk::gl
