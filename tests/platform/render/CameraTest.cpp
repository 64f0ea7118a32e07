/*
 * Converts points between screen and world through cameras of both projections and compares them
 * with values worked out by hand. It also checks what a camera sees, which one counts as the main
 * camera and how the list of cameras is ordered. Screen points are in pixels from the lower left
 * corner, with z as the distance in front of the camera. Each test creates its cameras as
 * components of objects in the fixture's engine, while the screen size is set through static
 * calls.
 */
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace platform;

namespace {

// Compares per axis, because the projections do float arithmetic that rarely gives exact results.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    // Sets the tag before the Camera is added, so the component starts out on an object that
    // already has its final tag and place.
    Camera* addCamera(const std::string& name, glm::vec3 pos, const std::string& tag = "Untagged") {
        SceneObject* o = engine.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(pos);
        return o->addComponent<Camera>();
    }
    Engine engine;
};

TEST_F(CameraTest, OrthographicScreenToWorldFollowsSizeAspectAndDepth) {
    Camera* cam = addCamera("Cam", {1.f, 2.f, -10.f});
    struct Case {
        int w, h;
        float forcedAspect;  // 0: the screen's
        glm::vec3 screen;
        glm::vec3 world;
    };
    // Half the view's width. The default half height is 5, so at 1920 x 1080 it is 5 * 1.778 =
    // 8.889.
    const float wide = 5.f * 1920.f / 1080.f;
    // The camera stands at (1, 2, -10). The screen's centre at depth 10 gives z = -10 + 10 = 0,
    // and the bottom and top edges give y = 2 - 5 = -3 and 2 + 5 = 7. With aspect 1.5 the left
    // edge is 1 - 5 * 1.5 = -6.5, whatever the pixel width.
    const Case cases[] = {
        {1920, 1080, 0.f, {960, 540, 10}, {1, 2, 0}},
        {1920, 1080, 0.f, {0, 0, 10}, {1 - wide, -3, 0}},
        {1920, 1080, 0.f, {1920, 1080, 90}, {1 + wide, 7, 80}},
        // Forced aspect stretches the same view over the whole screen.
        {1920, 1080, 1.5f, {0, 1080, 0}, {1 - 7.5f, 7, -10}},
        // Portrait: 1080 x 2340 gives a narrow view.
        {1080, 2340, 0.f, {1080, 0, 5}, {1 + 5.f * 1080.f / 2340.f, -3, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " aspect " << c.forcedAspect);
        Screen::setSize(c.w, c.h);
        if (c.forcedAspect > 0.f)
            cam->setAspect(c.forcedAspect);
        else
            cam->resetAspect();
        // Both directions use the same pair of points, so an error shared by the two conversions
        // cannot cancel out as it could in a round trip.
        expectNear(cam->screenToWorldPoint(c.screen), c.world);
        expectNear(cam->worldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(CameraTest, PerspectiveWidensWithDepthAndRoundTrips) {
    Camera* cam = addCamera("Cam", {0.f, 0.f, -10.f});
    cam->orthographic = false;
    cam->fieldOfView = 60.f;
    // The field of view is vertical: half of 60 degrees is 30, and 10 * tan(30°) is about 5.774 at
    // depth 10.
    const float halfAt10 = 10.f * std::tan(glm::radians(30.f));
    expectNear(cam->screenToWorldPoint({960, 1080, 10}), {0.f, halfAt10, 0.f});
    // At depth 20 the half height doubles to about 11.547. Times the aspect of 1.778 that is about
    // 20.53 to the right, at z = -10 + 20 = 10.
    expectNear(cam->screenToWorldPoint({1920, 540, 20}), {2.f * halfAt10 * 1920.f / 1080.f, 0.f, 10.f});
    for (float depth : {0.5f, 10.f, 90.f, 500.f}) {
        for (glm::vec3 s : {glm::vec3(10, 20, depth), glm::vec3(1900, 1000, depth), glm::vec3(960, 540, depth)}) {
            SCOPED_TRACE(depth);
            // The tolerance is in pixels here and wider than the default, since the errors of two
            // conversions add up.
            expectNear(cam->worldToScreenPoint(cam->screenToWorldPoint(s)), s, 1e-2f);
        }
    }
    // The ray through a pixel passes through that pixel's world point at every depth.
    Ray ray = cam->screenPointToRay({300, 200});
    glm::vec3 far = cam->screenToWorldPoint({300, 200, 50});
    // The length is measured from the ray's own origin, so the check holds wherever on the line
    // the ray starts.
    glm::vec3 onRay = ray.point(glm::length(far - ray.origin));
    expectNear(onRay, far, 1e-2f);
}

TEST_F(CameraTest, TurnedCameraUsesItsOwnAxes) {
    // Turned 90 degrees about y: looking along +x, its right is -z.
    Camera* cam = addCamera("Cam", {0.f, 0.f, 0.f});
    cam->transform().setEulerAngles({0.f, 90.f, 0.f});
    expectNear(cam->screenToWorldPoint({960, 540, 10}), {10.f, 0.f, 0.f});
    glm::vec3 right = cam->screenToWorldPoint({1920, 540, 10});
    EXPECT_NEAR(right.x, 10.f, 1e-3f);
    // Half the view's width again, now along z because the camera is turned.
    EXPECT_NEAR(std::abs(right.z), 5.f * 1920.f / 1080.f, 1e-3f);
    EXPECT_TRUE(cam->sees(Bounds({10.f, 0.f, 0.f}, glm::vec3(1.f))));
    // This box would be straight ahead of an unturned camera. Here it is 10 to the side, past the
    // half width of 8.889.
    EXPECT_FALSE(cam->sees(Bounds({0.f, 0.f, 10.f}, glm::vec3(1.f))));
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = addCamera("Other", {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = addCamera("First", {}, "MainCamera");
    Camera* second = addCamera("Second", {}, "MainCamera");
    // Both tagged cameras qualify, and the one created first wins.
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // The second way to drop out: the camera stays enabled, but its object is inactive.
    second->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    engine.destroy(&first->gameObject());
    engine.step();
    // Second is still inactive and Other has no matching tag, so no camera is left to take over.
    EXPECT_EQ(Camera::main(), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, AllCamerasAreInDepthOrder) {
    Camera* a = addCamera("A", {});
    Camera* b = addCamera("B", {});
    Camera* c = addCamera("C", {});
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    // Lowest depth first. A and C tie at 2 and keep the order in which they were created.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

}  // namespace
