// The whole state of a run as one JSON document, in a fixed key order:
// scene, frame, physicsSteps, time, timeScale, shared, prefs, objects, log,
// ads, events, urls. Two identical runs give identical bytes.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace rk {
class Engine;
class GameObject;
}  // namespace rk

namespace rk::app {

// The current scene's build-list name (the scene's own name when it has no
// build index); empty without a scene.
std::string sceneBuildName(const Engine& engine);

// One object and its subtree: name, tag, own, active, position, euler,
// localPosition, localEuler, localScale, velocity and angularVelocity (with
// a body), components (type, enabled, fields, state when the type reports
// run-time state), children.
nlohmann::ordered_json dumpObject(const GameObject& o);
nlohmann::ordered_json dumpState(const Engine& engine);
// dumpState as text (see json_text.h for the number format).
std::string dumpText(const Engine& engine);

// Writes `text` as the whole file at `path`; when it cannot, writes
// "`failure` to PATH" on `err` and returns false.
bool writeWholeFile(const std::string& path, const std::string& text, const std::string& failure, std::ostream& err);

}  // namespace rk::app
