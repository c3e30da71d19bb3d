// A trigger that switches to the mountain section: shows the mountain
// transport and its panel, moves a camera to a fixed place and hides one
// object. Every entry repeats it.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {
class GameObject;
}

class mountain_enter : public rk::Component {
public:
    rk::GameObject* mountcanvas = nullptr;
    rk::GameObject* mounttransport = nullptr;
    rk::GameObject* camera = nullptr;
    rk::GameObject* Disable = nullptr;

    static constexpr rk::Vec3 kCameraPlace{-5984.0f, 3744.0f, 1005.1f};

    void onTriggerEnter(const rk::ContactOther& other) override;
};
