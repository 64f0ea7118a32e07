/*
 * Tests how cameras and artwork adapt to the screen, and how fingers move the main camera. The
 * first fixture starts the fitting components on several screen shapes and checks that they act at
 * start and not again. The second puts a pinch-zoom component on the main camera and plays finger
 * gestures through the engine's input, frame by frame, reading back the orthographic size and the
 * position. Screen size, multi-touch and the log are reached through static calls, so tests set or
 * clear them before relying on them.
 */
#include "PresentationFixture.h"

#include "platform/render/Screen.h"
#include "platform/services/paint/PaintCanvas.h"
#include "presentation/ScreenRatio.h"
#include "presentation/PinchZoomCamera.h"
#include "presentation/ScalePlaneWithWidthAndHeight.h"
#include "presentation/UPixelPerfectCamera.h"

#include <string>

using platform::Camera;
using platform::SceneObject;

namespace {

class ScreenFittingTest : public PresentationFixture {};

TEST_F(ScreenFittingTest, EachFitterActsOnceForTheScreenItStartsOn) {
    struct Case {
        int w, h;
        // The 16:9 ratio divided by the screen's ratio. For 1024x768 that is 1.7778 / 1.3333 =
        // 1.3333.
        float planeX;     // 16:9 artwork's width scale
        // Half the screen height in units: 768 / 100 / 2 = 3.84. The width plays no part.
        float pixelSize;  // orthographic size at 100 pixels a unit
    } cases[] = {
        {1920, 1080, 1.f, 5.4f},          // 16:9: the artwork's own shape
        {1024, 768, 1.3333333f, 3.84f},   // 4:3: narrower, so the plane widens
        {2520, 1080, 0.7619048f, 5.4f},   // 21:9: wider, so the plane narrows
        {1080, 2340, 3.8518519f, 11.7f},  // a tall phone held upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        platform::Screen::setSize(c.w, c.h);
        // The case before this one left the aspect forced to 2; the reset makes the camera follow
        // the new screen again.
        camera->resetAspect();

        SceneObject* fit = engine->createObject("Fit");
        // Everything below is attached while the parent is inactive, so the fitters start
        // together, on this screen size and with their fields already written.
        fit->setActive(false);
        fit->addComponent<AspectRatio>();
        auto* plane = engine->createObject("Plane", &fit->transform());
        // Three different values show what happens to each axis: x is replaced, not multiplied, y
        // is kept at 3, and z becomes 1.
        plane->transform().setLocalScale({2.f, 3.f, 4.f});
        auto* scale = plane->addComponent<ScalePlaneWithWidthAndHeight>();
        scale->referenceWidth = 16.f;
        scale->referenceHeight = 9.f;
        SceneObject* other = engine->createObject("Game Camera", &fit->transform());
        auto* gameCam = other->addComponent<Camera>();
        gameCam->depth = 5.f;
        auto* mini = fit->addComponent<AspectRatioMiniGame>();
        mini->cam = gameCam;
        other->addComponent<UPixelPerfectCamera>();
        fit->setActive(true);
        frames(1);

        EXPECT_FLOAT_EQ(camera->aspect(), 1.5f) << "the main camera shows 3:2 whatever the screen";
        EXPECT_FLOAT_EQ(gameCam->aspect(), 1.5f);
        EXPECT_FLOAT_EQ(camera->halfExtentsAt(0.f).x, 1.5f * camera->orthographicSize);
        EXPECT_NEAR(plane->transform().localScale().x, c.planeX, 1e-5f);
        EXPECT_FLOAT_EQ(plane->transform().localScale().y, 3.f);
        EXPECT_FLOAT_EQ(plane->transform().localScale().z, 1.f);
        EXPECT_NEAR(gameCam->orthographicSize, c.pixelSize, 1e-5f);

        // Only at start: a later change of screen or scale is left alone.
        plane->transform().setLocalScale({9.f, 9.f, 9.f});
        // A square screen would give a pixel size of 4, which matches none of the cases, so a
        // second fitting could not go unnoticed.
        platform::Screen::setSize(800, 800);
        camera->setAspect(2.f);
        frames(2);
        EXPECT_FLOAT_EQ(plane->transform().localScale().x, 9.f);
        EXPECT_FLOAT_EQ(camera->aspect(), 2.f);
        EXPECT_NEAR(gameCam->orthographicSize, c.pixelSize, 1e-5f);
        engine->destroy(fit);
        frames(1);
    }
}

TEST_F(ScreenFittingTest, MissingOrBadContentIsSkippedWithAWarning) {
    SceneObject* o = engine->createObject("Odd");
    o->setActive(false);
    o->transform().setLocalScale({2.f, 2.f, 2.f});
    auto* scale = o->addComponent<ScalePlaneWithWidthAndHeight>();
    // Three components with one thing missing apiece: a usable reference height here, an assigned
    // camera for the mini-game fitter, and a Camera on the object for the pixel fitter. The test
    // expects three warnings in return.
    scale->referenceHeight = 0.f;
    o->addComponent<AspectRatioMiniGame>();
    o->addComponent<UPixelPerfectCamera>();
    o->setActive(true);
    frames(1);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(2.f)) << "no infinite width from a zero height";
    EXPECT_EQ(warnings(), 3);

    engine->destroy(camera);
    frames(1);
    // Drops the earlier three warnings, so the count below covers the missing main camera alone.
    // The fixture's camera pointer is not to be used after the destroy above.
    platform::Log::clear();
    engine->createObject("Fit")->addComponent<AspectRatio>();
    frames(1);
    EXPECT_EQ(warnings(), 1) << "no main camera to fit";
}

// The pinch-zoom camera on the main camera, driven by fingers through the engine's input.
class PinchZoomCameraTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        camera->orthographicSize = 5.f;
        // The camera object is switched off while the pan limits are written, so the component
        // first becomes active with them in place.
        camera->gameObject().setActive(false);
        zoom = camera->gameObject().addComponent<PinchZoomCamera>();
        zoom->panLimitMin = {-3.f, -2.f};
        zoom->panLimitMax = {3.f, 2.f};
        camera->gameObject().setActive(true);
        frames(1);
    }
    // Two fingers level with the screen centre, from one distance apart to another.
    void pinch(float from, float to, int steps = 10) {
        glm::vec2 c(960.f, 540.f);
        // Each finger sits half the distance from the centre, so the midpoint never moves and a
        // pinch carries no pan. At 200 px apart they are at x = 860 and 1060.
        auto at = [&](float d, float side) { return c + glm::vec2(side * d / 2.f, 0.f); };
        input->pointerDown(1, at(from, -1.f));
        input->pointerDown(2, at(from, 1.f));
        // A frame at the starting distance gives the first move something to be measured against.
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Equal shares of the change: 200 to 300 in ten steps widens the gap by 10 px a frame.
            float d = from + (to - from) * float(i) / float(steps);
            input->pointerMove(1, at(d, -1.f));
            input->pointerMove(2, at(d, 1.f));
            frames(1);
        }
        input->pointerUp(1, at(to, -1.f));
        input->pointerUp(2, at(to, 1.f));
        frames(2);
    }
    // One finger from the centre by (dx, dy) pixels over `steps` frames.
    void drag(float dx, float dy, int steps = 10) {
        glm::vec2 c(960.f, 540.f);
        input->pointerDown(1, c);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Positions are measured from the centre, not from the previous step, so the last one
            // lands exactly on (dx, dy), where the finger is then lifted.
            input->pointerMove(1, c + glm::vec2(dx, dy) * (float(i) / float(steps)));
            frames(1);
        }
        input->pointerUp(1, c + glm::vec2(dx, dy));
        frames(2);
    }
    glm::vec3 camPos() const { return camera->transform().position(); }

    PinchZoomCamera* zoom = nullptr;
};

TEST_F(PinchZoomCameraTest, TwoFingersZoomWithinTheLimits) {
    EXPECT_EQ(zoom->cam.get(), camera) << "the main camera is taken on creation";
    // The names run against the sizes: minOrthoZoom holds the largest orthographic size, the
    // widest view, and maxOrthoZoom the smallest.
    EXPECT_FLOAT_EQ(zoom->minOrthoZoom, 10.f);
    EXPECT_FLOAT_EQ(zoom->maxOrthoZoom, 1.75f);
    struct Case {
        float start, speed, from, to, expect;
        const char* what;
    } cases[] = {
        {9.5f, 1.f, 600.f, 100.f, 10.f, "pinching far out stops at the widest view"},
        {2.f, 1.f, 100.f, 600.f, 1.75f, "spreading far in stops at the closest view"},
        {5.f, 0.01f, 200.f, 300.f, 4.f, "a 100 px spread at 0.01 a pixel zooms in by 1"},
        {5.f, 0.01f, 400.f, 250.f, 6.5f, "a 150 px pinch zooms out by 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->orthographicSize = c.start;
        zoom->orthoZoomSpeed = c.speed;
        pinch(c.from, c.to);
        EXPECT_NEAR(camera->orthographicSize, c.expect, 1e-3f);
        EXPECT_EQ(camPos(), glm::vec3(0.f, 0.f, -10.f)) << "a pinch does not pan";
    }
}

TEST_F(PinchZoomCameraTest, AZoomNeedsExactlyTwoFingersAnOrthographicCameraAndZoomOn) {
    zoom->orthoZoomSpeed = 0.01f;
    camera->orthographic = false;
    // If this pinch were obeyed, 300 px at 0.01 would bring the size from 5 to 2, which is inside
    // the limits, so each refusal below is a visible one.
    pinch(100.f, 400.f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f) << "perspective camera";

    camera->orthographic = true;
    zoom->zoomEnabled = false;
    pinch(100.f, 400.f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f) << "zoom off";

    zoom->zoomEnabled = true;
    // This finger stays down through the whole pinch and is still resting when the other two lift,
    // so the position check also covers the change from three fingers to one.
    input->pointerDown(3, {100.f, 100.f});
    pinch(100.f, 400.f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f) << "three fingers";
    EXPECT_EQ(camPos(), glm::vec3(0.f, 0.f, -10.f));
}

TEST_F(PinchZoomCameraTest, OneFingerPansByItsPixelsTimesTheFrameTimeWithinTheLimits) {
    // 120 px at 1/60 s a frame: 2 units, against the finger.
    drag(120.f, 0.f);
    EXPECT_NEAR(camPos().x, -2.f, 1e-4f);
    EXPECT_NEAR(camPos().y, 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(camPos().z, -10.f);

    // Unlimited, x would go from -2 to -2 + 600 / 60 = 8, and y from 0 to 10; the limits hold them
    // at 3 and 2.
    drag(-600.f, -600.f);
    EXPECT_NEAR(camPos().x, 3.f, 1e-4f) << "held at the right limit";
    EXPECT_NEAR(camPos().y, 2.f, 1e-4f) << "held at the top limit";
    drag(900.f, 900.f);
    EXPECT_NEAR(camPos().x, -3.f, 1e-4f);
    EXPECT_NEAR(camPos().y, -2.f, 1e-4f);

    // A resting finger, and a drag with panning off, leave the camera where it is.
    input->pointerDown(1, {500.f, 500.f});
    frames(30);
    input->pointerUp(1, {500.f, 500.f});
    frames(1);
    zoom->panEnabled = false;
    drag(300.f, 0.f);
    EXPECT_NEAR(camPos().x, -3.f, 1e-4f);
    EXPECT_NEAR(camPos().y, -2.f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f) << "one finger never zooms";
}

TEST_F(PinchZoomCameraTest, MultiTouchIsOnWhileEnabledAndAsItWasAfter) {
    // The main menu turns multi-touch off for the app, which would ignore a pinch's second finger.
    zoom->setEnabled(false);
    // Written while the component is off, so false is the value it finds on being enabled and must
    // hand back when it is disabled.
    platform::Input::setMultiTouchEnabled(false);
    zoom->orthoZoomSpeed = 0.01f;
    zoom->setEnabled(true);
    pinch(200.f, 300.f);
    EXPECT_NEAR(camera->orthographicSize, 4.f, 1e-3f);
    zoom->setEnabled(false);
    EXPECT_FALSE(platform::Input::multiTouchEnabled());
    // Obeyed, this pinch would bring the size back to 5; staying at 4 shows that the disabled
    // component ignores it.
    pinch(300.f, 200.f);
    EXPECT_NEAR(camera->orthographicSize, 4.f, 1e-3f);
}

TEST_F(PinchZoomCameraTest, TheCanvasIsHeldInPanModeAndAMissingOneIsWarnedOnce) {
    zoom->orthoZoomSpeed = 0.01f;
    // Thirty frames without the canvas give a repeated warning every chance to show up in the
    // count.
    frames(30);
    pinch(200.f, 300.f);
    EXPECT_NEAR(camera->orthographicSize, 4.f, 1e-3f) << "the camera works without the canvas";
    EXPECT_EQ(
        count("PinchZoomCamera: no object 'DrawingPlaneCanvas' in the scene; the camera pans and zooms without it"), 1);

    SceneObject* o = engine->createObject("DrawingPlaneCanvas");
    auto* canvas = o->addComponent<platform::PaintCanvas>();
    // The canvas appeared after the warning was given, yet one frame is enough for it to be found:
    // the search does not end with the first failure.
    frames(1);
    EXPECT_TRUE(canvas->panZoomMode());
    canvas->setPanZoomMode(false);
    frames(1);
    EXPECT_TRUE(canvas->panZoomMode()) << "switched back every frame";

    zoom->setEnabled(false);
    frames(1);
    EXPECT_FALSE(canvas->panZoomMode()) << "the child paints again once the camera lets go";
    EXPECT_EQ(warnings(), 1);
}

}  // namespace
