// Scenes built in code for the window's tests, screenshots and the render
// benchmark: a reference scene (one lit box on a plane, fog, one UI text)
// and a yard of machines on hilly terrain with mirrors, dust and UI.
#pragma once

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace rk::testscenes {

// The transform is set in local space, so a null `parent` makes a root object whose numbers are
// world coordinates, while parts given a parent follow it when it moves or turns. The object is
// returned so callers can change Renderer fields that have no parameter here, as addTruck does
// with `emissive`.
inline GameObject* part(Scene& s, GameObject* parent, const char* name, MeshKind mesh, Vec3 pos, Vec3 scale, Color c,
                        const char* texture = "", Vec3 euler = {}) {
    GameObject* o = s.createObject(name, parent);
    o->setLocalPosition(pos);
    o->setLocalScale(scale);
    o->setLocalEulerAngles(euler);
    auto* r = o->addComponent<Renderer>();
    r->mesh = mesh;
    r->color = c;
    r->texture = texture;
    return o;
}

// Only the rotation is set: a directional light shines the same from everywhere, so its position
// does not matter.
inline void addSun(Scene& s, Vec3 euler = {50, 30, 0}) {
    GameObject* sun = s.createObject("Sun");
    sun->setEulerAngles(euler);
    auto* l = sun->addComponent<Light>();
    l->kind = LightKind::Directional;
    l->intensity = 1.0f;
    l->shadows = true;
}

// `main` defaults to true, so a scene's extra cameras must pass false, as the mirrors in
// machineYard do. The component is returned for settings such as background, clip distance and
// viewport.
inline Camera* addCamera(Scene& s, const char* name, Vec3 pos, Vec3 euler, bool main = true) {
    GameObject* o = s.createObject(name);
    o->setPosition(pos);
    o->setEulerAngles(euler);
    auto* c = o->addComponent<Camera>();
    c->isMain = main;
    c->fieldOfView = 60;
    return c;
}

inline GameObject* uiElement(Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = s.createObject(name, parent);
    auto* r = o->addComponent<UiRect>();
    r->setAnchorMin(anchor);
    r->setAnchorMax(anchor);
    r->setAnchoredPosition(pos);
    r->setSizeDelta(size);
    return o;
}

inline GameObject* addCanvas(Scene& s) {
    GameObject* c = s.createObject("Canvas");
    c->addComponent<Canvas>();
    c->addComponent<UiRect>();
    return c;
}

inline UiText* addText(Scene& s, GameObject* canvas, const char* name, const std::string& text, Vec2 anchor, Vec2 pos,
                       Vec2 size, float fontSize = 36) {
    GameObject* o = uiElement(s, canvas, name, anchor, pos, size);
    auto* t = o->addComponent<UiText>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

// One lit box on a plane with fog and one UI text.
inline std::unique_ptr<Scene> referenceScene(Engine& e) {
    auto s = std::make_unique<Scene>(e, "Reference");
    s->fog.enabled = true;
    s->fog.start = 10;
    s->fog.end = 60;
    s->fog.color = {0.62f, 0.7f, 0.8f, 1};
    addSun(*s);
    // The background repeats the fog colour, so the far end of the plane fades into it without a
    // visible edge.
    addCamera(*s, "Main Camera", {0, 3, -7}, {15, 0, 0})->background = {0.62f, 0.7f, 0.8f, 1};
    part(*s, nullptr, "Ground", MeshKind::Plane, {0, 0, 0}, {60, 1, 60}, {0.7f, 0.75f, 0.65f, 1});
    // Half the height of 1.5 is 0.75, so the box rests on the plane at y = 0.
    part(*s, nullptr, "Box", MeshKind::Box, {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.45f, 0.15f, 1});
    GameObject* canvas = addCanvas(*s);
    addText(*s, canvas, "Title", "Rockyard", {0.5f, 1}, {0, -60}, {600, 80}, 48);
    return s;
}

// A dump truck of about twenty parts, facing +Z, wheels on the ground.
inline GameObject* addTruck(Scene& s, const std::string& name, Vec3 pos, float yaw, Color paint) {
    // Position and yaw go on the root alone; the parts below use truck-local coordinates and turn
    // with it.
    GameObject* root = s.createObject(name);
    root->setPosition(pos);
    root->setEulerAngles({0, yaw, 0});
    const Color dark{0.2f, 0.2f, 0.22f, 1}, steel{0.55f, 0.56f, 0.58f, 1};
    part(s, root, "Chassis", MeshKind::Box, {0, 1.0f, 0}, {2.2f, 0.5f, 6.0f}, dark);
    part(s, root, "Cabin", MeshKind::Box, {0, 2.1f, 2.1f}, {2.3f, 1.7f, 1.6f}, paint);
    // The cabin's front face is at 2.1 + 0.8 = 2.9. Centred at 2.91 and 0.05 thick, the pane
    // reaches 2.935, so it stands just proud of the cabin instead of being hidden inside it.
    part(s, root, "Window", MeshKind::Box, {0, 2.45f, 2.91f}, {2.0f, 0.8f, 0.05f}, {0.35f, 0.5f, 0.6f, 1});
    part(s, root, "Bed", MeshKind::Box, {0, 2.0f, -1.2f}, {2.5f, 1.3f, 3.6f}, paint, "stripes");
    part(s, root, "Bumper", MeshKind::Box, {0, 0.9f, 3.05f}, {2.4f, 0.3f, 0.2f}, steel, "checker");
    part(s, root, "Exhaust", MeshKind::Cylinder, {1.0f, 2.8f, 1.3f}, {0.15f, 1.4f, 0.15f}, steel);
    part(s, root, "Beacon", MeshKind::Sphere, {0, 3.05f, 2.1f}, {0.3f, 0.3f, 0.3f}, {1, 0.6f, 0.1f, 1});
    // Turned 90 degrees about X, the capsule lies along the truck's length.
    part(s, root, "Tank", MeshKind::Capsule, {-1.2f, 1.2f, 0.3f}, {0.5f, 0.6f, 0.5f}, steel, "", {90, 0, 0});
    const float wz[3] = {2.0f, -0.8f, -2.2f};
    // Three axles times the sides -1 and +1 give six wheels. The roll of 90 degrees about Z lays
    // each cylinder's axis across the truck, and a diameter of 1.1 with the centre at 0.55 makes
    // the tyre touch y = 0. Change the two numbers together.
    for (int i = 0; i < 3; ++i)
        for (int side = -1; side <= 1; side += 2)
            part(s, root, "Wheel", MeshKind::Cylinder, {1.15f * float(side), 0.55f, wz[i]}, {1.1f, 0.5f, 1.1f}, dark,
                 "tyre", {0, 0, 90});
    // The lamps stick out slightly from the bodywork: the chassis ends at z = -3.0 and the brake
    // light reaches -3.045, the cabin ends at 2.9 and the headlight reaches 2.945.
    for (int side = -1; side <= 1; side += 2) {
        auto* brake = part(s, root, "BrakeLight", MeshKind::Box, {0.9f * float(side), 1.1f, -3.02f}, {0.3f, 0.2f, 0.05f},
                           {1, 0.1f, 0.05f, 1});
        brake->getComponent<Renderer>()->emissive = true;
        auto* head = part(s, root, "HeadLight", MeshKind::Box, {0.85f * float(side), 1.3f, 2.92f}, {0.35f, 0.25f, 0.05f},
                          {1, 0.95f, 0.8f, 1});
        head->getComponent<Renderer>()->emissive = true;
        part(s, root, "Mirror", MeshKind::Box, {1.3f * float(side), 2.4f, 2.8f}, {0.1f, 0.4f, 0.25f}, dark);
    }
    GameObject* dust = s.createObject("Dust", root);
    dust->setLocalPosition({0, 0.3f, -3.2f});
    auto* ps = dust->addComponent<ParticleSystem>();
    ps->rateOverTime = 20;
    ps->startSize = 1.2f;
    ps->style = "dust";
    return root;
}

// `count` trucks on hilly terrain in view of the main camera, two side
// mirror insets, a rock pile, and driving UI (pedals, wheel, stick, texts).
inline std::unique_ptr<Scene> machineYard(Engine& e, int count, bool mirrors = true) {
    auto s = std::make_unique<Scene>(e, "Yard");
    s->fog.enabled = true;
    s->fog.start = 40;
    s->fog.end = 160;
    s->fog.color = {0.7f, 0.74f, 0.78f, 1};
    addSun(*s, {45, -35, 0});
    Camera* main = addCamera(*s, "Main Camera", {0, 14, -26}, {22, 0, 0});
    main->background = s->fog.color;
    // Fog is complete at 160, so geometry cut off at 400 has already faded into the background.
    main->farClip = 400;
    GameObject* ground = s->createObject("Terrain");
    ground->setPosition({-100, -2, -60});
    auto* t = ground->addComponent<Terrain>();
    t->size = {200, 6, 200};
    t->resolution = 65;
    t->generator = "hills";
    auto* gr = ground->addComponent<Renderer>();
    gr->mesh = MeshKind::Terrain;
    gr->color = {0.85f, 0.82f, 0.7f, 1};
    gr->texture = "gravel";
    part(*s, nullptr, "Road", MeshKind::Plane, {0, 0.02f, 20}, {8, 1, 120}, {0.9f, 0.9f, 0.9f, 1}, "road");
    const int cols = 6;
    const Color paints[4] = {{0.95f, 0.7f, 0.1f, 1}, {0.85f, 0.25f, 0.15f, 1}, {0.2f, 0.45f, 0.8f, 1},
                             {0.3f, 0.65f, 0.3f, 1}};
    // Rows hold six trucks centred on x = 0, from -17.5 to 17.5. Yaw and paint come from the
    // index, not from random numbers, so a given count builds the same yard each time. Truck 7 is
    // row 1, column 1: x = -10.5, z = 9, yaw 259 % 60 - 30 = -11, paint 3. A count of zero leaves
    // the yard without trucks.
    for (int i = 0; i < count; ++i) {
        const int row = i / cols, col = i % cols;
        const Vec3 p{(float(col) - (cols - 1) * 0.5f) * 7.0f, 0, float(row) * 9.0f};
        addTruck(*s, "Truck" + std::to_string(i), p, float((i * 37) % 60) - 30.0f, paints[i % 4]);
    }
    // Twelve overlapping spheres in three layers of four, each layer 0.5 higher. Rock 5 is column
    // 1 of layer 1, at x = -12.7, y = 0.9, z = -4.
    for (int i = 0; i < 12; ++i)
        part(*s, nullptr, "Rock", MeshKind::Sphere, {-14.0f + float(i % 4) * 1.3f, 0.4f + float(i / 4) * 0.5f, -6.0f + float(i % 3)},
             {1.4f, 1.0f, 1.2f}, {0.75f, 0.7f, 0.65f, 1}, "rock");
    if (mirrors) {
        for (int side = 0; side < 2; ++side) {
            // Yaws of 160 and 200 look backwards, each 20 degrees off straight back. Passing false
            // keeps "Main Camera" the only main one.
            Camera* m = addCamera(*s, side ? "RightMirror" : "LeftMirror", {side ? 6.0f : -6.0f, 4, -22},
                                  {8, side ? 200.0f : 160.0f, 0}, false);
            m->depth = 1;
            m->mirror = true;
            // The insets keep equal margins: the left one covers 0.02 to 0.20 of the width, the
            // right one 0.80 to 0.98.
            m->viewportX = side ? 0.8f : 0.02f;
            m->viewportY = 0.72f;
            m->viewportW = 0.18f;
            m->viewportH = 0.22f;
            m->background = s->fog.color;
        }
    }
    GameObject* canvas = addCanvas(*s);
    // Returns the object so that the wheel and the stick can get their control component on top of
    // the image.
    auto img = [&](const char* name, const char* sprite, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
        GameObject* o = uiElement(*s, canvas, name, anchor, pos, size);
        auto* im = o->addComponent<UiImage>();
        im->sprite.name = sprite;
        im->color = c;
        return o;
    };
    // The pedal centres are 140 apart and each pedal is 120 wide, which leaves a gap of 20 between
    // them.
    img("Accelerator", "pedal_accel", {1, 0}, {-110, 130}, {120, 200}, {0.3f, 0.8f, 0.3f, 0.9f});
    img("Brake", "pedal_brake", {1, 0}, {-250, 110}, {120, 160}, {0.85f, 0.3f, 0.25f, 0.9f});
    GameObject* wheel = img("SteeringWheel", "steering_wheel", {0, 0}, {170, 170}, {260, 260}, {1, 1, 1, 0.85f});
    wheel->addComponent<SteeringWheel>();
    GameObject* stick = img("Stick", "stick_base", {0.5f, 0}, {0, 120}, {180, 180}, {1, 1, 1, 0.6f});
    stick->addComponent<JoystickStick>()->horizontalAxis = "H1";
    addText(*s, canvas, "Objective", "Load the rocks into the dumper", {0.5f, 1}, {0, -50}, {900, 60}, 34);
    addText(*s, canvas, "Timer", "02:00", {0, 1}, {120, -40}, {200, 50}, 32);
    return s;
}

}  // namespace rk::testscenes
