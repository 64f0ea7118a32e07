/*
 * Checks that transforms convert between local and world space, keep their placement when
 * reparented, and turn Euler angles into rotations and back. Each hierarchy test builds a small
 * tree in its own engine and compares positions within a tolerance, since the results pass through
 * float rotations.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The child's (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees to (0, 2, 0), then moved to (10,
// 2, 0). Setting world (10, 4, 0) runs this backwards: (0, 4, 0), (4, 0, 0), then (2, 0, 0).
TEST(TransformTest, WorldAndLocalThroughParents) {
    Engine engine;
    auto* p = engine.createObject("P");
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalEulerAngles({0, 0, 90});
    p->transform().setLocalScale({2, 2, 1});
    auto* c = engine.createObject("C", &p->transform());
    c->transform().setLocalPosition({1, 0, 0});
    expectNear(c->transform().position(), {10, 2, 0});
    c->transform().setPosition({10, 4, 0});
    expectNear(c->transform().localPosition(), {2, 0, 0});
    expectNear(c->transform().eulerAngles(), {0, 0, 90});
}

// Keeping the world place gives c a local x of (1 - 5) / 2 = -2. Passing false keeps d's local (1,
// 0, 0) instead, so its world x becomes 5 + 2 * 1 = 7.
TEST(TransformTest, ReparentKeepsWorldPlacementUnlessAsked) {
    Engine engine;
    auto* a = engine.createObject("A");
    a->transform().setPosition({5, 5, 0});
    a->transform().setLocalScale({2, 2, 2});
    auto* c = engine.createObject("C");
    c->transform().setPosition({1, 1, 0});
    c->transform().setParent(&a->transform());
    expectNear(c->transform().position(), {1, 1, 0});
    expectNear(c->transform().localPosition(), {-2, -2, 0});
    expectNear(c->transform().lossyScale(), {1, 1, 1});
    auto* d = engine.createObject("D");
    d->transform().setPosition({1, 0, 0});
    d->transform().setParent(&a->transform(), false);
    expectNear(d->transform().position(), {7, 5, 0});
    EXPECT_EQ(a->transform().childCount(), 2);
    c->transform().setParent(nullptr);
    EXPECT_EQ(a->transform().childCount(), 1);
    expectNear(c->transform().position(), {1, 1, 0});
}

struct EulerCase {
    glm::vec3 in;
    glm::vec3 out;
};

// Results are expected from 0 up to but not including 360, so -90 comes back as 270 and 540 as
// 180. The comparison does not wrap: 359.99 would not pass for 0.
TEST(TransformTest, EulerAnglesRoundTripNormalised) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},   {{0, 0, 45}, {0, 0, 45}},   {{0, 0, -90}, {0, 0, 270}},
        {{30, 0, 0}, {30, 0, 0}}, {{0, 60, 0}, {0, 60, 0}},   {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, 360}, {0, 0, 0}}, {{0, 0, 540}, {0, 0, 180}}, {{-30, 0, 0}, {330, 0, 0}},
    };
    for (auto& c : cases) {
        glm::vec3 got = eulerDegreesFromQuat(quatFromEulerDegrees(c.in));
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(got, c.out, 1e-2f);
    }
}

TEST(TransformTest, RotateAccumulatesAboutLocalAxes) {
    Engine engine;
    auto* o = engine.createObject("O");
    for (int i = 0; i < 4; ++i) o->transform().rotate({0, 0, 30});
    expectNear(o->transform().localEulerAngles(), {0, 0, 120}, 1e-3f);
}

TEST(TransformTest, SetParentRejectsCycles) {
    Engine engine;
    auto* a = engine.createObject("A");
    auto* b = engine.createObject("B", &a->transform());
    // A programmer error in debug builds; a release build refuses and keeps the tree.
#ifdef NDEBUG
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
#endif
    // Holds in both kinds of build, as b was made under a and the refused call must not detach it.
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

}  // namespace
