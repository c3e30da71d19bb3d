// A marker the screen's camera drives through fades, then is not drawn,
// and comes back whole once the camera has passed.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/near_camera_fade.h"
#include "platform/render/render_components.h"
#include "support/frames.h"

namespace {

using rk::Vec3;

class NearCameraFadeTest : public ::testing::Test {
protected:
    rk::Engine e;
    rk::GameObject *view = nullptr, *inset = nullptr;
    rk::Renderer *needle = nullptr, *tip = nullptr;

    void SetUp() override {
        e.buildList = {{"Test", [this](rk::Engine& en, std::string&) {
                            auto s = std::make_unique<rk::Scene>(en, "Test");
                            view = s->createObject("View");
                            view->addComponent<rk::Camera>()->isMain = true;
                            // A picture-in-picture camera drawn after the view.
                            inset = s->createObject("Inset");
                            auto* pip = inset->addComponent<rk::Camera>();
                            pip->depth = 1;
                            pip->viewportW = pip->viewportH = 0.25f;
                            // Pointing east: its own +z is the world's +x.
                            rk::GameObject* p = s->createObject("Pointer");
                            p->setPosition({0, 4, 0});
                            p->setEulerAngles({0, 90, 0});
                            p->addComponent<rk::NearCameraFade>();  // fades from 7 m, hidden under 3 m
                            auto piece = [&](const char* name, Vec3 at, Vec3 size, float alpha) {
                                rk::GameObject* o = s->createObject(name, p);
                                o->setLocalPosition(at);
                                o->setLocalScale(size);
                                auto* r = o->addComponent<rk::Renderer>();
                                r->color.a = alpha;
                                return r;
                            };
                            // The needle spans x 0..3.2, z -0.45..0.45, y 3.775..4.225 in the world.
                            needle = piece("Needle", {0, 0, 1.6f}, {0.9f, 0.45f, 3.2f}, 0.8f);
                            tip = piece("Tip", {0, 0, 3.9f}, {2.2f, 0.45f, 1.4f}, 1.0f);
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    }
    void cameraAt(Vec3 p) {
        view->setPosition(p);
        rktest::runFrames(e, 1);
    }
};

TEST_F(NearCameraFadeTest, ThePieceFadesByTheCamerasDistanceToItsBox) {
    inset->setPosition({1.6f, 4, 0});  // inside the needle, but not the screen's view
    struct Row {
        const char* where;
        Vec3 camera;
        float seen;  // 0: not drawn
    };
    const Row rows[] = {
        {"far behind", {1.6f, 4, 20}, 1.0f},
        {"7 m beside", {1.6f, 4, 7.45f}, 1.0f},
        {"5 m beside", {1.6f, 4, 5.45f}, 0.5f},
        {"5 m past its end, along its length", {8.2f, 4, 0}, 0.5f},
        {"5 m above", {1.6f, 9.225f, 0}, 0.5f},
        {"2 m beside", {1.6f, 4, 2.45f}, 0.0f},
        {"inside it", {1.6f, 4, 0}, 0.0f},
        {"gone past", {-20, 4, 0}, 1.0f},
    };
    for (const Row& r : rows) {
        cameraAt(r.camera);
        EXPECT_EQ(needle->enabled(), r.seen > 0) << r.where;
        EXPECT_NEAR(needle->color.a, 0.8f * r.seen, 1e-4f) << r.where << ": its own opacity, scaled";
    }
}

TEST_F(NearCameraFadeTest, APieceSwitchedOffByTheGameStaysOffAndLeavingRestoresTheRest) {
    tip->setEnabled(false);
    cameraAt({1.6f, 4, 0});
    EXPECT_FALSE(needle->enabled());
    cameraAt({1.6f, 4, 30});
    EXPECT_TRUE(needle->enabled());
    EXPECT_FALSE(tip->enabled()) << "only what the fade switched off comes back";
    cameraAt({1.6f, 4, 5.45f});
    e.scene()->findPath("/Pointer")->setActive(false);
    EXPECT_FLOAT_EQ(needle->color.a, 0.8f) << "hidden half faded, the piece gets its opacity back";
}

}  // namespace
