#include "platform/backend/sdl/WheelPinch.h"
#include "platform/input/Input.h"
#include "platform/ui/UiScenes.h"
#include "presentation/PinchZoomCamera.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::sdl::WheelPinch;

namespace {

// The wheel drives the pinch-zoom camera through the same touch list real fingers fill, and
// presses nothing under the cursor.
TEST(WheelPinchTest, NotchesZoomThroughTwoFingersThatPressNothing) {
    Engine engine;
    Camera* camera = uiscenes::addMainCamera(engine, 5.f);
    auto* zoom = camera->gameObject().addComponent<PinchZoomCamera>();
    zoom->orthoZoomSpeed = 0.01f;
    Canvas* canvas = uiscenes::addCanvas(engine, "Canvas");
    Button* button = uiscenes::addButton(engine, canvas->transform(), "Play", {0.f, 0.f}, {800.f, 600.f});
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    Input& input = engine.get<Input>();
    WheelPinch wheel(input);
    const glm::vec2 centre(960.f, 540.f);
    double now = 0.0;
    auto notch = [&](float n) {
        wheel.wheel(n, centre, now);
        engine.step();
        now += 1.0 / 60.0;
    };

    // Three notches away from the player spread the fingers by 24 px each: in by 0.72.
    for (int i = 0; i < 3; ++i) notch(1.f);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_NEAR(camera->orthographicSize, 5.f - 0.72f, 1e-4f);
    EXPECT_FALSE(Input::getMouseButton(0)) << "made-up fingers are not the pointer";
    EXPECT_EQ(input.pressedObject(), nullptr);

    // Still fingers while the wheel rests, lifted after a quarter second.
    wheel.update(now + 0.1);
    engine.step();
    EXPECT_TRUE(wheel.fingersDown());
    wheel.update(now + WheelPinch::kLiftAfter);
    engine.step();
    engine.step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(clicks, 0) << "a wheel over a button never clicks it";

    // Towards the player zooms out again; a half notch (a touchpad) moves half as far.
    now += 1.0;
    notch(-1.f);
    notch(-0.5f);
    EXPECT_NEAR(camera->orthographicSize, 5.f - 0.72f + 0.36f, 1e-4f);

    // Closing the fingers past their limit lifts them; the next notch starts a fresh pinch.
    for (int i = 0; i < 20; ++i) notch(-1.f);
    EXPECT_LE(camera->orthographicSize, 10.f);
    EXPECT_GT(camera->orthographicSize, 5.f);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
