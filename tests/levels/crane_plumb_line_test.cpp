// The crane's magnet carries a plumb line on the shipped play scene: seen
// side-on from the jib view, a magnet over a crate and one just in front of it
// look alike; the line, ending on whatever lies under the magnet, tells them
// apart. Worked with the player's keys to the ends of the line's and the
// trolley's runs, the line hangs straight down from the magnet into the
// ground, and it has no collider, so it takes no cargo and sets no beam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game_controls.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/window/control_bindings.h"
#include "support/shipped_level.h"

namespace {

using rk::Vec3;

float groundAt(rk::Engine& e, Vec3 p) {
    float h = -1e9f;
    for (auto* t : e.scene()->findAll<rk::Terrain>(true)) h = std::max(h, t->heightAt(p.x, p.z));
    return h;
}

// The line's two ends in the world: a unit cylinder scaled along its up axis.
struct Ends {
    Vec3 top, bottom;
};

Ends endsOf(const rk::GameObject* line) {
    const Vec3 up = line->up() * (line->lossyScale().y * 0.5f);
    return {line->position() + up, line->position() - up};
}

TEST(CranePlumbLine, HangsFromTheMagnetIntoTheGroundAtEveryReach) {
    rktest::Level L(3);
    ASSERT_TRUE(L.ok);
    rk::GameObject* magnet = L.at("Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet");
    rk::GameObject* line = L.at("Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/PlumbLine");
    ASSERT_TRUE(magnet && line && line->activeInScene());
    EXPECT_EQ(line->getComponent<rk::Collider>(), nullptr) << "a collider on the line would take cargo";
    auto* look = line->getComponent<rk::Renderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->enabled());

    rk::ControlBindings keys{L.engine, rk::app::gameControlBindings()};
    L.engine.addSystem(&keys);
    // I raises the line, K lowers it; T runs the trolley out, G in; L slews.
    // Each is held past the end of its run.
    const struct {
        const char* line;
        const char* trolley;
    } reaches[] = {{"I", "T"}, {"I", "G"}, {"K", "G"}, {"K", "T"}};
    for (const auto& r : reaches) {
        const std::string where = std::string(r.line) + "+" + r.trolley;
        L.engine.input.keyDown(r.line);
        L.engine.input.keyDown(r.trolley);
        L.engine.input.keyDown("L");
        L.seconds(18);
        L.engine.input.keyUp(r.line);
        L.engine.input.keyUp(r.trolley);
        L.engine.input.keyUp("L");
        L.seconds(0.5f);
        const Ends e = endsOf(line);
        const Vec3 m = magnet->position();
        EXPECT_NEAR(e.top.x, m.x, 0.05f) << where << ": the line is not under the magnet";
        EXPECT_NEAR(e.top.z, m.z, 0.05f) << where;
        EXPECT_NEAR(e.bottom.x, m.x, 0.05f) << where << ": the line does not hang straight down";
        EXPECT_NEAR(e.bottom.z, m.z, 0.05f) << where;
        EXPECT_LT(e.top.y, m.y) << where;
        EXPECT_GT(e.top.y, m.y - 0.6f) << where << ": a gap between the magnet and its line";
        EXPECT_LT(e.bottom.y, groundAt(L.engine, m) - 0.5f)
            << where << ": the line ends above the ground under the magnet (magnet at " << m.y << ")";
    }
    L.engine.removeSystem(&keys);
}

}  // namespace
