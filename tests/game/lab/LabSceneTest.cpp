/*
 * Loads the real lab scene and checks what the code relies on in its data: which objects start
 * active, which references point where, in what order the slots come, and whether controls are
 * large enough to touch. Nothing is played through; the tests read the scene, or move objects by
 * hand to the places where they are used. Two of them first activate every object, so that panels
 * hidden at the start are covered too. The screen size is global state, set before the scene loads
 * and put back afterwards.
 */
#include "../GameFixture.h"
#include "../SceneLayout.h"

#include "economy/RewardedVideoScript.h"
#include "levels/lab/Experiment1ColliderController.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabItemsDrag.h"
#include "minigames/GamePlayButtonStatus.h"
#include "presentation/BackKeyControl.h"
#include "minigames/MiniGameSelection.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

namespace {

// The shipped lab at a phone's 1280x720.
class LabSceneTest : public GameFixture {
protected:
    // The size is set before loading so the scene is laid out for 1280x720 from its first frame.
    // If the load fails, the assertion stops the set-up and the test body is skipped.
    void SetUp() override {
        GameFixture::SetUp();
        platform::Screen::setSize(1280, 720);
        ASSERT_TRUE(engine->loadSceneNow("5.Lab"));
        frames(2);
    }
    // The size outlives the engine of one test, and the code-built labs convert world units to
    // pixels assuming 1920x1080, so it has to be restored here.
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }
};

TEST_F(LabSceneTest, StartsOnTheCleaningPanelWithFiveItemsAndTheCleanerWaitingOffScreen) {
    auto* lab = engine->findObjectOfType<LabControlller>();
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(lab->cleaning_panel->activeSelf());
    for (auto* hidden : {lab->experiment_panel.get(), lab->experiment2_panel.get(), lab->next.get(),
                         lab->Indicator_1.get(), lab->Indicator_2.get()}) {
        // A reference lost from the scene ends the test with a clear failure before the next line
        // would dereference it.
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->activeSelf()) << hidden->path();
    }
    int items = 0;
    // An item counts only with both the tag and the drag component. The cleaner has its own tag
    // and no drag component at this point, so it is not among the five.
    engine->forEachObject([&](platform::SceneObject& o) {
        if (o.tag() == "MoveAble" && o.getComponent<LabItemsDrag>()) ++items;
    });
    EXPECT_EQ(items, 5);
    ASSERT_NE(lab->cleaner, nullptr);
    EXPECT_EQ(lab->cleaner->tag(), "Cleaner");
    EXPECT_EQ(lab->cleaner->getComponent<LabItemsDrag>(), nullptr);
    const glm::vec3 c = platform::Camera::main()->worldToScreenPoint(lab->cleaner->transform().position());
    // The 100 pixels allow for the cleaner's half width: its centre must lie beyond x 1380, so
    // that its left part does not show at the 1280 edge.
    EXPECT_GT(c.x - 100.f, 1280.f) << "the cleaner waits off screen";
    // The two water references are told apart by the digit in their object names, so swapping them
    // in the scene fails here.
    EXPECT_NE(lab->water_1->gameObject().name().find('1'), std::string::npos);
    EXPECT_EQ(lab->water_2->gameObject().name().find('1'), std::string::npos);
    EXPECT_NE(engine->find("endtask_tobrin"), nullptr);
}

TEST_F(LabSceneTest, TheExperimentsKeepTheirSceneContract) {
    auto* lab = engine->findObjectOfType<LabControlller>();
    ASSERT_NE(lab, nullptr);
    // The objects are collected first and activated afterwards, so whatever activation sets off
    // cannot disturb the walk over the scene.
    std::vector<platform::SceneObject*> all;
    engine->forEachObject([&](platform::SceneObject& o) { all.push_back(&o); });
    for (auto* o : all) o->setActive(true);
    frames(1);
    // Only the four lemon slots are named "Lemon", in the records' order.
    std::vector<platform::SceneObject*> lemons;
    // Keeps the first match only, so the result depends on the order in which the engine visits
    // the objects, and that order is what is being checked.
    Experiment1ColliderController* firstGlass = nullptr;
    engine->forEachObject([&](platform::SceneObject& o) {
        if (o.name() == "Lemon") lemons.push_back(&o);
        if (!firstGlass) firstGlass = o.getComponent<Experiment1ColliderController>();
    });
    // Both sizes are asserted because the loop below indexes the two lists up to 3.
    ASSERT_EQ(lemons.size(), 4u);
    ASSERT_EQ(lab->_lemon.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Slot and record are matched by identity: the cut piece of record i must be a child of
        // the i-th object named "Lemon". Reordering either list breaks the pairing.
        EXPECT_EQ(&lab->_lemon[i].cut->transform().parent()->gameObject(), lemons[i]);
        EXPECT_GE(lemons[i]->transform().childCount(), 4);
        EXPECT_TRUE(lemons[i]->getComponent<platform::BoxCollider>()->enabled()) << "lemons can be dropped at once";
    }
    ASSERT_EQ(lab->_glass.size(), 2u);
    ASSERT_NE(firstGlass, nullptr);
    EXPECT_EQ(&firstGlass->gameObject(), &lab->_glass[0].water->transform().parent()->gameObject())
        << "the first glass is the first glass controller in scene order";
    // The glasses' colliders must still be off although every object was just activated, because a
    // collider's enabled flag is separate from its object's active state.
    for (auto& g : lab->_glass)
        EXPECT_FALSE(g.water->transform().parent()->gameObject().getComponent<platform::BoxCollider>()->enabled());
    EXPECT_EQ(lab->smallConnectedWire.size(), 3u);
    EXPECT_EQ(lab->largeConnectedWire.size(), 2u);
    ASSERT_NE(lab->bulbGlow, nullptr);
    EXPECT_NE(lab->bulbGlow, lab->bulb->sprite) << "the lit bulb looks different";
    // The carousel over the lab, its back key, and the panel it hides.
    auto* ring = engine->find("MiniGames");
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(ring->getComponentInChildren<MiniGameSelection>(true), nullptr);
    EXPECT_NE(ring->getComponent<BackKeyControl>(), nullptr);
    auto* status = engine->findObjectOfType<GamePlayButtonStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status->buttonPanel, nullptr);
}

// Measures each button and each solid box on screen, after everything has been activated and moved
// to where the child would touch it.
TEST_F(LabSceneTest, EveryControlAndDraggableFitsAFingerAndStaysClearOfTheWanderingVideoButton) {
    std::vector<platform::SceneObject*> all;
    engine->forEachObject([&](platform::SceneObject& o) { all.push_back(&o); });
    for (auto* o : all) o->setActive(true);
    if (auto* ring = engine->find("MiniGames"))
        if (auto* panel = ring->transform().find("Panel")) panel->setLocalScale(glm::vec3(1.f, 0.8f, 1.f));
    // Each draggable where the child picks it up: brought in from the left (the big wire at a
    // third of its size, the bolt in its box), the knife waiting beside the lemons.
    auto* lab = engine->findObjectOfType<LabControlller>();
    for (auto* o : {lab->dragableLemon.get(), lab->dragableCoin.get(), lab->dragableSamllWire.get(),
                    lab->dragableBulb.get(), lab->dragableBigWire.get()})
        o->transform().setLocalPosition({-365.f, 0.4f, 0.f});
    // Only x changes, to the values the egg steps slide to; each object keeps the height and depth
    // the scene gives it.
    for (auto [o, x] : {std::pair{lab->jug.get(), 327.f},
                        {lab->egg1.get(), 327.f},
                        {lab->salt.get(), -300.f},
                        {lab->egg2.get(), -300.f}}) {
        glm::vec3 p = o->transform().localPosition();
        o->transform().setLocalPosition({x, p.y, p.z});
    }
    lab->dragableBigWire->transform().setLocalScale(glm::vec3(0.3f, 0.3f, 10.f));
    lab->boltBox->transform().setLocalPosition({-350.f, lab->boltBox->transform().localPosition().y, 0.f});
    // The knife first takes the world position of a piece of the fourth lemon, which gives it the
    // right height whatever its own parent is. Then x and z are overwritten in local units, so
    // only that height remains.
    glm::vec3 knife = lab->_lemon[3].cut->transform().parent()->child(2)->position();
    lab->Knife->transform().setPosition(knife);
    lab->Knife->transform().setLocalPosition({376.f, lab->Knife->transform().localPosition().y, 0.f});
    frames(1);
    auto* offer = engine->findObjectOfType<RewardedVideoScript>();
    ASSERT_NE(offer, nullptr);
    const ScreenRect wander = wanderBand(*offer);
    int controls = 0;
    engine->forEachObject([&](platform::SceneObject& o) {
        ScreenRect r;
        // Buttons are measured by their rectangle and other objects by their box. An object with
        // both counts once, as a button, and trigger boxes are left out because they are drop
        // zones, not things to pick up.
        if (o.getComponent<platform::Button>()) {
            auto* rt = o.getComponent<platform::RectTransform>();
            ASSERT_NE(rt, nullptr) << o.path();
            r = screenRectOf(*engine, *rt);
        } else if (auto* box = o.getComponent<platform::BoxCollider>(); box && !box->isTrigger) {
            // Only a box wholly past the left or right edge is skipped: one spanning 1300 to 1400
            // is ignored, one spanning 1200 to 1400 is still checked.
            r = boxScreenRect(o, *box);
            // Items waiting off screen are not touched there.
            if (r.hi.x < 0.f || r.lo.x > 1280.f) return;
        } else {
            return;
        }
        ++controls;
        expectFitsAFingerClearOfTheVideoButton(o, r, *offer, wander);
    });
    // Guards against an empty pass: if the walk found few or no controls, the checks above would
    // succeed without testing much.
    EXPECT_GT(controls, 20);
}

}  // namespace
