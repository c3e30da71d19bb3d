// What one walk over the scene hands the GL renderer, and the CPU
// particles: checked without any GL context.
#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/render/gl_particle_sim.h"
#include "platform/render/gl_scene_gather.h"
#include "platform/render/gl_texture_data.h"
#include "platform/window/window_scenes.h"

namespace {

using namespace rk;
using rk::testscenes::part;

// Loads a scene built in code and gathers it into plain lists that tests can read. The gather
// takes the engine as well as the scene, and what it reports goes to that engine's log.
class GatherTest : public ::testing::Test {
protected:
    Engine e;
    void load(std::function<void(Scene&)> build) {
        e.buildList = {{"T", [build](Engine& en, std::string&) {
                            auto s = std::make_unique<Scene>(en, "T");
                            build(*s);
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        // One frame runs after the switch, so tests see the scene as it stands after its first
        // frame.
        e.runFrame(0.02);
    }
    gl::FrameScene gather() {
        // A new result for each call, so nothing from an earlier gather can be counted again.
        gl::FrameScene f;
        gl::gatherScene(e, *e.scene(), f);
        return f;
    }
};

TEST_F(GatherTest, WorldMatricesPlaceChildrenLikeTheTransform) {
    load([](Scene& s) {
        GameObject* p = s.createObject("Parent");
        // Offset, turn and scale are all different from identity, so a matrix that combined them
        // in the wrong order would put the child elsewhere.
        p->setPosition({10, 0, 0});
        p->setEulerAngles({0, 90, 0});
        p->setLocalScale({2, 2, 2});
        part(s, p, "Child", MeshKind::Box, {0, 0, 1}, {1, 3, 1}, {1, 0, 0, 1}, "", {30, 0, 0});
    });
    auto f = gather();
    // The parent has no renderer and adds no item.
    ASSERT_EQ(f.opaque[size_t(MeshKind::Box)].size(), 1u);
    const gl::DrawItem& it = f.opaque[size_t(MeshKind::Box)][0];
    const glm::mat4 m = glm::make_mat4(it.instance.model);
    GameObject* child = e.scene()->findPath("/Parent/Child");
    // The origin checks the offset; the two others differ in their axes, so a wrong turn or a
    // scale on the wrong axis shows.
    for (Vec3 local : {Vec3{0, 0, 0}, Vec3{0.5f, 0.5f, 0.5f}, Vec3{-0.5f, 0.25f, 0}}) {
        const glm::vec4 w = m * glm::vec4(local.x, local.y, local.z, 1);
        const Vec3 want = child->transformPoint(local);
        EXPECT_NEAR(w.x, want.x, 1e-4f);
        EXPECT_NEAR(w.y, want.y, 1e-4f);
        EXPECT_NEAR(w.z, want.z, 1e-4f);
    }
    EXPECT_NEAR(it.centre.x, 12, 1e-4f);  // (10,0,0) + yaw 90 of (0,0,2)
    EXPECT_NEAR(it.scale, 6, 1e-4f);      // largest world axis
}

TEST_F(GatherTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    load([](Scene& s) {
        part(s, nullptr, "Shown", MeshKind::Sphere, {}, {1, 1, 1}, {1, 1, 1, 1});
        part(s, nullptr, "Disabled", MeshKind::Sphere, {}, {1, 1, 1}, {1, 1, 1, 1})->getComponent<Renderer>()->setEnabled(false);
        GameObject* off = s.createObject("Off");
        // The child below stays active itself; it must be left out because its parent is off.
        off->setActive(false);
        part(s, off, "UnderOff", MeshKind::Sphere, {}, {1, 1, 1}, {1, 1, 1, 1});
        // An alpha below 1 sends the part to the transparent list in place of the opaque one.
        part(s, nullptr, "Glass", MeshKind::Sphere, {}, {1, 1, 1}, {1, 1, 1, 0.5f});
        part(s, nullptr, "Nothing", MeshKind::None, {}, {1, 1, 1}, {1, 1, 1, 1});
    });
    auto f = gather();
    ASSERT_EQ(f.opaque[size_t(MeshKind::Sphere)].size(), 1u);
    EXPECT_EQ(f.opaque[size_t(MeshKind::Sphere)][0].renderer->gameObject()->name(), "Shown");
    ASSERT_EQ(f.transparent[size_t(MeshKind::Sphere)].size(), 1u);
    // The opaque sphere and the glass one; the part without a mesh gives no instance.
    EXPECT_EQ(f.instanceCount(), 2u);
    // Switching the renderer back on draws it from the next frame.
    e.scene()->findPath("/Disabled")->getComponent<Renderer>()->setEnabled(true);
    // Gathers again without running a frame, so the enabled state is read during the walk.
    EXPECT_EQ(gather().opaque[size_t(MeshKind::Sphere)].size(), 2u);
}

TEST_F(GatherTest, MaterialOffsetEmissiveAndUnknownTexture) {
    load([](Scene& s) {
        auto* tyre = part(s, nullptr, "Tyre", MeshKind::Cylinder, {}, {1, 1, 1}, {1, 1, 1, 1}, "tyre");
        tyre->getComponent<Renderer>()->setMainTextureOffset({0.25f, 7.5f});
        part(s, nullptr, "Brake", MeshKind::Box, {}, {1, 1, 1}, {1, 0, 0, 1})->getComponent<Renderer>()->emissive = true;
        part(s, nullptr, "Odd", MeshKind::Box, {}, {1, 1, 1}, {1, 1, 1, 1}, "marble");
    });
    auto f = gather();
    const auto& cyl = f.opaque[size_t(MeshKind::Cylinder)].at(0).instance;
    EXPECT_FLOAT_EQ(cyl.uv[2], 0.25f);
    EXPECT_FLOAT_EQ(cyl.uv[3], 7.5f);  // never wrapped
    // The first parameter picks the texture layer and the second, checked below, is the emissive
    // flag.
    EXPECT_FLOAT_EQ(cyl.params[0], float(gl::textureLayer("tyre")));
    const auto& boxes = f.opaque[size_t(MeshKind::Box)];
    ASSERT_EQ(boxes.size(), 2u);
    // Items keep the order in which the parts were created, so index 0 is the brake and 1 the part
    // with the unknown texture.
    EXPECT_FLOAT_EQ(boxes[0].instance.params[1], 1.0f);
    EXPECT_FLOAT_EQ(boxes[1].instance.params[0], 0.0f) << "unknown texture draws plain";
    gather();  // a second frame does not log again
    int lines = 0;
    // Adds 1 for a log line that names the texture, so two gathers must still leave a total of 1.
    for (auto& l : e.log.entries()) lines += l.find("marble") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(GatherTest, CamerasInDepthOrderAndTheFirstDirectionalLightIsTheSun) {
    load([](Scene& s) {
        // Shares depth 2 with the mirror camera and is created first, so the pair shows that equal
        // depths keep their scene order. The main camera is created between them but has the
        // lowest depth and must come first.
        testscenes::addCamera(s, "Inset", {0, 0, 0}, {}, false)->depth = 2;
        testscenes::addCamera(s, "Main", {0, 0, 0}, {})->depth = -1;
        testscenes::addCamera(s, "Mirror", {0, 0, 0}, {}, false)->depth = 2;
        testscenes::addCamera(s, "Off", {0, 0, 0}, {}, false)->setEnabled(false);
        GameObject* point = s.createObject("Lamp");
        // Created before the sun, so taking simply the first light of the scene would pick the
        // wrong one.
        point->addComponent<Light>()->kind = LightKind::Point;
        testscenes::addSun(s, {90, 0, 0});
    });
    auto f = gather();
    ASSERT_EQ(f.cameras.size(), 3u);
    EXPECT_EQ(f.cameras[0].camera->gameObject()->name(), "Main");
    EXPECT_EQ(f.cameras[1].camera->gameObject()->name(), "Inset");
    EXPECT_EQ(f.cameras[2].camera->gameObject()->name(), "Mirror");
    ASSERT_TRUE(f.sun.found);
    EXPECT_NEAR(f.sun.direction.y, -1.0f, 1e-5f) << "pitch 90 points the light straight down";
}

TEST_F(GatherTest, TerrainIsPlacedByItsPositionOnly) {
    load([](Scene& s) {
        GameObject* t = s.createObject("Ground");
        t->setPosition({-50, 2, -40});
        // This turn must have no effect. The far corner (100, 0, 80) moved by (-50, 2, -40) lands
        // at x 50, z 40; with the yaw applied it would not.
        t->setEulerAngles({0, 45, 0});
        t->addComponent<Terrain>()->size = {100, 10, 80};
    });
    auto f = gather();
    ASSERT_EQ(f.terrains.size(), 1u);
    const glm::mat4 m = glm::make_mat4(f.terrains[0].instance.model);
    const glm::vec4 corner = m * glm::vec4(100, 0, 80, 1);
    EXPECT_FLOAT_EQ(corner.x, 50);
    EXPECT_FLOAT_EQ(corner.z, 40);
    EXPECT_FLOAT_EQ(f.terrains[0].instance.params[0], float(gl::textureLayer("grass"))) << "no renderer: grass";
}

TEST_F(GatherTest, ParticlesStopEmittingButLiveOnesFinishAndClearEmpties) {
    ParticleSystem* ps = nullptr;
    // Captured by reference because the builder fills in `ps`; load runs it before returning, so
    // the pointer is set when it is used below.
    load([&](Scene& s) {
        GameObject* o = s.createObject("Dust");
        ps = o->addComponent<ParticleSystem>();
        ps->rateOverTime = 50;
        ps->startLifetime = 1.0f;
    });
    gl::ParticleSim sim;
    std::vector<ParticleSystem*> list{ps};
    // 25 updates of 0.02 seconds make half a second, shorter than the one-second lifetime, so
    // births are counted before particles expire. The margin of 2 allows for rounding in the
    // emission.
    for (int i = 0; i < 25; ++i) sim.update(list, 0.02f);
    const size_t emitted = sim.liveCount(ps);
    EXPECT_NEAR(double(emitted), 25.0, 2.0);  // 50 a second for half a second
    ps->emissionEnabled = false;
    sim.update(list, 0.02f);
    EXPECT_GT(sim.liveCount(ps), 0u) << "live particles finish";
    // Two more seconds, twice the lifetime, so the remaining particles must be gone.
    for (int i = 0; i < 100; ++i) sim.update(list, 0.02f);
    EXPECT_EQ(sim.liveCount(ps), 0u);
    ps->emissionEnabled = true;
    // About ten births at 50 a second, so that clear has something to remove.
    for (int i = 0; i < 10; ++i) sim.update(list, 0.02f);
    EXPECT_GT(sim.liveCount(ps), 0u);
    ps->clear();
    // Emission is still on; a step of zero time keeps new births from hiding the effect of clear.
    sim.update(list, 0.0f);
    EXPECT_EQ(sim.liveCount(ps), 0u);
    // At time scale 0 (frame time 0) nothing is born and nothing moves.
    sim.update(list, 0.0f);
    EXPECT_EQ(sim.liveCount(ps), 0u);
    sim.update({}, 0.02f);
    EXPECT_EQ(sim.liveCount(ps), 0u) << "a system gone from the scene is forgotten";
}

TEST_F(GatherTest, ExplosionBurstsOnceWhenItStartsPlaying) {
    ParticleSystem* ps = nullptr;
    load([&](Scene& s) {
        ps = s.createObject("Boom")->addComponent<ParticleSystem>();
        ps->style = "explosion";
        // With no steady emission, particles can come from the burst alone.
        ps->rateOverTime = 0;
        ps->playOnActivate = false;
    });
    // The system must be idle at first, so that the later play() is a real start.
    ps->stop();
    gl::ParticleSim sim;
    std::vector<ParticleSystem*> list{ps};
    sim.update(list, 0.02f);
    EXPECT_EQ(sim.liveCount(ps), 0u);
    // The burst appears in the next update after the start, not in this call.
    ps->play();
    sim.update(list, 0.02f);
    const size_t burst = sim.liveCount(ps);
    EXPECT_GE(burst, 24u);
    sim.update(list, 0.02f);
    // An upper bound is enough: a second burst would add about as many particles again as the
    // first.
    EXPECT_LE(sim.liveCount(ps), burst) << "no second burst while it keeps playing";
}

TEST_F(GatherTest, EachSystemNumbersItsParticlesInTurn) {
    // Far puffs are thinned by their number's parity: systems emitting one
    // particle in three frames side by side must each get both parities
    // (an even number of them all numbered from one counter would not),
    // or one truck's dust would vanish while its neighbour's doubled.
    std::vector<ParticleSystem*> list;
    load([&](Scene& s) {
        for (int i = 0; i < 4; ++i) {
            auto* ps = s.createObject("Dust" + std::to_string(i))->addComponent<ParticleSystem>();
            ps->rateOverTime = 20;
            list.push_back(ps);
        }
    });
    gl::ParticleSim sim;
    for (int i = 0; i < 60; ++i) sim.update(list, 1.0f / 60);
    size_t at = 0;
    for (ParticleSystem* ps : list) {
        const size_t n = sim.liveCount(ps);
        ASSERT_GT(n, 10u);
        int odd = 0;
        for (size_t k = at; k < at + n; ++k) {
            odd += int(sim.billboards()[k].serial & 1u);
            if (k > at) EXPECT_EQ(sim.billboards()[k].serial, sim.billboards()[k - 1].serial + 1);
        }
        EXPECT_LE(std::abs(2 * odd - int(n)), 1) << ps->gameObject()->name();
        at += n;
    }
}

}  // namespace
