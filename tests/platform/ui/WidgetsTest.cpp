/*
 * Exercises the UI widgets without a scene file: button clicks, overlay passes, line points,
 * native image size and component registration. Each test gets its own Engine, while the log and
 * the component registry are global, so SetUp() empties the first and adds to the second only what
 * is needed. ClickCounter serves both as a click target called by method name and as the owner
 * whose state decides whether an overlay callback runs.
 */
#include "platform/core/Log.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Register.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace uiscenes;

namespace {

struct ClickCounter : Behaviour {
    int hits = 0;
    int lastArg = 0;
    void Hit() { ++hits; }
    void HitWith(int n) {
        ++hits;
        lastArg = n;
    }
};

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a test, and the line renderer test searches it for an error that must
        // be its own.
        Log::clear();
        auto& r = Registry::global();
        registerUiComponents(r);
        // The registry keeps ClickCounter from earlier tests, so it is registered only once per
        // process.
        if (!r.find("ClickCounter"))
            r.component<ClickCounter>("ClickCounter")
                .method("Hit", &ClickCounter::Hit)
                .method("HitWith", &ClickCounter::HitWith);
    }
    Engine engine;
};

TEST_F(WidgetsTest, RemoveAllListenersKeepsSceneBindings) {
    auto* target = engine.createObject("Target");
    auto* counter = target->addComponent<ClickCounter>();
    Canvas* canvas = addCanvas(engine, "Canvas");
    Button* button = addButton(engine, canvas->transform(), "Btn", {0, 0}, {10, 10});
    button->onClick.push_back({target, "Hit", {}});
    button->onClick.push_back({target, "HitWith", MethodArg(7)});
    std::vector<std::string> order;
    int kept = button->addListener([&] { order.push_back("kept"); });
    int gone = button->addListener([&] { order.push_back("gone"); });
    button->removeListener(gone);
    button->click();
    EXPECT_EQ(counter->hits, 2);
    EXPECT_EQ(counter->lastArg, 7);
    EXPECT_EQ(order, (std::vector<std::string>{"kept"}));

    // Drops "kept" but leaves the two onClick entries, which are stored apart from the listeners
    // added in code.
    button->removeAllListeners();
    // A listener may rebind the button while it runs.
    button->addListener([&] {
        order.push_back("once");
        // Empties the listener list while click() is running a listener from it, so click() has to
        // cope with that change.
        button->removeAllListeners();
    });
    button->click();
    button->click();
    // Two hits from the first click, then two more from each of the next two: 2 + 2 * 2 = 6. The
    // listener removed itself during its first run, so "once" appears a single time.
    EXPECT_EQ(counter->hits, 6);
    EXPECT_EQ(order, (std::vector<std::string>{"kept", "once"}));
    (void)kept;
}

TEST_F(WidgetsTest, OverlayRunsEachCallbackItsPassesAndKeepsTheLastFrame) {
    auto& overlay = engine.get<Overlay>();
    auto* owner = engine.createObject("Fader")->addComponent<ClickCounter>();
    int calls = 0;
    int id = overlay.addPass(
        [&](OverlayPainter& p) {
            ++calls;
            p.drawTexture(Rect{0, 0, float(p.screenWidth()), float(p.screenHeight())}, "fade", Color(0, 0, 0, 0.5f),
                          -1000);
        },
        3, owner);
    overlay.addPass([](OverlayPainter& p) { p.drawTexture(Rect{1, 2, 3, 4}, "icon", Color::white(), 5); });
    engine.step();
    EXPECT_EQ(calls, 3);
    // Three fade passes plus one icon pass, which was added without a pass count. Passes count
    // from 0, so the third entry has pass 2.
    ASSERT_EQ(overlay.lastFrame().size(), 4u);
    EXPECT_EQ(overlay.lastFrame()[2].pass, 2);
    EXPECT_EQ(overlay.lastFrame()[0].screenRect, (Rect{0, 0, 1920, 1080}));
    // Deeper first: the fade (-1000) draws last, in front.
    auto order = overlay.drawOrder();
    EXPECT_EQ(order.front().texture, "icon");
    EXPECT_EQ(order.back().texture, "fade");

    overlay.setPasses(id, 1);
    engine.step();
    EXPECT_EQ(calls, 4);
    // A disabled owner silences its callback, leaving only the icon, which has no owner.
    owner->setEnabled(false);
    engine.step();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(overlay.lastFrame().size(), 1u);
    // Enabled again before the destroy, so that only the owner's destruction can explain why calls
    // stays at 4.
    owner->setEnabled(true);
    engine.destroy(&owner->gameObject());
    engine.step();
    EXPECT_EQ(calls, 4);
}

TEST_F(WidgetsTest, LinePointsInLocalSpaceAndOutOfRangeIndexes) {
    auto* o = engine.createObject("Line");
    o->transform().setPosition({10, 0, 0});
    auto* line = o->addComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->setPositionCount(2);
    line->SetPosition(1, {2, 3, 0});
    // With two points the valid indexes are 0 and 1. Index 2 must log an error and leave the count
    // alone, not grow the line.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->worldPosition(1), glm::vec3(12, 3, 0));
    bool logged = false;
    for (auto& l : Log::lines()) logged |= l.level == LogLevel::Error && l.text.find("index 2") != std::string::npos;
    EXPECT_TRUE(logged);
    // Point 0 was never set and sits at the object's origin, world x = 10; point 1 gives the top
    // at y = 3. The bounds reach 0.05 beyond the points.
    Bounds b = line->bounds();
    EXPECT_NEAR(b.min().x, 10.f - 0.05f, 1e-5f);
    EXPECT_NEAR(b.max().y, 3.f + 0.05f, 1e-5f);
}

TEST_F(WidgetsTest, NativeSizeIsThePicturesPixels) {
    Canvas* canvas = addCanvas(engine, "Canvas");
    Image* img = addImage(engine, canvas->transform(), "Img", {0, 0}, {1, 1});
    auto sprite = std::make_shared<Sprite>();
    sprite->width = 200;
    sprite->height = 80;
    // Without a sprite there is no size to take, so sizeDelta must stay as it was.
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta, glm::vec2(1, 1));
    img->sprite = sprite;
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta, glm::vec2(200, 80));
}

TEST_F(WidgetsTest, RegisteringTwiceLeavesOneCopyOfEachField) {
    auto& r = Registry::global();
    // SetUp() has already registered the components, so this count is the one a repeat must not
    // raise.
    size_t before = r.find("Image")->fields.size();
    registerUiComponents(r);
    EXPECT_EQ(r.find("Image")->fields.size(), before);
    // Looked up by string, so renaming a registered field fails here even though the code still
    // compiles.
    for (const char* f : {"sprite", "color", "fillAmount", "raycastTarget", "imageType"})
        EXPECT_NE(r.find("Image")->findField(f), nullptr) << f;
    EXPECT_NE(r.find("Button")->findField("onClick"), nullptr);
    EXPECT_NE(r.find("ToolkitSprite")->findMethod("SetSprite"), nullptr);
    // A scene creates components by type name.
    EXPECT_TRUE(r.create("Canvas"));
    EXPECT_TRUE(r.create("LineRenderer"));
}

}  // namespace
