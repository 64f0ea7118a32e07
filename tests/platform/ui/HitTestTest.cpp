/*
 * Checks which graphic raycast() picks at a screen point, for overlapping images, several
 * canvases, rotated rectangles, a button grid and a world-space canvas. The fixture builds one
 * canvas with two images; the tests edit that scene and ask again through hitAt(), which turns the
 * graphic found into its name. One test instead compares raycast() with its own walk over every
 * target's corners, so both must agree on drawing order and shape.
 */
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiScenes.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace uiscenes;

namespace {

// A 1920x1080 overlay canvas: canvas units are screen pixels, centred at (960, 540).
class HitTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = addCanvas(engine, "Canvas");
        // On screen Back spans x 760 to 1160 and y 340 to 740, Front x 960 to 1160 and y 440 to
        // 640. Front is made second, so it is the later sibling and covers Back.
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
    // Front shrinks from x 260..460 to 355..365, so x = 300 falls outside it.
    front->rectTransform()->sizeDelta = {10, 10};
    EXPECT_EQ(hitAt({300, 540}), "-");
    // Moving the canvas's parent-free child by its parent: reparenting under Back.
    front->transform().setParent(&back->transform(), false);
    front->transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(hitAt({960, 540}), "Front");
    // A child draws over its parent, so raising Back takes Front along and can't cover it.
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
    // Turned by 45 degrees, the square reaches 50 * sqrt(2), about 70.7, along each axis, so 65 is
    // inside. At (48, 48) the offsets add up to 96, beyond 70.7, but stay within Late's half size
    // of 50.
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

// The bucketed hit test against a walk over every target, at random points (grid cell edges
// included), before and after the scene changes under it.
TEST_F(HitTestTest, BucketedHitTestAgreesWithAWalkOverEveryTarget) {
    Canvas* top = addCanvas(engine, "Top", 1);
    auto buttons = addButtonGrid(engine, top->transform(), 12, 9, 3);
    struct Target {
        Graphic* g;
        std::array<glm::vec2, 4> q;
    };
    // Lists targets from back to front, an order brute() depends on. The corners are those at the
    // time of the call, so the list must be rebuilt after the scene changes.
    auto targets = [&] {
        std::vector<Target> out;
        for (Canvas* c : ui().sortedRootCanvases())
            for (Graphic* g : c->gameObject().getComponentsInChildren<Graphic>())
                if (g->enabled() && g->raycastTarget && g->rectTransform())
                    out.push_back({g, ui().screenCorners(*g->rectTransform())});
        return out;
    };
    auto brute = [](const std::vector<Target>& all, glm::vec2 p) -> Graphic* {
        Graphic* hit = nullptr;
        for (const Target& t : all) {
            // Cross product of edge i and the vector from its start to p; the sign tells the side.
            // With a = (0, 0), b = (10, 0) and p = (5, 5) it is 10 * 5 - 0 * 5 = 50.
            auto side = [&](int i) {
                glm::vec2 a = t.q[i], b = t.q[(i + 1) % 4];
                return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            };
            // Accepts corners in either winding. Zero passes both ways, so a point on an edge is
            // inside.
            bool in = (side(0) >= 0 && side(1) >= 0 && side(2) >= 0 && side(3) >= 0) ||
                      (side(0) <= 0 && side(1) <= 0 && side(2) <= 0 && side(3) <= 0);
            // No early exit: a later target lies in front, so the last match wins.
            if (in) hit = t.g;
        }
        return hit;
    };
    Random random(7);
    // A failed ASSERT leaves only this lambda, so the second run still happens. It draws new
    // points, since random carries on.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ui().invalidate();
        auto all = targets();
        for (int i = 0; i < 400; ++i) {
            glm::vec2 p(random.rangeFloat(-20.f, 1940.f), random.rangeFloat(-20.f, 1100.f));
            // Every fourth point on a cell edge of the 32 x 18 buckets.
            if (i % 4 == 0)
                p = {float(random.rangeInclusive(0, 32)) * 60.f, float(random.rangeInclusive(0, 18)) * 60.f};
            ASSERT_EQ(ui().raycast(p), brute(all, p)) << p.x << "," << p.y;
        }
    };
    check("built");
    // The strides overlap in places: button 14 is both turned and deactivated, button 70 both
    // turned and reordered.
    for (size_t i = 0; i < buttons.size(); i += 7) buttons[i]->transform().setLocalEulerAngles({0, 0, 30});
    for (size_t i = 3; i < buttons.size(); i += 11) buttons[i]->gameObject().setActive(false);
    for (size_t i = 5; i < buttons.size(); i += 13) buttons[i]->transform().setAsFirstSibling();
    check("changed");
}

TEST_F(HitTestTest, WorldSpaceCanvasIsHitThroughTheMainCameraBelowOverlays) {
    addMainCamera(engine);
    Canvas* board = addCanvas(engine, "Board", 20, RenderMode::WorldSpace);
    board->transform().setPosition({0, 0, 0});
    board->transform().setLocalScale(glm::vec3(0.01f));
    // 500 canvas units left of the board's centre: five world units, 108 pixels each at size 5.
    addImage(engine, board->transform(), "Card", {-500, 0}, {50, 50});
    // Under the overlay despite the higher sorting order.
    addImage(engine, board->transform(), "Hidden", {0, 0}, {50, 50});
    EXPECT_EQ(hitAt({960 - 540, 540}), "Card");
    // x = 960 is exactly Front's left edge, which counts as inside.
    EXPECT_EQ(hitAt({960, 540}), "Front");
    board->transform().setPosition({2, 0, 0});
    // Two world units are 216 pixels, which puts the card at x = 636, still clear of Back's left
    // edge at 760.
    EXPECT_EQ(hitAt({960 - 540 + 216, 540}), "Card");
}

}  // namespace
