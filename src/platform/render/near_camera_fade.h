// Fades the drawn pieces of its object and its children as the camera whose
// picture fills the screen comes near them, and hides a piece the camera is
// inside or nearly touching. Guidance markers stand where machines (and so
// their chase cameras) drive through; without this a marker passing the lens
// covers the view with one flat colour for a moment. Only drawing changes:
// colliders and triggers stay as they are.
#pragma once

#include <map>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class Renderer;

class NearCameraFade : public Component {
public:
    float fadeFrom = 7.0f;    // metres from a piece's box where it starts to fade
    float hideWithin = 3.0f;  // metres under which it is not drawn at all

    void onAfterFrame() override;
    void onDeactivated() override { restore(); }
    void onRemoved() override { restore(); }

    // How much of a piece shows (0..1) with the camera `distance` metres from it.
    float visibility(float distance) const;
    // Metres from `point` to the box a piece is drawn in: a unit box at the
    // origin scaled by `scale`, turned by `rotation`, centred at `centre`.
    static float distanceToBox(Vec3 point, Vec3 centre, Quat rotation, Vec3 scale);

private:
    struct Piece {
        float alpha = 1;      // its own opacity, before any fading
        bool hidden = false;  // switched off by this component
    };
    void restore();
    std::map<Renderer*, Piece> pieces_;
};

}  // namespace rk
