#include "../GameFixture.h"
#include "../SceneLayout.h"

#include "economy/RewardedVideoScript.h"
#include "levels/classroom/DragAndDrawLine.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace {

// The shipped classroom at a phone's 1280x720 with every panel open at once, so each control a
// child may meet is measured where it stands.
class ClassRoomSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Screen::setSize(1280, 720);
        ASSERT_TRUE(engine->loadSceneNow("4.ClassRoom"));
        frames(2);
        std::vector<platform::SceneObject*> all;
        engine->forEachObject([&](platform::SceneObject& o) { all.push_back(&o); });
        for (auto* o : all) o->setActive(true);
        // The first bubble grows for a second; the other stays at scale zero unless set here.
        seconds(1.2);
        for (const char* bubble : {"ThinkBubble1", "ThinkBubble2"})
            if (auto* b = engine->find(bubble)) b->transform().setLocalScale(glm::vec3(1.f));
        // The carousel opens from zero height to the scale its open tween leaves.
        if (auto* ring = engine->find("MiniGames"))
            if (auto* panel = ring->transform().find("Panel")) panel->setLocalScale(glm::vec3(1.f, 0.8f, 1.f));
        frames(1);
    }
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }
};

TEST_F(ClassRoomSceneTest, EveryControlFitsAFingerAndStaysClearOfTheWanderingVideoButton) {
    auto* offer = engine->findObjectOfType<RewardedVideoScript>();
    ASSERT_NE(offer, nullptr);
    const ScreenRect wander = wanderBand(*offer);

    int controls = 0;
    engine->forEachObject([&](platform::SceneObject& o) {
        ScreenRect r;
        if (o.getComponent<platform::Button>()) {
            auto* rt = o.getComponent<platform::RectTransform>();
            ASSERT_NE(rt, nullptr) << o.path();
            r = screenRectOf(*engine, *rt);
        } else if (o.getComponent<DragAndDrawLine>()) {
            auto* box = o.getComponent<platform::BoxCollider2D>();
            ASSERT_NE(box, nullptr) << o.path();
            glm::vec2 c = glm::vec2(o.transform().position()) + box->offset;
            glm::vec2 h = box->size * glm::vec2(o.transform().lossyScale()) * 0.5f;
            r = worldScreenRect(c - h, c + h);
        } else {
            return;
        }
        ++controls;
        expectFitsAFingerClearOfTheVideoButton(o, r, *offer, wander);
    });
    EXPECT_GT(controls, 40);
}

}  // namespace
