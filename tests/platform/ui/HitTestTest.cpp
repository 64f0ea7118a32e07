#include "platform/ui/UiSystem.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace uiscenes;

namespace {

// A 1920x1080 overlay canvas: canvas units are screen pixels, centred at (960, 540).
class HitTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = addCanvas(engine, "Canvas");
        back = addImage(engine, canvas->transform(), "Back", {0, 0}, {400, 400});
        front = addImage(engine, canvas->transform(), "Front", {100, 0}, {200, 200});
    }
    std::string hitAt(glm::vec2 p) {
        ui().invalidate();
        Graphic* g = ui().raycast(p);
        return g ? g->name() : "-";
    }
    UiSystem& ui() { return engine.get<UiSystem>(); }
    Engine engine;
    Canvas* canvas = nullptr;
    Image* back = nullptr;
    Image* front = nullptr;
};

TEST_F(HitTestTest, LaterSiblingIsOnTopAndNonTargetsLetThePointerThrough) {
    EXPECT_EQ(hitAt({1060, 540}), "Front");
    EXPECT_EQ(hitAt({800, 540}), "Back");
    EXPECT_EQ(hitAt({100, 100}), "-");
    front->raycastTarget = false;
    EXPECT_EQ(hitAt({1060, 540}), "Back");
    front->raycastTarget = true;
    front->gameObject().setActive(false);
    EXPECT_EQ(hitAt({1060, 540}), "Back");
    front->gameObject().setActive(true);
    back->gameObject().setActive(false);
    EXPECT_EQ(hitAt({800, 540}), "-");
}

TEST_F(HitTestTest, CacheNoticesMovesResizesAndReordering) {
    EXPECT_EQ(hitAt({1060, 540}), "Front");
    front->gameObject().transform().setAsFirstSibling();
    EXPECT_EQ(hitAt({1060, 540}), "Back");
    front->gameObject().transform().setAsLastSibling();
    front->transform().setLocalPosition({-600, 0, 0});
    EXPECT_EQ(hitAt({1060, 540}), "Back");
    EXPECT_EQ(hitAt({360, 540}), "Front");
    front->rectTransform()->sizeDelta = {10, 10};
    EXPECT_EQ(hitAt({300, 540}), "-");
    // Moving the canvas's parent-free child by its parent: reparenting under Back.
    front->transform().setParent(&back->transform(), false);
    front->transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(hitAt({960, 540}), "Front");
    back->transform().setAsLastSibling();
    EXPECT_EQ(hitAt({960, 540}), "Front");
}

TEST_F(HitTestTest, CanvasesRankBySortingOrderAndRotatedRectsHitByTheirShape) {
    Canvas* top = addCanvas(engine, "Top", 10);
    // Made before the lower canvas's new child: sorting order, not creation, decides.
    Image* popup = addImage(engine, top->transform(), "Popup", {0, 0}, {100, 100});
    addImage(engine, canvas->transform(), "Late", {0, 0}, {100, 100});
    EXPECT_EQ(hitAt({960, 540}), "Popup");
    top->sortingOrder = -1;
    EXPECT_EQ(hitAt({960, 540}), "Late");
    top->sortingOrder = 10;
    // A diamond: the corner of its box is outside it.
    popup->transform().setLocalEulerAngles({0, 0, 45});
    EXPECT_EQ(hitAt({960 + 65, 540}), "Popup");
    EXPECT_EQ(hitAt({960 + 48, 540 + 48}), "Late");
}

TEST_F(HitTestTest, ButtonForWalksUpFromTheGraphic) {
    Button* button = addButton(engine, canvas->transform(), "Btn", {0, 0}, {100, 50});
    SceneObject* label = engine.createObject("Label", &button->transform());
    label->addComponent<RectTransform>();
    Text* text = label->addComponent<Text>();
    EXPECT_TRUE(text->raycastTarget);
    EXPECT_EQ(UiSystem::buttonFor(*text), button);
    EXPECT_EQ(UiSystem::buttonFor(*back), nullptr);
    EXPECT_EQ(hitAt({960, 540}), "Label");
}

}  // namespace
