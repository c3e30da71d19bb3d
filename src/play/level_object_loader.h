// Per-level set-up of the shared play scene: the loader whose level is the
// stored one switches its objects off and on and records the level in
// Shared_Data; every other loader switches its own object off.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class level_object_loader : public rk::Component {
public:
    std::vector<rk::GameObject*> Enable;
    std::vector<rk::GameObject*> Disable;
    int level = 0;
    bool on_enable = false;  // re-apply the lists on every activation, untested

    void onStart() override;
    void onActivated() override;

private:
    void disable();
    void enable();
};
