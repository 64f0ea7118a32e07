/*
 * Loads the shipped kitchen scene at 1280x720 and checks how it is put together. One test looks at
 * the opening state: the customers, the hidden panels and popups, and the objects the kitchen code
 * needs by name or tag. The other reveals everything and measures what a finger can touch. SetUp
 * loads the scene for both, so a failed load ends the test before its body runs.
 */
#include "../GameFixture.h"
#include "../SceneLayout.h"

#include "economy/RewardedVideoScript.h"
#include "levels/kitchen/Kitchen.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace {

// The shipped kitchen at a phone's 1280x720.
class KitchenSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The customer number is static and outlives a scene, so it is reset before the load and
        // again in TearDown.
        Kitchen::characterNumber = 0;
        platform::Screen::setSize(1280, 720);
        ASSERT_TRUE(engine->loadSceneNow("6.Kitchen"));
        frames(2);
    }
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        Kitchen::characterNumber = 0;
        GameFixture::TearDown();
    }
};

TEST_F(KitchenSceneTest, StartsWithCustomersOffScreenBubblesClosedAndEveryPanelAndPopupHidden) {
    auto* k = engine->findObjectOfType<Kitchen>();
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->_char.size(), 2u);
    // The figure's own image sits on the bubble's parent, so the comparison goes one level up.
    EXPECT_NE(k->_char[0].thinkBubble->transform().parent()->gameObject().getComponent<platform::Image>()->sprite,
              k->_char[1].thinkBubble->transform().parent()->gameObject().getComponent<platform::Image>()->sprite)
        << "the two customers look alike";
    // A closed bubble is flattened in x and y while z stays 1.
    EXPECT_EQ(k->_char[1].thinkBubble->transform().localScale(), glm::vec3(0.f, 0.f, 1.f));
    for (auto* panel : {k->pizzaPanel.get(), k->ovenPanel.get(), k->JuicePanel.get(), k->next.get()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeSelf()) << panel->path();
    }
    engine->forEachObject([&](platform::SceneObject& o) {
        // This picks the outermost object of a popup or carousel: it belongs to one but its parent
        // doesn't. Objects deeper inside may be active, since a hidden ancestor hides them too.
        if (inPopupOrCarousel(o) && o.transform().parent() &&
            !inPopupOrCarousel(o.transform().parent()->gameObject())) {
            EXPECT_FALSE(o.activeSelf()) << o.path();
        }
    });
    k->JuicePanel->setActive(true);
    auto* jug = engine->find("WaterJug");
    ASSERT_NE(jug, nullptr);
    EXPECT_EQ(jug->tag(), "Jug");
    auto* juicer = engine->find("JuicerTrigger");
    ASSERT_NE(juicer, nullptr);
    EXPECT_TRUE(juicer->getComponent<platform::BoxCollider>()->isTrigger);
    EXPECT_NE(engine->find("endtask_tobrin"), nullptr);
}

TEST_F(KitchenSceneTest, EveryControlFitsAFingerAndStaysClearOfTheWanderingVideoButton) {
    showEverything(*engine);
    frames(1);
    auto* offer = engine->findObjectOfType<RewardedVideoScript>();
    ASSERT_NE(offer, nullptr);
    const ScreenRect wander = wanderBand(*offer);
    int controls = 0;
    engine->forEachObject([&](platform::SceneObject& o) {
        ScreenRect r;
        // Buttons are measured by their RectTransform and solid colliders by their box. Trigger
        // colliders are skipped, being places to drop things rather than things to press. The
        // ASSERT leaves just this callback, not the whole test.
        if (o.getComponent<platform::Button>()) {
            auto* rt = o.getComponent<platform::RectTransform>();
            ASSERT_NE(rt, nullptr) << o.path();
            r = screenRectOf(*engine, *rt);
        } else if (auto* box = o.getComponent<platform::BoxCollider>(); box && !box->isTrigger) {
            // The rolling pin and the water jug are touched through their colliders.
            r = boxScreenRect(o, *box);
        } else {
            return;
        }
        ++controls;
        expectFitsAFingerClearOfTheVideoButton(o, r, *offer, wander);
    });
    // Without this count the test would pass on a scene with nothing to touch.
    EXPECT_GT(controls, 15);
}

}  // namespace
