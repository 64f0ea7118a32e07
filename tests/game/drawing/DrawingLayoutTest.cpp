/*
 * Loads the two drawing scenes at 1280x720, activates every object and measures the screen boxes
 * of the buttons. The helper controlsOf does the loading, revealing and measuring, and the two
 * tests judge the boxes it returns: one against the band the video button wanders through, the
 * other against the painted picture. The screen size is shared static state, so it is set before
 * the load and put back afterwards.
 */
#include "../GameFixture.h"
#include "../SceneLayout.h"

#include "app/GameManager.h"
#include "economy/RewardedVideoScript.h"
#include "platform/render/Screen.h"
#include "platform/services/paint/PaintCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

namespace {

// The drawing book and the colouring scene at a phone's 1280x720, every object shown.
class DrawingLayoutTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Screen::setSize(1280, 720);
    }
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }
    // Every button's screen box, with everything active.
    std::vector<std::pair<platform::SceneObject*, ScreenRect>> controlsOf(const std::string& scene) {
        GameManager::Reset();
        // Picture 1 is a valid choice, so the colouring scene loads with an outline picked.
        GameManager::Instance().shapeSelection = 1;
        EXPECT_TRUE(engine->loadSceneNow(scene));
        frames(1);
        showEverything(*engine);
        frames(1);
        std::vector<std::pair<platform::SceneObject*, ScreenRect>> out;
        engine->forEachObject([&](platform::SceneObject& o) {
            // Objects without a button are skipped. A button without a RectTransform fails the
            // test but is left out of the list, which avoids a null dereference.
            if (!o.getComponent<platform::Button>()) return;
            auto* rt = o.getComponent<platform::RectTransform>();
            EXPECT_NE(rt, nullptr) << o.path();
            if (rt) out.emplace_back(&o, screenRectOf(*engine, *rt));
        });
        return out;
    }
};

TEST_F(DrawingLayoutTest, BookControlsFitAFingerAndStayClearOfTheWanderingVideoButton) {
    auto controls = controlsOf("3.Drawing");
    auto* offer = engine->findObjectOfType<RewardedVideoScript>();
    ASSERT_NE(offer, nullptr);
    const ScreenRect wander = wanderBand(*offer);
    for (auto& [o, r] : controls) expectFitsAFingerClearOfTheVideoButton(*o, r, *offer, wander);
    EXPECT_GT(controls.size(), 15u);
}

TEST_F(DrawingLayoutTest, ColouringControlsFitAFingerAndLeaveThePictureFree) {
    auto controls = controlsOf("DrawingScene");
    auto* canvas = engine->findObjectOfType<platform::PaintCanvas>();
    ASSERT_NE(canvas, nullptr);
    glm::vec2 centre(canvas->transform().position());
    // The corners lie half a quad either side of the centre: a quad of 8x6 at the origin would
    // span -4 to 4 and -3 to 3.
    const ScreenRect picture = worldScreenRect(centre - canvas->quadSize * 0.5f, centre + canvas->quadSize * 0.5f);
    for (auto& [o, r] : controls) {
        EXPECT_GE(r.shortSide(), 96.f) << o->path() << " is too small for a finger";
        EXPECT_FALSE(r.overlaps(picture)) << o->path() << " covers the picture";
    }
    EXPECT_GE(controls.size(), 19u) << "palette, brushes, fill, eraser, undo, new picture, move and home";
}

}  // namespace
