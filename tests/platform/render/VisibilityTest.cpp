/*
 * Checks when components hear that their object has entered or left the view. A step of the engine
 * compares the ball with what the enabled cameras see, and a change in the result calls every
 * watcher on the ball. The tests move the ball or a camera, step, and read the shared list of
 * calls.
 */
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes into a list owned by the test, so entries of several watchers keep the order in which
// they were called. The pointer is used unchecked and must be set before the first step.
struct Watcher : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string label;
    void OnBecameVisible() override { log->push_back(label + ":visible"); }
    void OnBecameInvisible() override { log->push_back(label + ":invisible"); }
};

class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* camObj = engine.createObject("Main Camera");
        camObj->transform().setPosition({0, 0, -10});
        cam = camObj->addComponent<Camera>();
        ball = engine.createObject("Ball");
        renderer = ball->addComponent<SpriteRenderer>();
        auto sprite = std::make_shared<Sprite>();
        sprite->width = sprite->height = 100;
        renderer->sprite = sprite;
        // Two watchers on one object show that each component is told, in the order they were
        // added.
        for (const char* label : {"a", "b"}) {
            auto* w = ball->addComponent<Watcher>();
            w->log = &calls;
            w->label = label;
        }
    }
    Engine engine;
    Camera* cam = nullptr;
    SceneObject* ball = nullptr;
    SpriteRenderer* renderer = nullptr;
    std::vector<std::string> calls;
};

TEST_F(VisibilityTest, LeavingAndEnteringTheViewTellsEveryComponentOnce) {
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:visible", "b:visible"}));
    calls.clear();
    // Still partly inside: the half-width of the view is 5 * 16/9, the ball's half size 0.5.
    ball->transform().setPosition({9.3f, 0, 0});
    // The ball's left edge is at 9.3 - 0.5 = 8.8, just short of the view's edge at about 8.89, so
    // it counts as visible and nothing changes.
    engine.step();
    EXPECT_TRUE(calls.empty());
    // The view ends at y = -5 and the ball's top edge is now at -5.5.
    ball->transform().setPosition({0, -6, 0});
    engine.step();
    // A second step without movement must add nothing, because only a change is reported.
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:invisible", "b:invisible"}));
    EXPECT_FALSE(renderer->isVisible());
    calls.clear();
    ball->transform().setPosition({0, 0, 0});
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:visible", "b:visible"}));
}

TEST_F(VisibilityTest, SeenByAnyCameraCountsAsVisible) {
    engine.step();
    calls.clear();
    auto* other = engine.createObject("Side")->addComponent<Camera>();
    other->transform().setPosition({100, 0, -10});
    ball->transform().setPosition({100, 0, 0});
    // The ball has left the main camera's view and entered the other's within one step. It was
    // seen before and is seen after, so no pair of invisible and visible calls may appear.
    engine.step();
    EXPECT_TRUE(calls.empty());
    // A disabled camera no longer counts, and the main camera is 100 units away.
    other->setEnabled(false);
    engine.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:invisible", "b:invisible"}));
}

TEST_F(VisibilityTest, StartingOffScreenReportsNothingAndBehindTheCameraIsUnseen) {
    // The camera stands at z = -10 and looks towards positive z, so this is behind it. The ball
    // starts out unseen, hence there is no change to report.
    ball->transform().setPosition({0, 0, -20});
    engine.step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(renderer->isVisible());
    // Beyond the far plane too.
    ball->transform().setPosition({0, 0, 2000});
    engine.step();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
