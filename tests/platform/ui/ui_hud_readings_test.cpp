// What the play HUD shows of the world: a count a component publishes, and
// the compass's bearing and distance to the shown target.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_compass.h"
#include "platform/ui/ui_readout.h"
#include "support/recorder.h"

namespace {

using rk::Vec2;
using rk::Vec3;

// A counter that publishes its count as a run-time reading, as the game's
// rock and placement counters do.
class HudCounter : public rk::Component {
public:
    int count = 0;
};

}  // namespace

RK_COMPONENT_AS(HudCounter, HudCounter, "HudCounter") { t.state("count", [](const HudCounter& c) { return c.count; }); }

namespace {

struct Readout {
    HudCounter* counter = nullptr;
    rk::UiText* text = nullptr;
    rk::UiReadout* readout = nullptr;
    rktest::World world;

    explicit Readout(const std::string& reading)
        : world([this, reading](rk::Scene& s) {
              auto* source = s.createObject("Counter");
              counter = source->addComponent<HudCounter>();
              auto* shown = s.createObject("Text");
              text = shown->addComponent<rk::UiText>();
              text->text = "before";
              readout = shown->addComponent<rk::UiReadout>();
              readout->source = source;
              readout->component = "HudCounter";
              readout->reading = reading;
              readout->format = "Rocks: {} / 3";
          }) {
        world.engine.log.echo = false;
    }
};

TEST(UiReadout, ShowsTheCountAsItChanges) {
    Readout r("count");
    r.world.engine.runFrame(0.02);
    EXPECT_EQ(r.text->text, "Rocks: 0 / 3");
    r.counter->count = 2;
    r.world.engine.runFrame(0.02);
    EXPECT_EQ(r.text->text, "Rocks: 2 / 3");
}

TEST(UiReadout, AReadingTheTypeDoesNotPublishIsRefusedAndLeavesTheText) {
    Readout r("total");
    const rk::TypeInfo* t = rk::Registry::instance().find("UiReadout");
    ASSERT_NE(t, nullptr);
    const auto problems = t->validate(r.readout);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "reading: HudCounter has no reading \"total\"");
    r.readout->component = "NoSuchType";
    EXPECT_EQ(t->validate(r.readout).at(0), "component: no component type \"NoSuchType\"");
    r.readout->component = "HudCounter";
    r.world.engine.runFrame(0.02);
    r.world.engine.runFrame(0.02);
    EXPECT_EQ(r.text->text, "before");
    int logged = 0;
    for (auto& l : r.world.engine.log.entries()) logged += l.find("no reading HudCounter.total") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

struct Compass {
    rk::GameObject *camera = nullptr, *target = nullptr, *dot = nullptr, *north = nullptr, *mirror = nullptr;
    rk::UiText* distance = nullptr;
    rktest::World world;

    Compass()
        : world([this](rk::Scene& s) {
              camera = s.createObject("Camera");
              camera->addComponent<rk::Camera>();
              // A picture-in-picture view drawn over it is not what the player faces.
              mirror = s.createObject("Mirror");
              auto* m = mirror->addComponent<rk::Camera>();
              m->depth = 5;
              m->viewportW = m->viewportH = 0.2f;
              mirror->setEulerAngles({0, 90, 0});
              target = s.createObject("Target");
              auto* ring = s.createObject("Ring");
              auto element = [&](const char* name) {
                  auto* o = s.createObject(name, ring);
                  o->addComponent<rk::UiRect>();
                  return o;
              };
              dot = element("Dot");
              north = element("North");
              auto* d = element("Distance");
              distance = d->addComponent<rk::UiText>();
              auto* c = ring->addComponent<rk::UiCompass>();
              c->targets = {target};
              c->dot = dot;
              c->north = north;
              c->distance = d;
              c->radius = 50;
          }) {}
    Vec2 at(rk::GameObject* o) { return o->getComponent<rk::UiRect>()->anchoredPosition(); }
};

TEST(UiCompass, PutsTheTargetOnTheRingFromTheViewsHeading) {
    struct Case {
        const char* what;
        float cameraYaw;
        Vec3 target;
        Vec2 dot, north;
        const char* distance;
    } cases[] = {
        {"facing north, the target east: to the right", 0, {30, 5, 0}, {50, 0}, {0, 50}, "30 m"},
        {"facing north, the target behind", 0, {0, 0, -40}, {0, -50}, {0, 50}, "40 m"},
        {"facing east, the target north: to the left", 90, {0, 0, 12}, {-50, 0}, {-50, 0}, "12 m"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Compass c;
        c.camera->setEulerAngles({20, k.cameraYaw, 0});
        c.target->setPosition(k.target);
        c.world.engine.runFrame(0.02);
        EXPECT_TRUE(c.dot->activeSelf());
        EXPECT_NEAR(c.at(c.dot).x, k.dot.x, 1e-3f);
        EXPECT_NEAR(c.at(c.dot).y, k.dot.y, 1e-3f);
        EXPECT_NEAR(c.at(c.north).x, k.north.x, 1e-3f);
        EXPECT_NEAR(c.at(c.north).y, k.north.y, 1e-3f);
        EXPECT_EQ(c.distance->text, k.distance);
    }
}

// A chase camera trails its machine: near the target, measured from the
// camera the dot still points ahead and the distance reads a few metres
// while the machine has already passed it.
TEST(UiCompass, MeasuresFromTheTaggedMachineNotTheCameraBehindIt) {
    Compass c;
    c.camera->setPosition({0, 8, -14});
    c.target->setPosition({0, 0, -3});
    c.world.engine.runFrame(0.02);
    EXPECT_EQ(c.distance->text, "11 m");  // from the camera: ahead
    EXPECT_NEAR(c.at(c.dot).y, 50, 1e-3f);

    auto* machine = c.camera->scene().createObject("Machine");
    machine->setTag("car");
    c.dot->parent()->getComponent<rk::UiCompass>()->fromTag = "car";
    c.world.engine.runFrame(0.02);
    EXPECT_EQ(c.distance->text, "3 m");  // from the machine at the origin: behind it
    EXPECT_NEAR(c.at(c.dot).y, -50, 1e-3f);

    machine->setActive(false);  // no machine shown: back to the camera
    c.world.engine.runFrame(0.02);
    EXPECT_EQ(c.distance->text, "11 m");
}

// The drive mark: where the machine's forward gear takes it, seen from the
// view, pointing outwards (an excavator's working view turns with its upper
// part, away from its tracks).
TEST(UiCompass, TheDriveMarkPointsTheMachinesHeadingFromTheView) {
    struct Case {
        const char* what;
        float cameraYaw, machineYaw;
        Vec2 at;
        float pointing;  // the mark's turn about its Z axis from pointing right
    } cases[] = {
        {"a chase view behind it: up", 30, 30, {0, 34}, 90},
        {"the view turned right of the tracks: to the left", 90, 0, {-34, 0}, 180},
        {"looking back at it: down", 180, 0, {0, -34}, -90},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Compass c;
        auto* machine = c.camera->scene().createObject("Machine");
        machine->setTag("car");
        machine->setEulerAngles({0, k.machineYaw, 0});
        auto* mark = c.camera->scene().createObject("Drive", c.dot->parent());
        mark->addComponent<rk::UiRect>();
        auto* compass = c.dot->parent()->getComponent<rk::UiCompass>();
        compass->fromTag = "car";
        compass->drive = mark;
        compass->driveRadius = 34;
        c.camera->setEulerAngles({20, k.cameraYaw, 0});
        c.world.engine.runFrame(0.02);
        EXPECT_TRUE(mark->activeSelf());
        EXPECT_NEAR(c.at(mark).x, k.at.x, 1e-3f);
        EXPECT_NEAR(c.at(mark).y, k.at.y, 1e-3f);
        const Vec3 r = mark->localRotation() * Vec3::right();
        EXPECT_NEAR(std::atan2(r.y, r.x) * rk::kRad2Deg, k.pointing, 1e-2f);
        // No machine shown: nothing to point.
        machine->setActive(false);
        c.world.engine.runFrame(0.02);
        EXPECT_FALSE(mark->activeSelf());
    }
}

TEST(UiCompass, NoTargetShownHidesTheDotAndTheDistance) {
    Compass c;
    c.target->setActive(false);
    c.world.engine.runFrame(0.02);
    EXPECT_FALSE(c.dot->activeSelf());
    EXPECT_FALSE(c.distance->obj().activeSelf());
    c.target->setActive(true);
    c.world.engine.runFrame(0.02);
    EXPECT_TRUE(c.dot->activeSelf());
}

}  // namespace
