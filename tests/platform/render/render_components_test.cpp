// Presentation state: the main camera, camera draw order, animator
// parameters and the built-in offset animation.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/render_components.h"

namespace {

// Runs cameras and animators inside a real engine, with each test passing in a function that fills
// the scene. The helper wraps that function in a one-entry build list and switches to it, so
// components are configured before activation and checked afterwards. Tests then fetch objects by
// path from the returned engine, which owns the scene and must outlive those pointers.
std::unique_ptr<rk::Engine> engineWith(std::function<void(rk::Scene&)> build) {
    auto e = std::make_unique<rk::Engine>();
    e->buildList = {{"Test", [build](rk::Engine& en, std::string&) {
                         auto s = std::make_unique<rk::Scene>(en, "Test");
                         build(*s);
                         return s;
                     }}};
    std::string err;
    EXPECT_TRUE(e->switchSceneNow(0, err)) << err;
    return e;
}

rk::Camera* cam(rk::Scene& s, const std::string& name, bool isMain, float depth = 0, rk::GameObject* parent = nullptr) {
    auto* c = s.createObject(name, parent)->addComponent<rk::Camera>();
    c->isMain = isMain;
    c->depth = depth;
    return c;
}

TEST(Camera, MainIsTheFirstActiveEnabledFlaggedCamera) {
    auto e = engineWith([](rk::Scene& s) {
        cam(s, "Plain", false, 3);
        // Flagged as main and created before the other flagged cameras, so it would win if the
        // enabled state were ignored.
        cam(s, "Off", true, 1)->setEnabled(false);
        auto* rig = s.createObject("Rig");
        cam(s, "RigCam", true, -1, rig);
        cam(s, "Backup", true, 2);
    });
    // Asks for the main camera on every call, so each later check sees the effect of the change
    // just before it.
    auto name = [] { return rk::Camera::main() ? rk::Camera::main()->gameObject()->name() : std::string("none"); };
    EXPECT_EQ(name(), "RigCam");
    std::vector<std::string> order;
    for (auto* c : rk::Camera::drawOrder()) order.push_back(c->gameObject()->name());
    // Ascending depth: -1, 2, 3. The main flag plays no part, as "Plain" is listed too, while the
    // disabled "Off" is left out.
    EXPECT_EQ(order, (std::vector<std::string>{"RigCam", "Backup", "Plain"}));
    // Turning off the parent is enough to rule out "RigCam", whose own flags stay untouched. The
    // choice then falls to "Backup".
    e->scene()->findPath("/Rig")->setActive(false);
    EXPECT_EQ(name(), "Backup");
    e->scene()->findPath("/Backup")->getComponent<rk::Camera>()->setEnabled(false);
    EXPECT_EQ(name(), "none");
    e->scene()->findPath("/Off")->getComponent<rk::Camera>()->setEnabled(true);
    EXPECT_EQ(name(), "Off");
}

TEST(Animator, UnknownParameterWarnsOnceAndStillReadsBack) {
    auto e = engineWith([](rk::Scene& s) {
        auto* a = s.createObject("Panel")->addComponent<rk::Animator>();
        a->parameters = {"TEST"};
        a->drivesBool = "Open";
    });
    auto* a = e->scene()->findPath("/Panel")->getComponent<rk::Animator>();
    a->setBool("TEST", true);
    // "Open" is missing from the parameter list, but it is the bool that drives the animation, so
    // it counts as known.
    a->setBool("Open", true);
    EXPECT_TRUE(e->log.entries().empty());
    a->setBool("Tset", true);
    a->setBool("Tset", false);
    EXPECT_FALSE(a->getBool("Tset"));
    // Reading an unknown name warns as well. The log shows one line per name, although "Tset" is
    // used three times.
    EXPECT_FALSE(a->getBool("Missing"));
    EXPECT_EQ(e->log.entries(), (std::vector<std::string>{"Animator on /Panel has no parameter \"Tset\"",
                                                          "Animator on /Panel has no parameter \"Missing\""}));
    EXPECT_TRUE(a->getBool("TEST"));
    // Each write is recorded in call order, including repeats and unknown names. Reads add
    // nothing.
    EXPECT_EQ(a->writes, (std::vector<std::pair<std::string, bool>>{
                             {"TEST", true}, {"Open", true}, {"Tset", true}, {"Tset", false}}));
}

TEST(Animator, OffsetAnimationRunsOnScaledTime) {
    auto e = engineWith([](rk::Scene& s) {
        auto* o = s.createObject("Door");
        o->setLocalPosition({1, 0, 0});
        auto* a = o->addComponent<rk::Animator>();
        a->drivesBool = "Open";
        a->offset = {0, 2, 0};
        a->speed = 1;
    });
    auto* door = e->scene()->findPath("/Door");
    auto* a = door->getComponent<rk::Animator>();
    // This frame must come before the bool is set, because the offset is measured from the rest
    // position (1, 0, 0).
    e->runFrame(1.0 / 64);  // start: the rest position is taken
    a->setBool("Open", true);
    e->setTimeScale(0.5f);
    // 64 frames of 1/64 s at half time scale give 0.5 s of scaled time, so speed 1 moves the door
    // 0.5 units.
    for (int i = 0; i < 64; ++i) e->runFrame(1.0 / 64);
    EXPECT_NEAR(door->localPosition().y, 0.5f, 1e-5f);
    e->setTimeScale(1);
    // Two seconds at full scale is more than the remaining 1.5 units need. The exact comparison
    // shows that the door lands on the offset without overshooting.
    for (int i = 0; i < 128; ++i) e->runFrame(1.0 / 64);
    EXPECT_EQ(door->localPosition(), (rk::Vec3{1, 2, 0})) << "stops at the offset";
    a->setBool("Open", false);
    // Half a second back from y = 2 gives 1.5.
    for (int i = 0; i < 32; ++i) e->runFrame(1.0 / 64);
    EXPECT_NEAR(door->localPosition().y, 1.5f, 1e-5f);
}

}  // namespace
