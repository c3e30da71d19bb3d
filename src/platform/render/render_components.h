// What the game sees of drawing: renderers, particle systems, lights,
// cameras and animators. Their state is plain data; a window backend draws
// from it, headless runs and tests read it back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

struct Model;
struct ModelNode;

enum class MeshKind { None, Box, Cylinder, Sphere, Plane, Capsule, Terrain };

// Draws a primitive mesh at its object's transform (scale gives the size).
// Its enabled flag affects drawing only, never colliders.
class Renderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::string texture;   // procedural texture name ("tyre", "track", "stripes", ...), empty: plain colour
    bool emissive = false; // glows (brake and reverse lights)
    bool castShadows = true;

    // The first write gives the renderer its own material copy; the offset
    // shifts the main texture coordinates and is never wrapped.
    Vec2 mainTextureOffset() const { return offset_; }
    void setMainTextureOffset(Vec2 o) { offset_ = o; ownMaterial_ = true; }
    bool hasOwnMaterial() const { return ownMaterial_; }

private:
    Vec2 offset_;
    bool ownMaterial_ = false;
};

// Draws one node of a model file (assets/models/*.glb) at its object's
// transform: the node's origin is the object's origin. Visual only: the
// object's colliders stay what they are. While the model draws, the
// primitive Renderers of the `replaces` objects (the boxes that stood in for
// the model) are not drawn; when the model cannot be read they still are,
// and the problem is logged once.
class MeshRenderer : public Component {
public:
    std::string model;   // path under assets/, e.g. "models/tipper_truck.glb"
    std::string node;    // node name in that file
    Color paint{0, 0, 0, 0};  // replaces the colour of materials named "Paint*"; alpha 0 keeps the model's
    bool castShadows = true;
    std::vector<GameObject*> replaces;

    // The node to draw, or null (logged once) when the model or node is
    // missing. Looked up again only when `model` or `node` change.
    const ModelNode* resolve();
    const std::shared_ptr<const Model>& resolvedModel() const { return model_; }

private:
    std::string resolvedFor_;
    std::shared_ptr<const Model> model_;
    const ModelNode* node_ = nullptr;
};

// Emits particles while emission is on; live particles finish when it stops.
class ParticleSystem : public Component {
public:
    bool emissionEnabled = true;
    float rateOverTime = 10;
    Color startColor{1, 1, 1, 1};
    bool playOnActivate = true;
    float startSize = 0.5f;
    float startLifetime = 1.5f;
    float startSpeed = 1.0f;
    std::string style = "dust";  // dust, smoke, explosion, sparks

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void clear() { cleared_++; }
    bool isPlaying() const { return playing_; }
    int clearCount() const { return cleared_; }

    void onActivated() override { if (playOnActivate) playing_ = true; }
    void onDeactivated() override { playing_ = false; cleared_++; }

private:
    bool playing_ = false;
    int cleared_ = 0;
};

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    float intensity = 1;
    Color color{1, 1, 1, 1};
    float range = 10;
    float spotAngle = 30;
    bool shadows = false;  // the directional sun casts shadows
};

class Camera : public Component {
public:
    float fieldOfView = 60;   // vertical, degrees
    float depth = 0;          // draw order, low first
    float nearClip = 0.3f;
    float farClip = 1000;
    // Viewport in fractions of the screen: x, y (bottom left), width, height.
    float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;
    bool isMain = false;      // the scene flags its main camera
    Color background{0.55f, 0.7f, 0.9f, 1};
    bool mirror = false;      // drawn flipped left to right (side mirrors)

    // The first active, enabled camera flagged as main, in load order; null
    // when none (or no scene).
    static Camera* main();
    // Every active, enabled camera in draw order (depth, then load order).
    static std::vector<Camera*> drawOrder();
    // The camera whose picture fills the screen: the last whole-screen camera
    // in draw order (picture-in-picture views draw over it but are not it).
    static Camera* screenView();
};

// Boolean parameters by name, and scene-defined animations keyed on them.
// A name that is neither in `parameters` nor `drivesBool` logs one warning
// per animator and name; its value is still kept, so it reads back.
class Animator : public Component {
public:
    std::vector<std::string> parameters;  // known names; others warn once
    // A simple built-in animation: while the parameter named `drivesBool` is
    // true the object's local position moves towards rest + `offset`, and
    // back to rest while it is false, at `speed` units per second of scaled
    // time. The rest position is the local position at start.
    std::string drivesBool;
    Vec3 offset;
    float speed = 1;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    const std::map<std::string, bool>& values() const { return values_; }
    // Every write, for tests: (name, value).
    std::vector<std::pair<std::string, bool>> writes;

    void onStart() override;
    void onFrame() override;

private:
    void checkKnown(const std::string& name) const;
    std::map<std::string, bool> values_;
    Vec3 rest_;
};

}  // namespace rk
