/*
 * Checks how a canvas turns its own units into screen pixels and world positions, and where its
 * images end up in the draw list. Scenes are built with the helpers from UiScenes.h, changes are
 * taken up by an engine step or a direct refresh(), and results are read through UiSystem or the
 * transforms. The screen size is static and outlives each test's engine, so a test that alters it
 * affects the next one unless the size is put back. The expected numbers rest on a 1920 × 1080
 * reference size.
 */
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform;
using namespace uiscenes;

namespace {

// Compares each axis on its own. Failures are reported at these lines, so looped callers add a
// SCOPED_TRACE to tell which case it was.
void expectNear(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class CanvasTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(CanvasTest, ScaleFactorBlendsWidthAndHeightByMatch) {
    Canvas* canvas = addCanvas(engine, "Canvas");
    struct Case {
        int w, h;
        float match;
        float expected;
    };
    // Match 0 takes the width ratio and 1 the height ratio. Between them the blend is geometric:
    // for 1080 × 2340 the ratios 0.5625 and 2.1667 give about 1.104 at 0.5, where a plain average
    // would give 1.365. At 3840 × 2160 both are 2, so match makes no difference.
    const Case cases[] = {
        {1920, 1080, 0.f, 1.f},
        {3840, 2160, 0.3f, 2.f},
        {1080, 2340, 0.f, 1080.f / 1920.f},
        {1080, 2340, 1.f, 2340.f / 1080.f},
        {1080, 2340, 0.5f, std::sqrt((1080.f / 1920.f) * (2340.f / 1080.f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Screen::setSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    }
    // In this mode the screen size and match, still set from the last case, must have no
    // influence.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

TEST_F(CanvasTest, OverlayCanvasPutsCanvasUnitsOnScaledScreenPixels) {
    Screen::setSize(3840, 2160);
    Canvas* canvas = addCanvas(engine, "Canvas");
    RectTransform* rt = addRect(engine, canvas->transform(), "Box", {100.f, 50.f}, {200.f, 100.f});
    auto& ui = engine.get<UiSystem>();
    // The scale is 2 here, so an offset of (100, 50) from the centre becomes (200, 100) pixels.
    // The box of 200 × 100 units covers 400 × 200 pixels, which puts corner 0 at the screen centre
    // and corner 2 opposite it.
    expectNear(ui.screenCenterOf(*rt), {1920.f + 200.f, 1080.f + 100.f});
    auto corners = ui.screenCorners(*rt);
    expectNear(corners[0], {1920.f, 1080.f});
    expectNear(corners[2], {2320.f, 1280.f});
    // The canvas keeps the reference size in canvas units whatever the screen.
    EXPECT_EQ(canvas->getComponent<RectTransform>()->size(), glm::vec2(1920.f, 1080.f));
    // A stretched child takes the parent's size plus its size delta.
    RectTransform* panel = addRect(engine, canvas->transform(), "Panel", {0.f, 0.f}, {-20.f, -40.f});
    panel->anchorMin = {0.f, 0.f};
    panel->anchorMax = {1.f, 1.f};
    EXPECT_EQ(panel->size(), glm::vec2(1900.f, 1040.f));
    // A new screen size is taken up at the next frame.
    Screen::setSize(1920, 1080);
    engine.step();
    expectNear(ui.screenCenterOf(*rt), {960.f + 100.f, 540.f + 50.f});
}

// The expected numbers assume a 1920 × 1080 screen and a camera that sees 5 world units above its
// centre. Half the canvas width, 960 units, then lies 5 · 1920 / 1080, about 8.89, to the right.
TEST_F(CanvasTest, CameraCanvasMapsCanvasUnitsToTheWorldAtItsPlane) {
    Camera* cam = addMainCamera(engine);
    Canvas* canvas = addCanvas(engine, "Canvas", 0, RenderMode::ScreenSpaceCamera, cam);
    canvas->planeDistance = 10.f;
    // Applies the new plane distance at once, since no frame has been stepped yet.
    canvas->refresh();
    RectTransform* rt = addRect(engine, canvas->transform(), "Edge", {960.f, 0.f}, {10.f, 10.f});
    glm::vec3 world = rt->transform().position();
    EXPECT_NEAR(world.x, 5.f * 1920.f / 1080.f, 1e-3f);
    EXPECT_NEAR(world.z, 0.f, 1e-4f);
    expectNear(engine.get<UiSystem>().screenCenterOf(*rt), {1920.f, 540.f}, 1e-2f);
    // The canvas follows its camera.
    cam->transform().setPosition({3.f, 0.f, -10.f});
    engine.step();
    EXPECT_NEAR(rt->transform().position().x, 3.f + 5.f * 1920.f / 1080.f, 1e-3f);
    // And back from the screen onto its plane.
    glm::vec3 p = canvas->screenToWorld({960.f, 540.f});
    EXPECT_NEAR(p.x, 3.f, 1e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
}

// Frames skip placing a canvas while nothing it depends on changed; every change that moves it
// must still be taken up by the next frame: placing it by hand afterwards changes nothing.
TEST_F(CanvasTest, EveryChangeAPlacementDependsOnIsTakenUpByTheNextFrame) {
    Camera* cam = addMainCamera(engine);
    SceneObject* otherCamObj = engine.createObject("Other Camera");
    otherCamObj->transform().setPosition({7.f, 1.f, -20.f});
    Camera* other = otherCamObj->addComponent<Camera>();
    // A parent for the canvas, so that one case can change its placement from outside the canvas.
    SceneObject* holder = engine.createObject("Holder");
    Canvas* canvas = addCanvas(engine, "Canvas", 0, RenderMode::ScreenSpaceCamera, cam);
    canvas->transform().setParent(&holder->transform());
    auto* rt = canvas->getComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up, so their order matters. The field of view only counts once the camera
    // is perspective, and match only has an effect because the first case gave the screen another
    // shape and constant size has not been chosen yet. Overlay comes last because it makes the
    // camera settings irrelevant.
    const Case cases[] = {
        {"screen size", [] { Screen::setSize(1280, 1024); }},
        {"camera moved",
         [&] {
             cam->transform().setPosition({2.f, -1.f, -12.f});
         }},
        {"camera zoomed", [&] { cam->orthographicSize = 8.f; }},
        {"camera made perspective", [&] { cam->orthographic = false; }},
        {"field of view", [&] { cam->fieldOfView = 40.f; }},
        {"another camera", [&] { canvas->worldCamera = other; }},
        {"plane distance", [&] { canvas->planeDistance = 30.f; }},
        {"match", [&] { canvas->matchWidthOrHeight = 1.f; }},
        {"constant size", [&] { canvas->scaleMode = CanvasScaleMode::ConstantPixelSize; }},
        {"rect written over",
         [&] {
             rt->sizeDelta = {10.f, 10.f};
         }},
        {"canvas moved",
         [&] {
             canvas->transform().setLocalPosition({1.f, 2.f, 3.f});
         }},
        {"holder scaled",
         [&] {
             holder->transform().setLocalScale({2.f, 2.f, 2.f});
         }},
        {"overlay", [&] { canvas->renderMode = RenderMode::ScreenSpaceOverlay; }},
    };
    // Lets the placement settle first, so that each change meets a canvas whose frames are being
    // skipped.
    for (int i = 0; i < 3; ++i) engine.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        engine.step();
        // Records what the frame alone produced. If it had overlooked the change, the refresh
        // below would move the canvas and the comparison would fail.
        glm::vec3 pos = canvas->transform().position(), scale = canvas->transform().lossyScale();
        glm::vec2 size = rt->sizeDelta;
        canvas->refresh();
        glm::vec3 placed = canvas->transform().position();
        expectNear(placed, pos);
        EXPECT_NEAR(placed.z, pos.z, 1e-3f);
        EXPECT_NEAR(canvas->transform().lossyScale().x, scale.x, 1e-5f);
        expectNear(rt->sizeDelta, size);
        engine.step();
    }
    // Puts the shared screen size back for the tests that follow.
    Screen::setSize(1920, 1080);
}

// Low is created after Overlay but has the smaller order, so C comes first; A and B then keep
// their order as siblings. D belongs to the camera canvas and must appear in that camera's pass
// and not among the overlay commands.
TEST_F(CanvasTest, DrawListPutsOverlayUiInSiblingOrderAndCameraUiInItsPass) {
    Camera* cam = addMainCamera(engine);
    Canvas* overlay = addCanvas(engine, "Overlay", 5);
    Canvas* low = addCanvas(engine, "Low", -5);
    addImage(engine, overlay->transform(), "A", {0, 0}, {10, 10});
    addImage(engine, overlay->transform(), "B", {0, 0}, {10, 10});
    addImage(engine, low->transform(), "C", {0, 0}, {10, 10});
    Canvas* camCanvas = addCanvas(engine, "CamCanvas", 0, RenderMode::ScreenSpaceCamera, cam);
    addImage(engine, camCanvas->transform(), "D", {0, 0}, {10, 10});
    DrawList list = engine.get<RenderSystem>().buildDrawList();
    std::vector<std::string> names;
    for (auto& cmd : list.overlay) names.push_back(cmd.source->name());
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
    // ASSERT stops the test here, since the lines below index the first pass and its first
    // command.
    ASSERT_EQ(list.passes.size(), 1u);
    ASSERT_EQ(list.passes[0].commands.size(), 1u);
    EXPECT_EQ(list.passes[0].commands[0].source->name(), "D");
}

}  // namespace
