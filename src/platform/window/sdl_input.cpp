/*
 * Translates SDL events into the engine's key, touch, mouse and scroll input. handle first stores
 * the window and drawable sizes that the coordinate helpers need, then acts on the event's type.
 * In desktop mode the left button works the UI system's pointer and touches are ignored; otherwise
 * the mouse becomes a finger in the same id map as real touches. Held fingers and their last
 * positions are added and removed together, and releaseAll ends whatever is still down.
 */
#include "platform/window/sdl_input.h"

#include <set>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rk {

namespace {
// handle drops finger events that carry this touch id, so no real finger shares the mouse's key.
const std::pair<int64_t, int64_t> kMouseKey{int64_t(SDL_MOUSE_TOUCHID), 0};
}

// SDL may reuse the buffer behind a name, so the result is good only until the next call.
const char* keyName(SDL_Keycode key) {
    if (key == SDLK_AC_BACK) return "Back";
    return SDL_GetKeyName(key);
}

SdlInput::SdlInput(Engine& engine, bool desktopPointer) : engine_(engine), desktop_(desktopPointer) {}

// Gives the lowest id not in use: with 0 and 2 held it returns 1, and a released id is handed out
// again.
int SdlInput::freeId() const {
    std::set<int> used;
    for (auto& [k, id] : fingers_) used.insert(id);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

// Scales window units to drawable pixels and turns y upwards: with a 640 x 360 window and a 1280 x
// 720 drawable, (100, 50) becomes (200, 620).
Vec2 SdlInput::toPixels(float wx, float wy) const {
    const float sx = float(drawW_) / float(winW_), sy = float(drawH_) / float(winH_);
    return {wx * sx, float(drawH_) - wy * sy};
}

// SDL gives finger positions as fractions of the window with y down, so the window size is not
// needed.
Vec2 SdlInput::fingerPixels(float nx, float ny) const { return {nx * float(drawW_), (1.0f - ny) * float(drawH_)}; }

void SdlInput::releaseAll() {
    // A cancel has no event of its own to take a position from, hence the stored one.
    for (auto& [k, id] : fingers_) engine_.input.touchCancel(id, lastPos_[k]);
    fingers_.clear();
    lastPos_.clear();
    if (mouseHeld_ && desktop_)
        if (auto* ui = UiSystem::of(engine_)) ui->pointerUp(engine_.input.screenSize * 0.5f);
    mouseHeld_ = false;
}

bool SdlInput::handle(const SDL_Event& ev, int windowW, int windowH, int drawW, int drawH) {
    // Sizes of zero or less become 1, which keeps the divisions in toPixels defined.
    winW_ = windowW > 0 ? windowW : 1;
    winH_ = windowH > 0 ? windowH : 1;
    drawW_ = drawW > 0 ? drawW : 1;
    drawH_ = drawH > 0 ? drawH : 1;
    Input& in = engine_.input;
    switch (ev.type) {
        case SDL_KEYDOWN:
            if (!ev.key.repeat) in.keyDown(keyName(ev.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            in.keyUp(keyName(ev.key.keysym.sym));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Mouse events SDL makes up from touches are already fingers.
            const Uint32 which = ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which;
            if (which == SDL_TOUCH_MOUSEID) return true;
            if (ev.type == SDL_MOUSEMOTION) {
                const Vec2 p = toPixels(float(ev.motion.x), float(ev.motion.y));
                if (desktop_) {
                    const float sx = float(drawW_) / float(winW_), sy = float(drawH_) / float(winH_);
                    // This is a distance, not a position, so it is scaled and its y negated
                    // without the height offset of toPixels.
                    in.mouseMove({float(ev.motion.xrel) * sx, -float(ev.motion.yrel) * sy});
                    if (auto* ui = UiSystem::of(engine_); ui && mouseHeld_) ui->pointerMove(p);
                } else if (mouseHeld_) {
                    auto it = fingers_.find(kMouseKey);
                    if (it != fingers_.end()) {
                        in.touchMove(it->second, p);
                        lastPos_[kMouseKey] = p;
                    }
                }
                return true;
            }
            if (ev.button.button != SDL_BUTTON_LEFT) return true;
            const Vec2 p = toPixels(float(ev.button.x), float(ev.button.y));
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (desktop_) {
                if (auto* ui = UiSystem::of(engine_)) {
                    // A down passes only while the button counts as up, and an up only while it
                    // counts as held, so a release that comes after releaseAll does not end the
                    // press twice.
                    if (down && !mouseHeld_) ui->pointerDown(p);
                    else if (!down && mouseHeld_) ui->pointerUp(p);
                }
                mouseHeld_ = down;
                return true;
            }
            if (down && !mouseHeld_) {
                const int id = freeId();
                fingers_[kMouseKey] = id;
                lastPos_[kMouseKey] = p;
                in.touchBegin(id, p);
            } else if (!down && mouseHeld_) {
                auto it = fingers_.find(kMouseKey);
                if (it != fingers_.end()) {
                    in.touchEnd(it->second, p);
                    fingers_.erase(it);
                    lastPos_.erase(kMouseKey);
                }
            }
            mouseHeld_ = down;
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // A flipped wheel reports reversed values, so the sign is turned back.
            in.scroll(float(ev.wheel.y) * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // ours come from the mouse events
            if (desktop_) return true;
            // Both ids form the key, which keeps fingers on different touch devices apart.
            const std::pair<int64_t, int64_t> key{int64_t(ev.tfinger.touchId), int64_t(ev.tfinger.fingerId)};
            const Vec2 p = fingerPixels(ev.tfinger.x, ev.tfinger.y);
            auto it = fingers_.find(key);
            if (ev.type == SDL_FINGERDOWN) {
                // A repeated down would take a second id and leave the first touch without an end.
                if (it != fingers_.end()) return true;
                const int id = freeId();
                fingers_[key] = id;
                lastPos_[key] = p;
                in.touchBegin(id, p);
            } else if (it != fingers_.end()) {
                if (ev.type == SDL_FINGERMOTION) {
                    in.touchMove(it->second, p);
                    lastPos_[key] = p;
                } else {
                    in.touchEnd(it->second, p);
                    fingers_.erase(it);
                    lastPos_.erase(key);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace rk
