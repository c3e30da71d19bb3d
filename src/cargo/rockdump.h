// A dump point: each rock that arrives is hidden and the next prepared rock
// model of the point shown; the third requests stage 2. Every arriving body
// sets the objective lines to the next-rock prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class rockdump : public rk::Component {
public:
    rk::GameObject* obj = nullptr;       // shown at every rock when chks is set
    bool chks = false;
    std::vector<rk::GameObject*> Enable; // rock models, one per rock in order

    static constexpr int kLoad = 3;

    void onTriggerEnter(const rk::ContactOther& other) override;

    int rocks() const { return Rocks; }

private:
    int Rocks = 0;
    std::string tag = "rock";  // the only tag taken
};
