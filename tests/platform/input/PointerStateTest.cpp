/*
 * Checks how raw pointer events become the state that game code reads once per frame. Events are
 * queued on the input object and show up after the next engine step, through the static touch,
 * mouse button, axis and back key queries. Several events may arrive before one step, and the
 * tests fix how they are merged or spread over frames.
 */
#include "InputTestSupport.h"

#include "platform/physics/Physics2D.h"

using namespace platform;
using namespace inputtest;

namespace {

TEST_F(InputTest, TouchListKeepsPhasesAndDeltasPerFinger) {
    input->pointerDown(0, {100, 100});
    input->pointerDown(1, {500, 500});
    engine.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).deltaPosition, glm::vec2(0));

    // Two moves before one step merge into one: the delta runs from the last frame's (100, 100) to
    // (110, 105), giving (10, 5), and the stop at (104, 90) is not seen.
    input->pointerMove(0, {104, 90});
    input->pointerMove(0, {110, 105});
    engine.step();
    Touch a = Input::getTouch(0), b = Input::getTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(a.deltaPosition, glm::vec2(10, 5));
    EXPECT_EQ(b.phase, TouchPhase::Stationary);
    EXPECT_EQ(b.deltaPosition, glm::vec2(0));

    // The lifting finger still reports its final movement, 520 - 500 = 20, and stays listed as
    // Ended for one frame before it drops out.
    input->pointerUp(1, {520, 500});
    engine.step();
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(1).deltaPosition, glm::vec2(20, 0));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(0));
    engine.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 105));
}

// Press and release both arrive before the first step, yet the release is held back to the second.
// Without that a quick tap would be down and up in the same frame, and code that looks for a held
// button would miss it.
TEST_F(InputTest, TapBeforeOneFrameIsSeenDownThenUp) {
    SceneObject* o = engine.createObject("Coin");
    o->addComponent<BoxCollider2D>();
    watch(o, "coin");
    input->pointerDown(0, px(0, 0));
    input->pointerUp(0, px(0, 0));
    engine.step();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(calls, (std::vector<std::string>{"coin:Down"}));
    engine.step();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(calls, (std::vector<std::string>{"coin:Down", "coin:Up", "coin:UpAsButton"}));
    engine.step();
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, BackKeyIsDownForOneFrameOnly) {
    engine.step();
    EXPECT_FALSE(Input::backKeyDown());
    input->pressBack();
    EXPECT_FALSE(Input::backKeyDown());
    engine.step();
    EXPECT_TRUE(Input::backKeyDown());
    engine.step();
    EXPECT_FALSE(Input::backKeyDown());
}

TEST_F(InputTest, FireOneIsHeldByThePointerOrTheBackEnd) {
    EXPECT_EQ(Input::getAxis("Fire1"), 0.f);
    // Finger 3 is the sole pointer, so the button does not depend on finger id 0.
    input->pointerDown(3, {10, 10});
    engine.step();
    EXPECT_TRUE(Input::getButton("Fire1"));
    EXPECT_EQ(Input::getAxis("Fire1"), 1.f);
    EXPECT_FALSE(Input::getButton("Jump"));
    input->pointerUp(3, {10, 10});
    engine.step();
    EXPECT_FALSE(Input::getButton("Fire1"));
    // No pointer is down now, so the held state comes from this call alone.
    input->setFireHeld(true);
    engine.step();
    EXPECT_TRUE(Input::getButton("Fire1"));
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    Input::setMultiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    input->pointerDown(0, {100, 100});
    input->pointerDown(1, {800, 800});
    engine.step();
    EXPECT_EQ(Input::touchCount(), 1);
    // The ignored finger stays ignored, even after the first one lifts.
    input->pointerUp(0, {100, 100});
    input->pointerMove(1, {810, 800});
    engine.step();
    // Two steps are needed, since the lifted finger is still listed as Ended after the first.
    engine.step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::getMouseButton(0));
    input->pointerUp(1, {810, 800});
    // Both earlier fingers are up, so this new one counts as the first.
    input->pointerDown(2, {300, 300});
    engine.step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(300, 300));
    Input::setMultiTouchEnabled(true);
    input->pointerDown(4, {1, 1});
    engine.step();
    EXPECT_EQ(Input::touchCount(), 2);
}

}  // namespace
