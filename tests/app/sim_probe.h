// A registered test component and two code-built scenes for the sim tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/math.h"

namespace simtest {

// Every op writes something a script can check.
class SimProbe : public rk::Component {
public:
    int count = 0;
    float speed = 1.0f;
    std::string label;
    rk::GameObject* target = nullptr;
    rk::Vec3 offset;
    bool flag = false;
    int frames = 0;
    int said = 0;  // run-time state: how many times say() ran

    void onStart() override;
    void onFrame() override { ++frames; }

    void say(std::string text);  // logs the text
    void add(int n) { count += n; }
    void setSpeed(float s) { speed = s; }
    void freeze();
    void thaw();
    void point(rk::GameObject* o) { target = o; }
    void banner(int n);
    void event(std::string name);
    void url(std::string u);
    void quit();
};

// "Probe": /Root (SimProbe) with children Child (at local (1, 2, 3)), Twin,
// Twin, Off (inactive); /Turned at yaw 90. "Second": /Solo.
std::vector<rk::BuildEntry> probeBuildList();

}  // namespace simtest
