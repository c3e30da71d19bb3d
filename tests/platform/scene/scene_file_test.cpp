// Building scenes from files: prefabs with overrides and extra children,
// every field kind, references in both directions, the load wave.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "support/scene_test_types.h"
#include "support/temp_game.h"

using scenetest::TempGame;

namespace {

// Builds scenes from JSON and inspects the resulting objects: their order, fields, references and
// activation. Most tests write files to a temporary game, build a scene by name and look up
// objects by path. Those concerned with activation or replacement go through the engine's build
// list and switch to the scene, because building alone does not start components. References are
// compared as pointers, which proves that a path led to the right object and not merely to one of
// the same name.
std::vector<std::string> loadOrder(const rk::Scene& s) {
    std::vector<std::string> out;
    for (auto& o : s.objects()) out.push_back(o->path());
    return out;
}

TEST(SceneFile, PrefabInstancesGetTheirOwnReferencesOverridesAndExtraChildren) {
    rk::Engine e;
    rk::SceneFiles files(rk::ScenePaths::roots(scenetest::fixtureGame()));
    std::string err;
    // The scene is built but not made current, so the checks concern only what the files
    // configured.
    auto scene = files.build(e, "Yard", err);
    ASSERT_TRUE(scene) << err;
    rk::Scene& s = *scene;
    EXPECT_EQ(s.name(), "Yard");
    EXPECT_TRUE(s.fog.enabled);
    EXPECT_FLOAT_EQ(s.fog.end, 200);
    // The blue channel is 0x99, or 153 of 255, which is 0.6 as a float. The tolerance covers
    // rounding.
    EXPECT_NEAR(s.fog.color.b, 0x99 / 255.0f, 1e-6);

    // Pre-order: the prefab's own objects, then the instance's extra child.
    EXPECT_EQ(loadOrder(s), (std::vector<std::string>{
                                "/Yard", "/Yard/Gate", "/Truck1", "/Truck1/Body", "/Truck1/Body/Wheel",
                                "/Truck1/Body/Wheel[1]", "/Truck1/Lamp", "/Truck1/Trailer", "/Truck2", "/Truck2/Body",
                                "/Truck2/Body/Wheel", "/Truck2/Body/Wheel[1]", "/Truck2/Lamp"}));

    auto* t1 = s.findPath("/Truck1");
    auto* t2 = s.findPath("/Truck2");
    // Both instances are dereferenced many times below, so the test stops here if either is
    // missing.
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->tag(), "car");
    EXPECT_EQ(t2->tag(), "spare");
    EXPECT_FLOAT_EQ(t1->localPosition().x, 10);
    EXPECT_FLOAT_EQ(s.findPath("/Truck1/Body/Wheel[1]")->localPosition().x, 1);

    // "./" references stay inside their own instance.
    auto* all1 = t1->getComponent<SceneTestAll>();
    auto* all2 = t2->getComponent<SceneTestAll>();
    // Both trucks come from one prefab with the same text for this reference, yet each gets its
    // own second wheel. Resolving it once for the prefab would make the trucks share a wheel.
    EXPECT_EQ(all1->obj, s.findPath("/Truck1/Body/Wheel[1]"));
    EXPECT_EQ(all2->obj, s.findPath("/Truck2/Body/Wheel[1]"));
    // A list keeps the order of the file, and an object may refer to the root of its own instance.
    EXPECT_EQ(all1->objs, (std::vector<rk::GameObject*>{s.findPath("/Truck1/Body"), t1}));
    EXPECT_EQ(all1->comp, s.findPath("/Truck1/Body")->getComponent<SceneTestTarget>());
    EXPECT_EQ(all1->i, 7);
    EXPECT_EQ(all1->s, "first");   // overridden in the scene
    EXPECT_EQ(all2->s, "prefab");  // untouched

    // The scene's override beats the truck's, which beats the wheel's own.
    auto speed = [&](const char* p) { return s.findPath(p)->getComponent<SceneTestTarget>()->speed; };
    // Three layers meet here. The plain wheel keeps 2, the truck prefab raises its second wheel to
    // 9, and the scene sets that wheel to 5 on the first truck only.
    EXPECT_FLOAT_EQ(speed("/Truck1/Body/Wheel[1]"), 5);
    EXPECT_FLOAT_EQ(speed("/Truck2/Body/Wheel[1]"), 9);
    EXPECT_FLOAT_EQ(speed("/Truck2/Body/Wheel"), 2);
    auto target = [&](const char* p) { return s.findPath(p)->getComponent<SceneTestTarget>()->target; };
    EXPECT_EQ(target("/Truck1/Body/Wheel"), s.findPath("/Truck1/Body/Wheel"));  // "." is the wheel itself
    // A path from the scene's top, reached from inside a prefab. The truck prefab can use it
    // because this scene has a gate there.
    EXPECT_EQ(target("/Truck2/Body"), s.findPath("/Yard/Gate"));
    // Truck2 comes later in the file, so the reference can only be resolved once the later object
    // exists.
    EXPECT_EQ(target("/Truck1/Body"), t2);  // an override pointing forward
    EXPECT_EQ(target("/Truck1/Trailer"), s.findPath("/Truck1/Body"));

    // The same lamp differs between the instances, so the active flag of one does not leak into
    // the other.
    EXPECT_TRUE(s.findPath("/Truck1/Lamp")->activeSelf());
    EXPECT_FALSE(s.findPath("/Truck2/Lamp")->activeSelf());
}

TEST(SceneFile, PrefabVariantStacksItsOverridesUnderTheInstances) {
    TempGame g;
    g.write("prefabs/wheel.json",
            R"({"name": "Wheel", "components": [{"type": "SceneTestTarget", "fields": {"speed": 2, "target": "."}}]})");
    // A prefab that is itself an instance of another one. It renames the root, scales it and
    // raises the speed from 2 to 4.
    g.write("prefabs/big_wheel.json", R"({"prefab": "wheel.json", "name": "BigWheel", "scale": 2,
      "overrides": [{"component": "SceneTestTarget", "field": "speed", "value": 4}]})");
    // The first instance leaves out ".json" and adds an override of its own; the second uses the
    // variant unchanged and takes its name from there.
    g.write("scenes/V.json", R"({"objects": [
      {"prefab": "big_wheel", "name": "W", "overrides": [{"component": "SceneTestTarget", "field": "enabled", "value": false}]},
      {"prefab": "big_wheel.json"}]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    std::string err;
    auto scene = files.build(e, "V", err);
    ASSERT_TRUE(scene) << err;
    auto* w = scene->findPath("/W");
    auto* big = scene->findPath("/BigWheel");
    ASSERT_TRUE(w && big);
    // A single number for the scale applies to the axes alike, so y is 2 as well.
    EXPECT_FLOAT_EQ(w->localScale().y, 2);
    // The instance overrides only the enabled state, so the variant's 4 must still show through,
    // not the wheel's 2.
    EXPECT_FLOAT_EQ(w->getComponent<SceneTestTarget>()->speed, 4);
    EXPECT_FALSE(w->getComponent<SceneTestTarget>()->enabled());
    EXPECT_TRUE(big->getComponent<SceneTestTarget>()->enabled());
    // "." was written in the innermost prefab, but it means the object finally built from it,
    // whatever name that object has been given.
    EXPECT_EQ(w->getComponent<SceneTestTarget>()->target, w);
    EXPECT_EQ(big->getComponent<SceneTestTarget>()->target, big);
}

TEST(SceneFile, EveryFieldKindDecodes) {
    TempGame g;
    g.write("scenes/Kinds.json", R"({"objects": [
      {"name": "A", "components": [{"type": "SceneTestAll", "fields": {
        "i": -3, "f": 2.5, "b": true, "s": "text", "v2": [1, 2], "v3": [1, 2, 3], "color": [0.5, 0.25, 1],
        "sprite": "lock", "clip": "horn", "obj": "/B", "objs": ["/B", "/A", null], "comp": "/B",
        "comps": ["/B:SceneTestTarget", "/C"],
        "action": [{"target": "/B", "op": "hit"}, {"target": "/C", "component": "SceneTestTarget", "op": "hit", "arg": 2}],
        "floats": [1, 2.5], "ints": [4, 5], "strings": ["x", "y"], "sprites": ["p", "q"], "clips": ["c"],
        "mode": "Park", "gear": 1}}]},
      {"name": "B", "components": [{"type": "SceneTestTarget"}]},
      {"name": "C", "components": [{"type": "SceneTestTarget", "enabled": false}]}
    ]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    std::string err;
    // The extension may be given when building. It does not become part of the scene's name.
    auto scene = files.build(e, "Kinds.json", err);
    ASSERT_TRUE(scene) << err;
    EXPECT_EQ(scene->name(), "Kinds");  // no "name": the file's
    auto* a = scene->findPath("/A")->getComponent<SceneTestAll>();
    auto* b = scene->findPath("/B");
    auto* c = scene->findPath("/C");
    EXPECT_EQ(a->i, -3);
    EXPECT_FLOAT_EQ(a->f, 2.5f);
    EXPECT_TRUE(a->b);
    EXPECT_EQ(a->s, "text");
    EXPECT_FLOAT_EQ(a->v2.y, 2);
    EXPECT_FLOAT_EQ(a->v3.z, 3);
    EXPECT_FLOAT_EQ(a->color.g, 0.25f);
    // The file gives three numbers for the color, so alpha takes its default of 1.
    EXPECT_FLOAT_EQ(a->color.a, 1);
    EXPECT_EQ(a->sprite.name, "lock");
    EXPECT_EQ(a->clip.name, "horn");
    EXPECT_EQ(a->obj, b);
    // A null entry stays in the list as a null pointer and keeps its position. Code walking such a
    // list has to expect it.
    EXPECT_EQ(a->objs, (std::vector<rk::GameObject*>{b, scene->findPath("/A"), nullptr}));
    EXPECT_EQ(a->comp, b->getComponent<SceneTestTarget>());
    // An entry may name the component type after a colon or give just the object. The component on
    // C is disabled and is still found.
    EXPECT_EQ(a->comps, (std::vector<SceneTestTarget*>{b->getComponent<SceneTestTarget>(), c->getComponent<SceneTestTarget>()}));
    // The size is asserted first because the second call is indexed below.
    ASSERT_EQ(a->action.calls.size(), 2u);
    EXPECT_EQ(a->action.calls[1].target, c);
    // The 2 in the file arrives in the integer part of the argument.
    EXPECT_EQ(a->action.calls[1].arg.i, 2);
    EXPECT_EQ(a->floats, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(a->ints, (std::vector<int>{4, 5}));
    EXPECT_EQ(a->strings, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a->sprites.size(), 2u);
    EXPECT_EQ(a->clips[0].name, "c");
    EXPECT_EQ(a->mode, SceneTestAll::Mode::Park);
    // An enum field can also be stored in a plain int and set by number, unlike the mode above,
    // which is set by name.
    EXPECT_EQ(a->gear, 1);
    EXPECT_FALSE(c->getComponent<SceneTestTarget>()->enabled());
}

// A long list kept in a text file beside the file that names it reads back
// exactly as the same numbers written inline (the play scene's heightfield
// relies on that), from a scene and from a prefab alike.
TEST(SceneFile, NumberListsReadFromAFileEqualTheSameListInline) {
    TempGame g;
    const std::string numbers = "0.77197 0.1 1e-5 3\n-2.5 0.33333333333 7\n\n  0.30000001\n";
    g.write("scenes/data/h.heights", numbers);
    g.write("prefabs/parts/data.txt", "4 5\n-6\n");
    g.write("prefabs/parts/p.json", R"({"name": "P", "components": [{"type": "SceneTestAll", "fields": {
        "ints": {"file": "data.txt"}}}]})");
    g.write("scenes/N.json", R"({"objects": [
      {"name": "File", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "data/h.heights"}}}]},
      {"name": "Inline", "components": [{"type": "SceneTestAll", "fields": {
        "floats": [0.77197, 0.1, 1e-5, 3, -2.5, 0.33333333333, 7, 0.30000001]}}]},
      {"prefab": "parts/p.json", "name": "P"}
    ]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    std::string err;
    auto scene = files.build(e, "N", err);
    ASSERT_TRUE(scene) << err;
    const auto& fromFile = scene->findPath("/File")->getComponent<SceneTestAll>()->floats;
    const auto& inlined = scene->findPath("/Inline")->getComponent<SceneTestAll>()->floats;
    ASSERT_EQ(fromFile.size(), 8u);
    ASSERT_EQ(fromFile.size(), inlined.size());
    for (size_t i = 0; i < fromFile.size(); ++i)
        EXPECT_EQ(std::memcmp(&fromFile[i], &inlined[i], sizeof(float)), 0) << "entry " << i;
    EXPECT_EQ(scene->findPath("/P")->getComponent<SceneTestAll>()->ints, (std::vector<int>{4, 5, -6}));
}

TEST(SceneFile, ReferencesResolveInBothDirectionsAndByPosition) {
    TempGame g;
    // Refs point forward (to C, built after A) and backward, and name[k]
    // picks among siblings of one name.
    g.write("scenes/Refs.json", R"({"objects": [
      {"name": "A", "components": [{"type": "SceneTestAll", "fields": {
        "obj": "/C/Leaf[1]", "objs": ["/C/Leaf", "/C/Leaf[2]", "./A"], "comp": "/C/Leaf[1]"}}]},
      {"name": "C", "children": [
        {"name": "Leaf", "tag": "first"},
        {"name": "Leaf", "tag": "second", "components": [{"type": "SceneTestTarget", "fields": {"target": "/A"}}]},
        {"name": "Leaf", "tag": "third"}]}
    ]})");
    // The references in A are read before C appears in the file, so they have to wait until the
    // objects have been built.
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    std::string err;
    auto scene = files.build(e, "Refs", err);
    ASSERT_TRUE(scene) << err;
    auto* a = scene->findPath("/A")->getComponent<SceneTestAll>();
    ASSERT_TRUE(a->obj);
    // Indexes count siblings of the same name from zero, so Leaf[1] is the second. A bare "Leaf"
    // means the first.
    EXPECT_EQ(a->obj->tag(), "second");
    ASSERT_EQ(a->objs.size(), 3u);
    EXPECT_EQ(a->objs[0]->tag(), "first");
    EXPECT_EQ(a->objs[1]->tag(), "third");
    // In a scene file "./" starts at the top of the scene, so "./A" finds the object that holds
    // the reference.
    EXPECT_EQ(a->objs[2], scene->findPath("/A"));
    // The component reference uses the same path as the object reference and must land on the same
    // leaf, the only one with that component.
    EXPECT_EQ(a->comp, a->obj->getComponent<SceneTestTarget>());
}

TEST(SceneFile, LoadWaveSeesConfiguredValuesAndRespectsActiveFlags) {
    TempGame g;
    g.write("prefabs/hidden.json",
            R"({"name": "Hidden", "active": false, "components": [{"type": "SceneTestProbe", "fields": {"value": 1}}]})");
    g.write("scenes/Wave.json", R"({"objects": [
      {"name": "On", "components": [{"type": "SceneTestProbe", "fields": {"value": 42}}]},
      {"name": "Off", "active": false, "children": [
        {"name": "Under", "components": [{"type": "SceneTestProbe"}]}]},
      {"prefab": "hidden.json", "name": "Shown", "active": true,
       "overrides": [{"component": "SceneTestProbe", "field": "value", "value": 7}]},
      {"prefab": "hidden.json", "name": "StillHidden"}
    ]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    // The builder captures the scene files by reference, so they must still exist whenever the
    // engine calls it.
    e.buildList = {{"Wave", [&](rk::Engine& eng, std::string& err) { return files.build(eng, "Wave", err); }}};
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    auto probe = [&](const char* p) { return e.scene()->findPath(p)->getComponent<SceneTestProbe>(); };
    // The probe keeps the value it saw while loading. Seeing 42 means the fields were filled in
    // before the load call, not after it.
    EXPECT_EQ(probe("/On")->valueAtLoad, 42);
    // The prefab is inactive with value 1. The instance turns it on and sets 7, and both changes
    // must be in place before loading.
    EXPECT_EQ(probe("/Shown")->valueAtLoad, 7);
    EXPECT_EQ(probe("/Off/Under")->loads, 0);
    EXPECT_EQ(probe("/StillHidden")->loads, 0);
    // The child's own flag is on, and only its parent keeps it inactive in the scene. That is why
    // it has not loaded yet.
    EXPECT_TRUE(e.scene()->findPath("/Off/Under")->activeSelf());
    EXPECT_FALSE(e.scene()->findPath("/Off/Under")->activeInScene());
    e.scene()->findPath("/Off")->setActive(true);
    // Loading was postponed, not skipped: it runs once when the parent is activated.
    EXPECT_EQ(probe("/Off/Under")->loads, 1);
}

TEST(SceneFile, RefusedSceneLeavesTheRunningSceneInPlace) {
    TempGame g;
    g.write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    // The first object is valid and the second is not, so the refusal comes after a usable entry
    // has already been read.
    g.write("scenes/Bad.json", R"({"objects": [{"name": "Half"}, {"name": "X", "components": [{"type": "Nope"}]}]})");
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    e.buildList = {{"Good", [&](rk::Engine& eng, std::string& err) { return files.build(eng, "Good", err); }},
                   {"Bad", [&](rk::Engine& eng, std::string& err) { return files.build(eng, "Bad", err); }}};
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    // The second scene is refused as a whole. The engine passes the builder's message on
    // unchanged.
    EXPECT_FALSE(e.switchSceneNow(1, err));
    EXPECT_EQ(err, "scenes/Bad.json: /X: unknown component type \"Nope\"");
    EXPECT_EQ(e.sceneName(), "Good");
    // The old object is still there and "Half" is not, so nothing from the refused file reached
    // the running scene.
    EXPECT_TRUE(e.scene()->findPath("/Keep"));
    EXPECT_FALSE(e.scene()->findPath("/Half"));
}

}  // namespace
