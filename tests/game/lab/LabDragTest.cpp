/*
 * Drags objects through the lab with simulated presses, moves and releases, and checks what their
 * targets do. buildGlassAndJug() sets up a glass that takes a jug or an egg, and buildCleaning()
 * sets up the bin, the waste and the two puddles. A target takes an object while it is still held
 * and ends its drag; released elsewhere, the object goes back. The cleaning tests follow a chain
 * in which the fifth item sends the bin away, the cleaner arrives, and the second cleared puddle
 * ends the task.
 */
#include "LabFixture.h"

#include "levels/lab/BinColliderController.h"
#include "levels/lab/Experiment1ColliderController.h"
#include "levels/lab/LabItemsDrag.h"
#include "levels/lab/LemonDrag.h"

#include <vector>

namespace {

using platform::Image;

class LabDragTest : public LabFixture {
protected:
    // A jug with a shadow and a hint, and a glass with its egg image, to the right of it.
    void buildGlassAndJug() {
        SceneObject* g = boxAt("Glass", 3.f, 0.f, 1.f, 2.f, true);
        glassTrigger = g->addComponent<Experiment1ColliderController>();
        g->addComponent<platform::Animation>();
        Glass glass;
        glass.water = ref(image("Water", g));
        glass.egg = ref(image("Egg", g));
        glass.egg->setEnabled(false);
        // Both slots start with the same images. The egg test replaces slot 0 to tell the two
        // apart.
        lab->_glass = {glass, glass};
        jug = boxAt("Jug", -3.f, 0.f);
        jug->setTag("Jug");
        jugShadow = make("Shadow", jug, false);
        jugShadow->setTag("Shadow");
        // The hint has to be created after the shadow, because the press looks for it as the jug's
        // second child.
        SceneObject* hint = make("Hint", jug);
        hintAnim = hint->addComponent<platform::Animation>();
        hintAnim->clip = loopClip("pulse");
        hint->addComponent<Image>()->color.a = 0.4f;
        jug->addComponent<LemonDrag>();
        frames(1);
        // The hint must be running before the press, or the check that a press stops it would
        // prove nothing.
        hintAnim->Play();
    }

    // The bin with its lid and the image inside, five items and the cleaner off to the right.
    void buildCleaning(int itemCount = 5) {
        SceneObject* b = boxAt("Bin", 6.f, -3.f, 2.f, 2.f, true);
        bin = b->addComponent<BinColliderController>();
        bin->myObj = ref(image("Inside", b));
        bin->myObj->setEnabled(false);
        lab->bin = b->ref();
        lab->binLid = make("Lid", b)->ref();
        for (int i = 0; i < itemCount; ++i) {
            // Items stand 1.5 apart from x = -6, so item 3 is at -1.5. throwIn() repeats this
            // formula to know where to press, so the two must change together.
            SceneObject* it = boxAt("Item" + std::to_string(i), -6.f + 1.5f * float(i), 3.f);
            it->setTag("MoveAble");
            it->addComponent<Image>()->sprite = sprite("waste" + std::to_string(i));
            it->addComponent<LabItemsDrag>();
            items.push_back(it);
        }
        cleaner = boxAt("Cleaner", 20.f, -2.f, 1.f, 1.f, true);
        cleaner->setTag("Cleaner");
        lab->cleaner = cleaner->ref();
        for (int i = 0; i < 2; ++i) {
            // The puddles lie at x = -4 and x = 2, which are the points the cleaning test moves
            // to.
            SceneObject* w = boxAt(i == 0 ? "Water_1" : "Water_2", -4.f + 6.f * float(i), -2.f, 2.f, 1.f);
            auto* img = w->addComponent<Image>();
            auto* rub = w->addComponent<platform::AudioSource>();
            rub->clip = clip("scrub");
            // The scrub sound loops, so it goes on until the puddle's end stops it.
            rub->loop = true;
            rub->playOnAwake = false;
            (i == 0 ? lab->water_1 : lab->water_2) = ref(img);
            (i == 0 ? lab->Indicator_1 : lab->Indicator_2) =
                make("Indicator" + std::to_string(i), nullptr, false)->ref();
        }
        frames(1);
    }

    SceneObject* item(int i) { return items[static_cast<size_t>(i)]; }
    void throwIn(int i) { drag({-6.f + 1.5f * float(i), 3.f}, {6.f, -3.f}); }

    Experiment1ColliderController* glassTrigger = nullptr;
    SceneObject* jug = nullptr;
    SceneObject* jugShadow = nullptr;
    platform::Animation* hintAnim = nullptr;
    BinColliderController* bin = nullptr;
    SceneObject* cleaner = nullptr;
    std::vector<SceneObject*> items;
};

TEST_F(LabDragTest, AnObjectReleasedAwayFromATargetGoesBackWhereItWasPressedWithItsShadow) {
    buildGlassAndJug();
    EXPECT_TRUE(jugShadow->activeSelf()) << "the shadow shows when the drag starts";
    // The press lands 0.2 to the left of the jug's centre. That offset is kept, so with the
    // pointer at -7 the jug stands at -6.8.
    press(-3.2f, 0.3f);
    EXPECT_FALSE(jugShadow->activeSelf());
    EXPECT_FALSE(hintAnim->isPlaying()) << "the hint on the jug's second child stops on the press";
    EXPECT_FLOAT_EQ(engine->find("Hint")->getComponent<Image>()->color.a, 1.f);
    moveTo(0.f, 4.f);
    moveTo(-7.f, -4.f, 30);
    EXPECT_NEAR(jug->transform().position().x, -6.8f, 1e-3f) << "the grab offset holds while dragging";
    release();
    // The jug returns to its place before the press, exactly, without the grab offset.
    EXPECT_EQ(jug->transform().position(), glm::vec3(-3.f, 0.f, 0.f));
    EXPECT_TRUE(jugShadow->activeSelf());
    EXPECT_NE(jug->getComponent<LemonDrag>(), nullptr) << "it stays draggable";
    EXPECT_EQ(jug->transform().parent(), nullptr);
}

TEST_F(LabDragTest, TheTargetTakesAnObjectOnlyWhileItIsHeldAndTheReleaseThenLeavesItThere) {
    buildGlassAndJug();
    press(-3.f, 0.f);
    moveTo(3.f, 0.f);
    ASSERT_EQ(jug->transform().parent(), &glassTrigger->transform()) << "the glass took the jug while held";
    // Removal of a component may wait until the end of a frame, so being marked for destruction
    // counts as gone.
    EXPECT_TRUE(jug->getComponent<LemonDrag>() == nullptr || jug->getComponent<LemonDrag>()->isDestroying());
    EXPECT_FALSE(glassTrigger->getComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(jug->getComponent<platform::BoxCollider>()->enabled());
    const glm::vec3 there = jug->transform().position();
    // The pointer is still down here. The jug has lost its drag, so neither this move nor the
    // release shifts it.
    moveTo(-5.f, 2.f);
    release();
    EXPECT_EQ(jug->transform().position(), there) << "no drag moves it once it is delivered";
    EXPECT_EQ(glassTrigger->tempJug.get(), jug);
}

TEST_F(LabDragTest, AnEggEndsInTheImageItsTagNamesWhicheverGlassItTouched) {
    buildGlassAndJug();
    SceneObject* second = make("Glass1");
    Glass other;
    other.egg = ref(image("EggOfGlass0", second));
    other.egg->setEnabled(false);
    // Slot 0 now has an egg image under another object, while the trigger that gets touched
    // belongs to the first glass. The tag Egg1 means slot 0, one less than its number.
    lab->_glass[0] = other;
    SceneObject* egg = boxAt("Egg", -3.f, 3.f);
    egg->setTag("Egg1");
    egg->addComponent<LemonDrag>();
    frames(1);
    drag({-3.f, 3.f}, {3.f, 0.f});
    seconds(2.2);
    EXPECT_FALSE(egg->activeSelf());
    EXPECT_TRUE(other.egg->enabled()) << "glass 0's egg image, though the egg touched the other glass";
    EXPECT_FALSE(lab->_glass[1].egg->enabled());
    EXPECT_NEAR(other.egg->color.a, 0.85f, 1e-3f);
    EXPECT_NEAR(other.egg->transform().localPosition().y, -80.f, 1e-3f) << "the plain-water egg sinks";
    EXPECT_EQ(count("Egg1"), 1) << "then the next item comes";
}

TEST_F(LabDragTest, ItemsCannotBePickedUpWhileTheCarouselIsOpen) {
    buildGlassAndJug();
    // An active MiniGameSelection in the scene is enough to block the press, so the shadow stays
    // visible too.
    make("MiniGames")->addComponent<MiniGameSelection>();
    frames(1);
    press(-3.f, 0.f);
    moveTo(0.f, 3.f);
    EXPECT_EQ(jug->transform().position(), glm::vec3(-3.f, 0.f, 0.f));
    EXPECT_TRUE(jugShadow->activeSelf());
    release();
}

TEST_F(LabDragTest, TheBinSwallowsFiveItemsAndCallsTheCleanerOnceAfterTheFifth) {
    // Six items give one more than the bin needs, to test what happens after the fifth.
    buildCleaning(6);
    drag({-6.f, 3.f}, {-6.f, -1.f});
    EXPECT_TRUE(item(0)->activeSelf());
    EXPECT_EQ(item(0)->transform().position(), glm::vec3(-6.f, 3.f, 0.f)) << "released beside the bin, it goes back";
    seconds(0.6);
    EXPECT_NEAR(lab->binLid->transform().localPosition().x, -94.f, 1e-3f) << "the lid slid aside on the press";
    for (int i = 0; i < 4; ++i) throwIn(i);
    EXPECT_FALSE(item(3)->activeSelf());
    // The image in the bin shows the latest item: after items 0 to 3 it is waste3.
    EXPECT_EQ(bin->myObj->sprite->name, "waste3");
    EXPECT_TRUE(bin->myObj->enabled());
    EXPECT_EQ(member(*bin, "itemCounter"), 4);
    EXPECT_EQ(particlePlays("Superb"), 0);
    throwIn(4);
    EXPECT_EQ(particlePlays("Superb"), 1);
    // A sixth item is swallowed, counted and cheered but calls no second cleaner.
    throwIn(5);
    EXPECT_FALSE(item(5)->activeSelf());
    EXPECT_EQ(member(*bin, "itemCounter"), 6);
    // The cheer sounds for all six items but the particles play once, so the cleaner is called at
    // the count of five and not at five or more.
    EXPECT_EQ(plays("SoundManager", "celebrate"), 6);
    EXPECT_EQ(particlePlays("Superb"), 1);
    seconds(0.7);
    EXPECT_NEAR(lab->bin->transform().localPosition().x, 6.f, 1e-3f) << "the bin waits 1.2 s";
    // Together with the wait before it this passes 1.2 s and leaves time for the bin to slide out
    // to -900. The cleaner comes in after that.
    seconds(0.8);
    EXPECT_NEAR(lab->bin->transform().localPosition().x, -900.f, 1e-3f);
    seconds(1.1);
    EXPECT_EQ(cleaner->transform().localPosition(), glm::vec3(328.f, -200.f, 0.f));
    frames(1);
    // getComponent would give one match even if there were two, so the components are counted one
    // by one.
    int drags = 0;
    for (auto& c : cleaner->components())
        if (dynamic_cast<LabItemsDrag*>(c.get())) ++drags;
    EXPECT_EQ(drags, 1) << "the cleaner is draggable once it arrived, and once only";
    // Three more seconds show that no second arrival moves the cleaner.
    seconds(3.0);
    EXPECT_EQ(cleaner->transform().localPosition(), glm::vec3(328.f, -200.f, 0.f));
}

TEST_F(LabDragTest, TheCleanerFadesEachPuddleAtAFifthPerSecondAndTheSecondEndsTheTask) {
    buildCleaning();
    // The cleaner is placed and made draggable by hand, which skips the bin and the waiting.
    cleaner->transform().setPosition({0.f, 0.5f, 0.f});
    cleaner->addComponent<LabItemsDrag>();
    frames(1);
    press(0.f, 0.5f);
    EXPECT_TRUE(lab->Indicator_1->activeSelf());
    EXPECT_TRUE(lab->Indicator_2->activeSelf());
    moveTo(-4.f, -2.f);
    auto* rub1 = lab->water_1->getComponent<platform::AudioSource>();
    // The alpha is read after the move, since rubbing may have begun on the way. The difference
    // over one second is then the rate itself.
    const float before = lab->water_1->color.a;
    seconds(1.0);
    EXPECT_NEAR(before - lab->water_1->color.a, 0.2f, 0.01f);
    EXPECT_TRUE(rub1->isPlaying()) << "scrubbing sounds while the cleaner rubs";
    seconds(2.6);
    EXPECT_FLOAT_EQ(lab->water_1->color.a, 0.f);
    EXPECT_FALSE(lab->water_1->getComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(lab->Indicator_1->activeSelf());
    EXPECT_FALSE(rub1->isPlaying()) << "the looping scrub stops with its puddle";
    EXPECT_EQ(cleaner->getComponent<LabItemsDrag>()->waterCounter, 1);
    EXPECT_FALSE(lab->next->activeSelf());
    release();
    // The release sent the cleaner back to where it was first pressed, so the same point picks it
    // up again.
    press(0.f, 0.5f);
    EXPECT_FALSE(lab->Indicator_1->activeSelf()) << "only the puddle still there is marked";
    EXPECT_TRUE(lab->Indicator_2->activeSelf());
    moveTo(2.f, -2.f);
    seconds(4.0);
    EXPECT_TRUE(lab->next->activeSelf());
    EXPECT_EQ(particlePlays("endtask_tobrin"), 1);
    EXPECT_FALSE(lab->water_2->getComponent<platform::AudioSource>()->isPlaying());
    // Losing both the drag and the collider means the cleaner can't be picked up while it leaves.
    EXPECT_EQ(cleaner->getComponent<LabItemsDrag>(), nullptr);
    EXPECT_EQ(cleaner->getComponent<platform::BoxCollider>(), nullptr);
    release();
    seconds(1.1);
    EXPECT_EQ(cleaner->transform().localPosition(), glm::vec3(800.f, -200.f, 0.f)) << "the cleaner leaves";
}

}  // namespace
