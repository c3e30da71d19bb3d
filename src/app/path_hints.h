// What to say when an object PATH names nothing: the names closest to the
// segment that failed, and where objects of the wanted name live now (a
// re-parented object keeps its name but not its path).
#pragma once

#include <string>

namespace rk {
class Scene;
}

namespace rk::app {

// "no object at PATH", followed by " (did you mean …?)" for the siblings
// closest to the first segment that names nothing, and by "; an object named
// NAME now lives at /A/NAME" (up to three places) when one exists elsewhere.
std::string missingPathMessage(const Scene& scene, const std::string& path);

}  // namespace rk::app
