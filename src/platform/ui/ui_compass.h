// A compass on the HUD: a ring whose top is straight ahead of the view the
// player sees (the last full-screen camera drawn), a dot on it at the
// bearing of the first of `targets` that is shown, a north mark, and the
// distance to the target in metres. With no target shown the dot and the
// distance are hidden. Bearing and distance are measured from the first
// shown object tagged `fromTag` (the machine the player drives), else from
// the camera: a chase camera trails its machine by ten metres or more, and
// measured from it the last metres to a target read wrong (the dot stays
// ahead and "3 m" shows with the machine past the target). An optional
// `drive` mark sits on the ring at the bearing of that machine's own
// heading, turned to point outwards: the way its forward gear drives, which
// a working view turned with an excavator's upper part does not show.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class GameObject;

class UiCompass : public Component {
public:
    std::vector<GameObject*> targets;  // the first one active in the scene is shown
    GameObject* dot = nullptr;         // a UI element, put on the ring at the target's bearing
    GameObject* north = nullptr;       // optional: put on the ring at north
    GameObject* distance = nullptr;    // optional: a text, "85 m"
    GameObject* drive = nullptr;       // optional: an arrow pointing right at rest, put at the machine's heading
    float radius = 48;                 // canvas units from the ring's centre
    float driveRadius = 0;             // where the drive mark sits; 0: on the ring with the dot
    std::string fromTag;               // optional: measure from the shown object so tagged

    void onAfterFrame() override;

    // Bearing in degrees, clockwise from the view's heading `forward`, of the
    // direction `to` (both level, y ignored); 0 with no level heading.
    static float bearing(Vec3 forward, Vec3 to);
};

}  // namespace rk
