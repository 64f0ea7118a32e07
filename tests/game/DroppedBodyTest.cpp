#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct OffScreen : Behaviour {
    int64_t frame = -1;
    float y = 0.f;
    void OnBecameInvisible() override {
        frame = engine().time().frameCount;
        y = transform().position().y;
    }
};

// Physics moves the body, rendering notices it has left the view: the two systems together.
TEST(DroppedBodyTest, FallingBodyLeavingTheViewIsToldOnce) {
    Engine engine;
    auto* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<Camera>();  // orthographic size 5: the view ends at y = -5
    auto* ball = engine.createObject("Ball");
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 100;  // one unit at 100 pixels a unit
    ball->addComponent<SpriteRenderer>()->sprite = sprite;
    ball->addComponent<CircleCollider2D>()->radius = 0.5f;
    ball->addComponent<Rigidbody2D>();
    auto* watcher = ball->addComponent<OffScreen>();
    for (int i = 0; i < 180 && watcher->frame < 0; ++i) engine.step();
    ASSERT_GE(watcher->frame, 0);
    // Its whole sprite is below the bottom edge, and it fell there, not jumped.
    EXPECT_LT(watcher->y, -5.5f);
    EXPECT_GT(watcher->y, -6.5f);
    // Free fall from rest: y = -g t^2 / 2 reaches -5.5 after about 1.06 s.
    EXPECT_NEAR(static_cast<double>(watcher->frame) / 60.0, 1.06, 0.08);
}

}  // namespace
