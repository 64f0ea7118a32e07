/*
 * Checks which object receives a press when UI elements, 2D colliders and 3D boxes lie under the
 * same point. UI is asked first, then colliders in order of sorting and nearness, and the object
 * that took the press also hears the drags and the release. Tests place objects in world units,
 * turn those into pixels with px, and read the outcome from the call log or from click counters.
 * Canvas positions are pixel offsets from the screen centre, so both kinds can be laid over each
 * other.
 */
#include "InputTestSupport.h"

#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"

#include <functional>

using namespace platform;
using namespace inputtest;
using namespace uiscenes;
using Calls = std::vector<std::string>;

namespace {

// A size of 2 reaches one unit, or 108 pixels, to each side of pos. The renderer is given no
// sprite here; it carries the sorting order by which overlapping colliders are ranked.
SceneObject* addBox2D(Engine& engine, const std::string& name, glm::vec3 pos, float size = 2.f, int order = 0) {
    SceneObject* o = engine.createObject(name);
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider2D>()->size = {size, size};
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sortingOrder = order;
    return o;
}

TEST_F(InputTest, UiTakesThePressBeforeTheColliderBeneath) {
    watch(addBox2D(engine, "Crate", {0, 0, 0}), "crate");
    Canvas* canvas = addCanvas(engine, "Canvas");
    Button* button = addButton(engine, canvas->transform(), "Play", {0, 0}, {100, 50});
    int clicks = 0;
    button->addListener([&] { ++clicks; });

    // The centre lies inside both the button, which reaches 50 pixels sideways, and the crate. The
    // second tap, at 0.8 units, is 86.4 pixels out: past the button but within the crate's 108.
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(calls.empty());
    // Beside the button the crate takes it.
    tap(px(0.8f, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls, (Calls{"crate:Down", "crate:Up", "crate:UpAsButton"}));
    // A plain image blocks as well as a button does.
    calls.clear();
    // Spans 76 to 96 pixels right of the centre, so it covers the 86.4 where the crate has just
    // been hit.
    addImage(engine, canvas->transform(), "Panel", {86, 0}, {20, 20});
    tap(px(0.8f, 0));
    EXPECT_TRUE(calls.empty());
}

// Each row alters a plain button in one way, then presses, moves and releases with a step after
// each. A click needs press and release on the button with nothing in front that takes pointers; a
// press on a child label counts as a press on the button.
TEST_F(InputTest, ButtonClicksOnlyWhenReleasedOverItselfWhileUsable) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Canvas&, Button&)> setup;
        glm::vec2 press, release;
        int clicks;
    };
    // The button covers x 860 to 1060 and y 490 to 590. That takes in on and label and leaves off
    // outside.
    const glm::vec2 on(960, 540), off(1500, 900), label(990, 540);
    const Case cases[] = {
        {"plain", {}, on, on, 1},
        {"covered by a later sibling",
         [](Engine& e, Canvas& c, Button&) {
             addImage(e, c.transform(), "Cover", {0, 0}, {300, 300});
         },
         on, on, 0},
        {"covered by a higher canvas",
         [](Engine& e, Canvas&, Button&) {
             Canvas* top = addCanvas(e, "Top", 1);
             addImage(e, top->transform(), "Cover", {0, 0}, {300, 300});
         },
         on, on, 0},
        {"cover that takes no pointer",
         [](Engine& e, Canvas& c, Button&) {
             addImage(e, c.transform(), "Glass", {0, 0}, {300, 300})->raycastTarget = false;
         },
         on, on, 1},
        {"not interactable", [](Engine&, Canvas&, Button& b) { b.interactable = false; }, on, on, 0},
        {"component disabled", [](Engine&, Canvas&, Button& b) { b.setEnabled(false); }, on, on, 0},
        {"object inactive", [](Engine&, Canvas&, Button& b) { b.gameObject().setActive(false); }, on, on, 0},
        {"released elsewhere", {}, on, off, 0},
        {"pressed elsewhere", {}, off, on, 0},
        {"pressed on its label",
         [](Engine& e, Canvas&, Button& b) {
             SceneObject* l = e.createObject("Label", &b.transform());
             l->addComponent<RectTransform>()->sizeDelta = {60, 40};
             l->transform().setLocalPosition({30, 0, 0});
             l->addComponent<Text>();
         },
         label, on, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row keeps covers and disabled buttons from leaking into the next
        // one.
        Engine local;
        Input& in = local.get<Input>();
        Canvas* canvas = addCanvas(local, "Canvas");
        Button* button = addButton(local, canvas->transform(), "Btn", {0, 0}, {200, 100});
        int clicks = 0;
        button->addListener([&] { ++clicks; });
        // Rows without a setup hold an empty function, and calling one would throw.
        if (c.setup) c.setup(local, *canvas, *button);
        in.pointerDown(0, c.press);
        local.step();
        in.pointerMove(0, c.release);
        local.step();
        in.pointerUp(0, c.release);
        local.step();
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(InputTest, DragFollowsThePointerAndTheReleaseGoesToThePressedObject) {
    watch(addBox2D(engine, "Item", {0, 0, 0}), "item");
    watch(addBox2D(engine, "Other", {4, 0, 0}), "other");
    input->pointerDown(0, px(0, 0));
    engine.step();
    EXPECT_EQ(calls, (Calls{"item:Down"}));
    // A drag is sent on each held frame after the press, moved or not, so two steps at (1, 1) log
    // the same position twice. The last move puts the pointer over the other box, yet the item
    // still gets the drag.
    input->pointerMove(0, px(1, 1));
    engine.step();
    engine.step();
    input->pointerMove(0, px(4, 0));
    engine.step();
    EXPECT_EQ(calls, (Calls{"item:Down", "item:Drag", "item:Drag", "item:Drag"}));
    EXPECT_EQ(drags, (std::vector<glm::vec2>{px(1, 1), px(1, 1), px(4, 0)}));
    // Released over another collider: the pressed one hears it, not as a button.
    input->pointerUp(0, px(4, 0));
    engine.step();
    // One more step shows that nothing further follows the Up.
    engine.step();
    EXPECT_EQ(calls, (Calls{"item:Down", "item:Drag", "item:Drag", "item:Drag", "item:Up"}));
}

// The camera looks from z = -10, so a lower z is nearer. High wins at z 0 with order 5 over Low at
// z -1 with order 0. Near also has order 5 and lies at z -2, so nearness decides. The 3D box at z
// -5 has no sorting order and wins by its distance along the ray.
TEST_F(InputTest, TopmostColliderBySortingThenNearness) {
    // Made first but drawn above: sorting order beats creation order.
    watch(addBox2D(engine, "High", {0, 0, 0}, 2.f, 5), "high");
    watch(addBox2D(engine, "Low", {0, 0, -1}, 2.f, 0), "low");
    tap(px(0, 0));
    EXPECT_EQ(calls.front(), "high:Down");
    calls.clear();
    // Equal order: the nearer one.
    watch(addBox2D(engine, "Near", {0.5f, 0, -2}, 1.f, 5), "near");
    tap(px(0.5f, 0));
    EXPECT_EQ(calls.front(), "near:Down");
    calls.clear();
    // A 3D box nearer along the camera ray than every 2D collider wins.
    SceneObject* volume = engine.createObject("Volume");
    volume->transform().setPosition({0.5f, 0, -5});
    volume->addComponent<BoxCollider>();
    watch(volume, "volume");
    tap(px(0.5f, 0));
    EXPECT_EQ(calls.front(), "volume:Down");
}

TEST_F(InputTest, PerspectiveCameraFindsBoxVolumesThroughItsRay) {
    camera->orthographic = false;
    SceneObject* volume = engine.createObject("Volume");
    volume->transform().setPosition({3, 1, 20});
    volume->addComponent<BoxCollider>()->size = {1, 1, 1};
    watch(volume, "volume");
    // Asking the input for the box's screen point keeps the test free of the camera's field of
    // view. The second tap, 60 pixels aside, must miss.
    auto at = input->screenPointOf(*volume);
    ASSERT_TRUE(at);
    tap(*at);
    EXPECT_EQ(calls, (Calls{"volume:Down", "volume:Up", "volume:UpAsButton"}));
    calls.clear();
    tap(*at + glm::vec2(60, 0));
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, ToolkitButtonClicksThroughItsColliderOrItsSprite) {
    SceneObject* next = addBox2D(engine, "NextBtn", {0, 0, 0});
    auto* button = next->addComponent<ToolkitButton>();
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1);
    // The collider is still there, but the disabled button no longer counts the tap.
    button->setEnabled(false);
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1);

    // No collider: the sprite's bounds stand in.
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 100;
    auto frames = std::make_shared<SpriteCollection>();
    frames->frameNames = {"arrow"};
    frames->frames = {sprite};
    SceneObject* back = engine.createObject("BackBtn");
    back->transform().setPosition({-3, 0, 0});
    auto* ts = back->addComponent<ToolkitSprite>();
    ts->collection = frames;
    ts->spriteName = "arrow";
    int backClicks = 0;
    back->addComponent<ToolkitButton>()->addListener([&] { ++backClicks; });
    // The sprite is centred on x = -3. A tap 0.4 units off hits and one 0.6 units off misses, so
    // the 100 pixel sprite reaches about half a unit each way.
    tap(px(-3.4f, 0.4f));
    tap(px(-3.6f, 0));
    EXPECT_EQ(backClicks, 1);
}

TEST_F(InputTest, RunnerHelpersFindScreenPointsAndUiTargets) {
    SceneObject* crate = addBox2D(engine, "Crate", {2, -1, 0});
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 100;
    crate->getComponent<SpriteRenderer>()->sprite = sprite;
    // The crate at (2, -1) maps to 960 + 216 = 1176 and 540 - 108 = 432. The result is optional,
    // so it is checked before use.
    auto p = input->screenPointOf(*crate);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, px(2, -1).x, 1e-3f);
    EXPECT_NEAR(p->y, px(2, -1).y, 1e-3f);

    Canvas* canvas = addCanvas(engine, "Canvas");
    Button* button = addButton(engine, canvas->transform(), "Btn", {-300, 200}, {100, 100});
    auto q = input->screenPointOf(button->gameObject());
    ASSERT_TRUE(q);
    // A canvas position counts from the screen centre: 960 - 300 = 660 and 540 + 200 = 740.
    EXPECT_EQ(*q, glm::vec2(660, 740));
    EXPECT_EQ(input->uiTargetAt(*q), &button->gameObject());
    // The crate is drawn here but is no UI element, so the UI lookup finds nothing.
    EXPECT_EQ(input->uiTargetAt(*p), nullptr);
    // An inactive object has no screen point and takes no pointer, so both lookups come back
    // empty.
    button->gameObject().setActive(false);
    EXPECT_FALSE(input->screenPointOf(button->gameObject()));
    EXPECT_EQ(input->uiTargetAt(*q), nullptr);
}

// The click handler must run before the queued second press is routed. The panel covers y 340 to
// 740, which leaves the button at 840 free but hides the crate at the centre. If all the presses
// were routed first, the crate would hear one through a panel that is already open.
TEST_F(InputTest, ClickHandlerThatOpensAPanelBlocksTheNextPressInTheSameFrame) {
    watch(addBox2D(engine, "Crate", {0, 0, 0}), "crate");
    Canvas* canvas = addCanvas(engine, "Canvas");
    Button* open = addButton(engine, canvas->transform(), "Open", {0, 300}, {100, 100});
    Image* panel = addImage(engine, canvas->transform(), "Panel", {0, 0}, {400, 400});
    panel->gameObject().setActive(false);
    open->addListener([&] { panel->gameObject().setActive(true); });
    input->pointerDown(0, {960, 840});
    engine.step();
    // Release, then a new press on the crate's spot, all before one frame.
    input->pointerUp(0, {960, 840});
    input->pointerDown(1, px(0, 0));
    input->pointerUp(1, px(0, 0));
    engine.step();
    // The second tap is spread over two frames, so its release needs this extra step.
    engine.step();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_TRUE(calls.empty());
}

}  // namespace
