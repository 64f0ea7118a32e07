#include "platform/physics/Physics2D.h"
#include "platform/physics/Register.h"
#include "platform/registry/schema/Schema.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The world skips its scan of colliders while nothing in the scene changed; after steps like
// that, each kind of code change must still reach it, alone or several in one frame.
class ChangeTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents(Registry::global());
        engine.config().frameTime = 0.02;
    }
    SceneObject* wall(const char* name, glm::vec2 pos, Transform* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->transform().setPosition({pos, 0.f});
        o->addComponent<BoxCollider2D>()->size = {1.f, 1.f};
        return o;
    }
    SceneObject* at(glm::vec2 p) {
        Collider2D* c = engine.get<Physics2D>().overlapPoint(p);
        return c ? &c->gameObject() : nullptr;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) engine.step();
    }
    Engine engine;
};

TEST_F(ChangeTrackingTest, CodeChangesAfterQuietStepsReachTheWorld) {
    SceneObject* a = wall("A", {0, 0});
    SceneObject* b = wall("B", {10, 0});
    SceneObject* rider = wall("Rider", {10, 5}, &b->transform());
    SceneObject* c = wall("C", {20, 0});
    // A body falling the whole time, so every step writes poses back.
    SceneObject* ball = engine.createObject("Ball");
    ball->transform().setPosition({-50, 0, 0});
    ball->addComponent<CircleCollider2D>()->radius = 0.5f;
    ball->addComponent<Rigidbody2D>();
    settle();

    // A move alone, carrying a child along.
    b->transform().setPosition({10, 20, 0});
    settle();
    EXPECT_EQ(at({10, 20}), b);
    EXPECT_EQ(at({10, 25}), rider);
    EXPECT_EQ(at({10, 0}), nullptr);

    // A field alone.
    c->getComponent<BoxCollider2D>()->size = {4.f, 1.f};
    settle();
    EXPECT_EQ(at({21.5f, 0}), c);

    // A move, a field and a flag in one frame.
    a->transform().setPosition({0, -10, 0});
    c->getComponent<BoxCollider2D>()->offset = {0.f, 3.f};
    rider->getComponent<Collider2D>()->setEnabled(false);
    settle();
    EXPECT_EQ(at({0, -10}), a);
    EXPECT_EQ(at({20, 3}), c);
    EXPECT_EQ(at({20, 0}), nullptr);
    EXPECT_EQ(at({10, 25}), nullptr);

    // A body placed by code among the world's own writes.
    ball->transform().setPosition({30, 0, 0});
    engine.get<Physics2D>().syncTransforms();
    EXPECT_EQ(at({30, 0}), ball);
}

}  // namespace
