// Pictures drawn offscreen and read back: what is seen where. Skipped when
// no GL context can be had.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/window/frame_host.h"
#include "platform/window/gl_host.h"
#include "platform/window/window_scenes.h"

namespace {

using namespace rk;
using rk::testscenes::part;

// Builds small scenes, paints them into a pixel buffer and compares chosen pixels with the colours
// expected there. The fixture obtains the painter first, load() then builds a scene and runs one
// engine frame, and draw() paints whatever state the engine holds at that moment. A test can
// therefore change the scene or the extras and draw again without reloading. Colours are mostly
// compared with a tolerance or a threshold, not exactly.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // x from the left, y from the top.
    Color at(int x, int y) const {
        // Rows are packed without padding, four bytes a pixel: (230, 90) in a 320-wide picture
        // starts at byte (90 * 320 + 230) * 4 = 116120. There is no range check, so x and y must
        // lie inside a picture that was painted.
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

// The default tolerance is about 7 steps of an 8-bit channel. Alpha is not compared.
bool near(Color a, Color b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

std::string str(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class PictureTest : public ::testing::Test {
protected:
    Engine e;
    // Borrowed from framePainter; the fixture never deletes it.
    gl::FramePainter* painter = nullptr;
    gl::UiExtras extras;

    // A missing context skips the test, but a context without a painter fails it. Either way the
    // test body does not run, so draw() can use the painter without a null check.
    void SetUp() override {
        std::string err;
        GlHost* host = GlHost::ensureOffscreen(err);
        if (!host) GTEST_SKIP() << "no offscreen GL: " << err;
        painter = framePainter(*host, err);
        ASSERT_NE(painter, nullptr) << err;
        UiSystem::install(e);
    }
    void load(std::function<void(Scene&)> build) {
        // The builder is captured by value because buildList keeps it after load() has returned.
        e.buildList = {{"T", [build](Engine& en, std::string&) {
                            auto s = std::make_unique<Scene>(en, "T");
                            build(*s);
                            return s;
                        }}};
        std::string err;
        ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
        e.runFrame(0.02);
    }
    Picture draw(int w = 320, int h = 180) {
        Picture p;
        p.w = w;
        p.h = h;
        std::string err;
        // ASSERT macros need a function returning void, so a failed paint is recorded here and the
        // test carries on with whatever is in p.px.
        EXPECT_TRUE(painter->paintToPixels(e, w, h, extras, p.px, err)) << err;
        return p;
    }
};

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kSky{0.2f, 0.6f, 0.3f, 1};

void redRightBlueLeft(Scene& s, bool mirror) {
    Camera* c = testscenes::addCamera(s, "Cam", {0, 0, -6}, {});
    c->background = kSky;
    c->mirror = mirror;
    // Emissive boxes show their own colour, so the red and blue checks do not depend on a light,
    // and this scene has none.
    part(s, nullptr, "Red", MeshKind::Box, {2, 0, 0}, {1, 1, 1}, kRed)->getComponent<Renderer>()->emissive = true;
    part(s, nullptr, "Blue", MeshKind::Box, {-2, 0, 0}, {1, 1, 1}, kBlue)->getComponent<Renderer>()->emissive = true;
}

TEST_F(PictureTest, WorldRightIsPictureRightAndMirrorsFlipIt) {
    load([](Scene& s) { redRightBlueLeft(s, false); });
    Picture p = draw();
    // Columns 230 and 90 lie 70 pixels either side of the centre column 160, so mirroring must
    // swap exactly these two samples.
    EXPECT_GT(p.at(230, 90).r, 0.9f) << str(p.at(230, 90));
    EXPECT_GT(p.at(90, 90).b, 0.9f) << str(p.at(90, 90));
    EXPECT_TRUE(near(p.at(160, 10), kSky)) << str(p.at(160, 10));
    load([](Scene& s) { redRightBlueLeft(s, true); });
    p = draw();
    EXPECT_GT(p.at(90, 90).r, 0.9f) << "mirrored: " << str(p.at(90, 90));
    EXPECT_GT(p.at(230, 90).b, 0.9f) << "mirrored: " << str(p.at(230, 90));
}

// The 3D view below full scale is drawn smaller and stretched over the whole
// picture: the same things in the same places.
TEST_F(PictureTest, RenderScaleDrawsTheViewSmallerAndFillsThePicture) {
    load([](Scene& s) { redRightBlueLeft(s, false); });
    struct Case {
        float scale;
        int w, h;
    } cases[] = {{1, 320, 180}, {0.75f, 240, 135}, {0.5f, 160, 90}, {0.1f, 80, 45}, {NAN, 320, 180}};
    for (auto& c : cases) {
        painter->setRenderScale(c.scale);
        Picture p = draw();
        const std::string what = "scale " + std::to_string(c.scale);
        EXPECT_EQ(painter->scene().stats().width, c.w) << what;
        EXPECT_EQ(painter->scene().stats().height, c.h) << what;
        // The middles of the red box (x 196-230) and the blue one.
        EXPECT_GT(p.at(213, 90).r, 0.9f) << what << " " << str(p.at(213, 90));
        EXPECT_GT(p.at(107, 90).b, 0.9f) << what << " " << str(p.at(107, 90));
        EXPECT_TRUE(near(p.at(160, 10), kSky)) << what << " " << str(p.at(160, 10));
        EXPECT_TRUE(near(p.at(319, 179), kSky)) << what << ": the far corner is filled " << str(p.at(319, 179));
    }
    painter->setRenderScale(1);
}

TEST_F(PictureTest, InsetCameraDrawsOverTheMainViewInItsViewport) {
    load([](Scene& s) {
        testscenes::addCamera(s, "Main", {0, 0, 0}, {})->background = kSky;
        Camera* inset = testscenes::addCamera(s, "Mirror", {0, 0, 0}, {}, false);
        inset->background = kBlue;
        // Cameras draw in rising depth: Under at -1, then the main view, then this inset at 1.
        inset->depth = 1;
        // The viewport is a fraction of the screen measured from the bottom left. On 320 x 180
        // this one covers x 240 to 320 and, counted from the top, y 0 to 45. The samples at (300,
        // 100) and (200, 60) fall outside it.
        inset->viewportX = 0.75f;
        inset->viewportY = 0.75f;
        inset->viewportW = 0.25f;
        inset->viewportH = 0.25f;
        Camera* under = testscenes::addCamera(s, "Under", {0, 0, 0}, {}, false);
        under->background = kRed;
        under->depth = -1;  // drawn first, covered by the main view
    });
    Picture p = draw();
    EXPECT_TRUE(near(p.at(300, 10), kBlue)) << "top right is the inset: " << str(p.at(300, 10));
    EXPECT_TRUE(near(p.at(200, 60), kSky)) << str(p.at(200, 60));
    EXPECT_TRUE(near(p.at(300, 100), kSky)) << "below the inset: " << str(p.at(300, 100));
    // Three cameras exist; the main view and the inset are drawn, and the one wholly behind the
    // main view is only counted as hidden.
    EXPECT_EQ(painter->scene().stats().cameras, 2);
    EXPECT_EQ(painter->scene().stats().camerasHidden, 1) << "the covered camera is not drawn at all";
}

TEST_F(PictureTest, DisabledRendererIsNotDrawnAndEmissiveGlowsInTheDark) {
    load([](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 0, -6}, {})->background = {0, 0, 0, 1};
        GameObject* sun = s.createObject("Sun");
        auto* l = sun->addComponent<Light>();
        l->kind = LightKind::Directional;
        l->intensity = 0;  // only the ambient term lights the plain box
        part(s, nullptr, "Plain", MeshKind::Box, {-2, 0, 0}, {1.5f, 1.5f, 1.5f}, {1, 1, 1, 1});
        part(s, nullptr, "Lamp", MeshKind::Box, {2, 0, 0}, {1.5f, 1.5f, 1.5f}, {1, 0.2f, 0.1f, 1})->getComponent<Renderer>()->emissive = true;
    });
    Picture p = draw();
    const Color plain = p.at(90, 90), lamp = p.at(230, 90);
    // The box is pure white, so its brightness is the ambient share alone: dimmed, yet not black.
    EXPECT_LT(plain.r, 0.6f) << str(plain);
    EXPECT_GT(plain.r, 0.1f) << "ambient still shows it: " << str(plain);
    EXPECT_GT(lamp.r, 0.95f) << str(lamp);
    e.scene()->findPath("/Lamp")->getComponent<Renderer>()->setEnabled(false);
    // No engine frame runs between disabling and drawing, so the painter has to read the enabled
    // state at draw time.
    EXPECT_TRUE(near(draw().at(230, 90), {0, 0, 0, 1})) << "a disabled renderer leaves the background";
}

TEST_F(PictureTest, FogTakesFarThingsToItsColour) {
    const Color fog{0.8f, 0.3f, 0.9f, 1};
    load([&](Scene& s) {
        s.fog.enabled = true;
        s.fog.start = 5;
        s.fog.end = 30;
        s.fog.color = fog;
        testscenes::addCamera(s, "Cam", {0, 0, 0}, {})->background = {0, 0, 0, 1};
        testscenes::addSun(s);
        // The front face is at z = 3.5, nearer than the fog start of 5, so no fog reaches it.
        part(s, nullptr, "Near", MeshKind::Box, {-1.2f, 0, 4}, {1, 1, 1}, {0.1f, 0.9f, 0.1f, 1});
        // The box spans z 36 to 44, wholly past the fog end of 30. The background is black, so a
        // sample that missed the box could not pass for fog.
        part(s, nullptr, "Far", MeshKind::Box, {12, 0, 40}, {8, 8, 8}, {0.1f, 0.9f, 0.1f, 1});
    });
    Picture p = draw();
    EXPECT_GT(p.at(95, 90).g, 0.5f) << "near box keeps its colour: " << str(p.at(95, 90));
    EXPECT_TRUE(near(p.at(215, 90), fog, 0.02f)) << "far box is all fog: " << str(p.at(215, 90));
}

// Each camera draws only the puffs that can reach its view: a mirror looking
// back leaves out the dust ahead, and the dust in view still shows.
TEST_F(PictureTest, CameraDrawsOnlyThePuffsInItsView) {
    load([](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 1, 0}, {})->background = {0, 0, 0, 1};
        for (float z : {8.0f, -8.0f}) {
            GameObject* o = s.createObject(z > 0 ? "Ahead" : "Behind");
            o->setPosition({0, 1, z});
            auto* ps = o->addComponent<ParticleSystem>();
            ps->style = "dust";
            ps->rateOverTime = 30;
        }
    });
    for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
    Picture p = draw();
    const auto& st = painter->scene().stats();
    ASSERT_GT(st.particles, 20u);
    // The two systems live about as many puffs each (lifetimes vary).
    EXPECT_GT(st.puffsDrawn * 4, st.particles) << "the dust ahead is drawn";
    EXPECT_LT(st.puffsDrawn * 4, st.particles * 3) << "the dust behind the camera is left out";
    EXPECT_GT(p.at(160, 90).r, 0.05f) << "the dust ahead shows: " << str(p.at(160, 90));
}

// The sky is drawn only over the rows that can see more than its flat
// colour below the horizon; the rows under them keep the clear, which must
// be that same colour: no seam where the sky stops, whatever the pitch.
TEST_F(PictureTest, SkyStopsAboveTheRowsOfItsFlatColourWithoutASeam) {
    const Color fog{0.66f, 0.75f, 0.84f, 1};
    for (float pitch : {0.0f, 30.0f, 60.0f, 89.0f}) {
        load([&](Scene& s) {
            s.fog.enabled = true;
            s.fog.sky = true;
            s.fog.color = fog;
            testscenes::addSun(s);
            testscenes::addCamera(s, "Cam", {0, 5, 0}, {pitch, 0, 0})->background = {0.4f, 0.55f, 0.8f, 1};
        });
        const int h = 180;
        Picture p = draw(320, h);
        const std::string what = "pitch " + std::to_string(pitch);
        const int rows = painter->scene().stats().skyRows;  // from the top
        if (pitch == 0.0f) EXPECT_GT(rows, h / 2) << what << ": the sky down to below the horizon";
        if (pitch == 60.0f) EXPECT_LT(rows, h / 2) << what;
        if (pitch == 89.0f) EXPECT_EQ(rows, 0) << what << ": only the flat colour is in view";
        EXPECT_LT(rows, h) << what << ": the bottom rows look steeply down";
        // The last rows the sky covers and every row under them: the
        // horizon darkened, across the whole width.
        const Color flat{fog.r * 0.92f, fog.g * 0.92f, fog.b * 0.92f, 1};
        for (int y = std::max(0, rows - 4); y < h; ++y)
            for (int x : {0, 160, 319})
                ASSERT_TRUE(near(p.at(x, y), flat, 1.5f / 255.0f)) << what << " at " << x << ", " << y << ": "
                                                                    << str(p.at(x, y));
    }
}

// A long road slab laid over a pad, its centre far beyond the pad's: the
// road is drawn first (its nearest point is nearer), so the pad is not
// shaded under it; every pixel of the ground is shaded once.
TEST_F(PictureTest, SlabsOverlappingUnderTheCameraAreShadedOnce) {
    load([](Scene& s) {
        testscenes::addSun(s);
        testscenes::addCamera(s, "Cam", {0, 6, 5}, {70, 0, 0})->background = {0, 0, 0, 1};
        part(s, nullptr, "Pad", MeshKind::Box, {0, 0, 2}, {40, 0.04f, 40}, {0.5f, 0.4f, 0.3f, 1});
        part(s, nullptr, "Road", MeshKind::Box, {0, 0.01f, 150}, {8, 0.04f, 300}, {0.2f, 0.2f, 0.2f, 1});
    });
    GLuint q = 0;
    glGenQueries(1, &q);
    bool open = false;
    painter->scene().onPass = [&](const char* name) {
        if (open) glEndQuery(GL_SAMPLES_PASSED);
        open = name && std::string(name) == "primitives";
        if (open) glBeginQuery(GL_SAMPLES_PASSED, q);
    };
    Picture p = draw(320, 180);
    painter->scene().onPass = nullptr;
    GLuint passed = 0;
    glGetQueryObjectuiv(q, GL_QUERY_RESULT, &passed);
    glDeleteQueries(1, &q);
    EXPECT_LT(p.at(160, 90).r, 0.4f) << "the road ahead: " << str(p.at(160, 90));
    EXPECT_GT(p.at(10, 90).r, p.at(160, 90).r + 0.1f) << "the pad beside it: " << str(p.at(10, 90));
    EXPECT_LE(passed, 320u * 180u) << "no pixel of the ground shaded twice";
}

// An opaque panel's soft shadow is drawn round its face in four pieces,
// not under it. Under an opaque face the picture is the same as with the
// shadow drawn whole: a row or column where the pieces meet shadowed twice
// or not at all would differ.
TEST_F(PictureTest, RaisedPanelShadowDrawnRoundItsFaceLooksAsIfDrawnWhole) {
    const Color face{0.2f, 0.4f, 0.8f, 1}, back{0.8f, 0.8f, 0.8f, 1};
    load([&](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 0, 0}, {})->background = back;
        GameObject* canvas = testscenes::addCanvas(s);
        for (int i = 0; i < 3; ++i) {  // sizes and places off the pixel grid
            GameObject* o = testscenes::uiElement(s, canvas, "Panel", {0.5f, 0.5f}, {-300.0f + 290.3f * float(i), 10.6f * float(i)},
                                                  {150.5f + 45.2f * float(i), 120.0f - 30.3f * float(i)});
            o->addComponent<UiImage>()->color = face;
            o->addComponent<Button>();  // buttons stand raised
        }
    });
    Picture round = draw(1280, 720);
    painter->ui().shadowsAroundFaces = false;
    Picture whole = draw(1280, 720);
    painter->ui().shadowsAroundFaces = true;
    int differ = 0, shadowed = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            differ += !near(round.at(x, y), whole.at(x, y), 0.5f / 255.0f);
            const Color c = round.at(x, y);
            shadowed += c.r > 0.3f && c.r < back.r - 0.05f && c.b < back.b - 0.05f;  // grey, darker than the back
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(shadowed, 1000) << "the shadows are drawn";
}

TEST_F(PictureTest, UiFollowsTheScreenSizeAndOverlayAndBannerDrawOnTop) {
    load([](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 0, 0}, {})->background = {0, 0, 0, 1};
        GameObject* canvas = testscenes::addCanvas(s);
        // 100 x 100 canvas units in the bottom right corner.
        GameObject* o = testscenes::uiElement(s, canvas, "Corner", {1, 0}, {-50, 50}, {100, 100});
        o->addComponent<UiImage>()->color = {0, 1, 0, 1};
    });
    struct Size {
        int w, h;
    };
    // The last two sizes share a height and differ only in width, which shows that the width does
    // not change the scale.
    for (Size sz : {Size{1280, 720}, Size{1920, 1080}, Size{2400, 1080}}) {
        Picture p = draw(sz.w, sz.h);
        const float k = float(sz.h) / 720.0f;  // canvas units per pixel follow the height
        // The square's edge is 100 canvas units from the corner and the samples lie 5 units to
        // either side. At height 1080, k is 1.5, the edge is at 150 pixels and the samples are at
        // 142 and 157.
        const int inside = int(95 * k), outside = int(105 * k);
        EXPECT_TRUE(near(p.at(sz.w - inside, sz.h - inside), {0, 1, 0, 1})) << sz.w << "x" << sz.h;
        EXPECT_TRUE(near(p.at(sz.w - outside, sz.h - inside), {0, 0, 0, 1})) << sz.w << "x" << sz.h;
        EXPECT_TRUE(near(p.at(sz.w - inside, sz.h - outside), {0, 0, 0, 1})) << sz.w << "x" << sz.h;
    }
    EXPECT_EQ(e.input.screenSize, (Vec2{1280, 720})) << "the engine's screen is put back";

    e.ads.showBanner(4);
    const Picture banner = draw(1280, 720);
    const gl::PixelRect r = gl::bannerRect(1280, 720);
    // A tenth of the way in and halfway down, a point on the banner's ground. The same point is
    // sampled again after hiding.
    EXPECT_GT(banner.at(int(r.x + r.w * 0.1f), int(r.y + r.h / 2)).r, 0.85f) << "the banner placeholder";
    e.ads.hideBanner();
    EXPECT_LT(draw(1280, 720).at(int(r.x + r.w * 0.1f), int(r.y + r.h / 2)).r, 0.1f);

    struct Label : Component {
        void onOverlay(Overlay& o) override { o.label(100, 100, 50, 30, "Game paused"); }
    };
    e.scene()->createObject("Pause")->addComponent<Label>();
    e.runFrame(0.02);
    const Picture over = draw(1280, 720);
    int lit = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 100; x < 260; ++x) lit += over.at(x, y).r > 0.8f;
    EXPECT_GT(lit, 60) << "the label's text, in one line from its top left";
    int beyond = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 150; x < 260; ++x) beyond += over.at(x, y).r > 0.8f;
    EXPECT_GT(beyond, 20) << "not clipped to the 50-pixel rectangle";
}

TEST_F(PictureTest, InterstitialCardCoversTheScreenWithACloseButton) {
    load([](Scene& s) { testscenes::addCamera(s, "Cam", {0, 0, 0}, {})->background = {0, 1, 0, 1}; });
    // The card is driven by the extras handed to the painter, not by the scene, so no reload or
    // frame is needed.
    extras.interstitialUp = true;
    extras.interstitialPlacement = 3;
    Picture p = draw(1280, 720);
    EXPECT_LT(p.at(10, 10).g, 0.3f) << "the game is dimmed behind the card";
    const gl::PixelRect b = gl::interstitialCloseRect(1280, 720);
    // Four pixels in from the left edge, away from the middle of the button.
    EXPECT_GT(p.at(int(b.x + 4), int(b.y + b.h / 2)).r, 0.9f) << "the white close button";
    // The button must stay clear of the right and top edges of the screen.
    EXPECT_TRUE(b.x + b.w < 1280 && b.y > 0);
}

// The UI kept in its layer between frames looks as if drawn straight over
// each frame (up to rounding) after texts change, elements move, go away
// and change colour; tiles nothing touched are not drawn again, and a frame
// that changes most of the UI is drawn straight.
TEST_F(PictureTest, UiLayerRedrawsChangedTilesAndMatchesTheUiDrawnStraight) {
    UiText* speed = nullptr;
    UiText* gone = nullptr;
    GameObject* panel = nullptr;
    UiImage* button = nullptr;
    GameObject* bar = nullptr;  // stays put, most of what the UI covers
    load([&](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 0, 0}, {})->background = {0.3f, 0.5f, 0.7f, 1};
        GameObject* canvas = testscenes::addCanvas(s);
        panel = testscenes::uiElement(s, canvas, "Panel", {0.5f, 0.5f}, {-200, 80}, {220, 140});
        panel->addComponent<UiImage>()->color = {0.1f, 0.1f, 0.1f, 0.45f};
        GameObject* b = testscenes::uiElement(s, canvas, "Button", {1, 0}, {-120, 90}, {160, 90});
        button = b->addComponent<UiImage>();
        button->color = {0.2f, 0.4f, 0.9f, 1};
        b->addComponent<Button>();
        speed = testscenes::addText(s, canvas, "Speed", "Speed 10", {0, 1}, {200, -60}, {300, 60});
        gone = testscenes::addText(s, canvas, "Hint", "Drive on", {0.5f, 0}, {0, 60}, {400, 60});
        bar = testscenes::uiElement(s, canvas, "Bar", {0.5f, 1}, {0, -150}, {1280, 300});
        bar->addComponent<UiImage>()->color = {0.05f, 0.05f, 0.1f, 0.3f};
    });
    const int W = 1280, H = 720;
    const gl::UiLayer& layer = painter->ui().layer();
    auto straight = [&] {
        painter->ui().cachedLayer = false;
        Picture p = draw(W, H);
        painter->ui().cachedLayer = true;
        return p;
    };
    auto differing = [&](const Picture& a, const Picture& b, float tol) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += !near(a.at(x, y), b.at(x, y), tol);
        return n;
    };
    draw(W, H);
    EXPECT_TRUE(layer.leftStraight()) << "every tile is new: drawn straight";
    const Picture first = draw(W, H);
    EXPECT_FALSE(layer.leftStraight());
    EXPECT_EQ(layer.tiles().dirtyTiles(), 0);
    EXPECT_EQ(differing(first, straight(), 2.5f / 255.0f), 0) << "the layer drawn whole";

    speed->setText("Speed 11");
    panel->getComponent<UiRect>()->setAnchoredPosition({150, -40});
    gone->gameObject()->setActive(false);
    button->color = {0.9f, 0.3f, 0.1f, 1};
    e.runFrame(0.02);
    const Picture layered = draw(W, H);
    EXPECT_FALSE(layer.leftStraight());
    const int redrawn = layer.tiles().dirtyTiles();
    EXPECT_EQ(differing(layered, straight(), 2.5f / 255.0f), 0) << "a tile left as it was, or drawn wrong";
    EXPECT_GT(differing(layered, first, 0.1f), 5000) << "the changes show";
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn * 2, layer.tiles().usedTiles()) << "only the tiles the changes touched";

    const Picture again = draw(W, H);
    EXPECT_EQ(layer.tiles().dirtyTiles(), 0) << "nothing changed";
    EXPECT_EQ(again.px, layered.px);

    // Everything moves at once: drawn straight, then the layer catches up.
    panel->getComponent<UiRect>()->setAnchoredPosition({-300, 200});
    button->gameObject()->getComponent<UiRect>()->setAnchoredPosition({-400, 300});
    speed->gameObject()->getComponent<UiRect>()->setAnchoredPosition({600, -300});
    bar->getComponent<UiRect>()->setAnchoredPosition({0, -420});
    e.runFrame(0.02);
    const Picture moved = draw(W, H);
    EXPECT_TRUE(layer.leftStraight());
    const Picture settled = draw(W, H);
    EXPECT_FALSE(layer.leftStraight());
    EXPECT_EQ(differing(settled, moved, 2.5f / 255.0f), 0);
}

// Heights written while the game runs are drawn: the renderer makes the
// terrain's mesh again when its samples change, and only then.
TEST_F(PictureTest, TerrainHeightsWrittenAtRunTimeAreDrawn) {
    Terrain* ground = nullptr;
    load([&](Scene& s) {
        testscenes::addCamera(s, "Cam", {0, 30, 0}, {90, 0, 0})->background = kSky;
        testscenes::addSun(s);
        GameObject* g = s.createObject("Ground");
        g->setPosition({-20, 0, -20});
        ground = g->addComponent<Terrain>();
        ground->size = {40, 10, 40};
        ground->generator = "heights";
        ground->resolution = 3;
        ground->heights.assign(9, 0.0f);
    });
    const Picture flat = draw();
    EXPECT_EQ(draw().px, flat.px) << "drawn the same while nothing changed";
    ground->heights = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};  // a slope along x
    e.runFrame(0.02);
    const Picture sloped = draw();
    int differ = 0;
    for (int y = 0; y < sloped.h; ++y)
        for (int x = 0; x < sloped.w; ++x) differ += !near(sloped.at(x, y), flat.at(x, y), 0.02f);
    EXPECT_GT(differ, sloped.w * sloped.h / 4) << "the slope is lit differently";
}

}  // namespace
