/*
 * Drives three scene decorations with simulated fingers and engine time, and checks where things
 * end up on screen. The sieve test feeds pointer steps until the component removes itself, the eye
 * test compares the pupil's place with the finger's, and the flight test lets seconds pass before
 * it calls the button handler directly. Each press, move or release from the fixture steps the
 * engine once, so counting calls also counts frames.
 */
#include "PresentationFixture.h"

#include "platform/device/Device.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics3D.h"
#include "platform/store/PreferenceStore.h"
#include "presentation/Eye.h"
#include "presentation/MoveLeft.h"
#include "presentation/meshDrag.h"

namespace {

class DecorTest : public PresentationFixture {};

TEST_F(DecorTest, SieveHandleSlidesWithinItsRangeAndSiftsEverySecondMovedStep) {
    auto* handle = engine->createObject("Sieve");
    handle->transform().setPosition({0.9f, -0.24f, 0.f});
    handle->addComponent<platform::BoxCollider>()->size = {1.f, 1.f, 1.f};
    auto* drag = handle->addComponent<meshDrag>();
    auto* layer2 = engine->createObject("layer2");
    layer2->transform().setLocalScale({0.5f, 0.5f, 1.f});
    auto* flour = engine->createObject("flour");
    auto* sparks = engine->createObject("meshpar")->addComponent<platform::ParticleSystem>();
    int ups = 0;
    drag->ActionUpEvent.add([&] { ++ups; });
    frames(1);

    press(0.9f, -0.24f);
    moveTo(-5.f, 3.f);
    moveTo(-5.f, 3.f);
    EXPECT_NEAR(handle->transform().position().x, 0.79f, 1e-4f);
    EXPECT_NEAR(handle->transform().position().y, -0.24f, 1e-4f);
    moveTo(6.f, -3.f);
    moveTo(6.f, -3.f);
    EXPECT_NEAR(handle->transform().position().x, 1.05f, 1e-4f);
    release(6.f, -3.f);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(sparks->isPlaying());

    // Back and forth, a frame each way, until the heap is full.
    layer2->transform().setLocalScale({0.5f, 0.5f, 1.f});
    flour->transform().setLocalScale({1.f, 1.f, 1.f});
    press(1.f, -0.24f);
    // Both turning points lie inside the 0.79 to 1.05 range, so no stroke is cut short and each
    // call really moves the handle. x takes just these two literals, never a computed value, which
    // keeps the exact float comparison below reliable.
    float x = 0.8f;
    int frame = 0;
    // The component removes itself when it is done, and its absence ends the loop; the cap of 100
    // stops a sieve that never finishes. The drag pointer must not be used from here on.
    while (handle->getComponent<meshDrag>() && frame < 100) {
        moveTo(x, -0.24f);
        x = x == 0.8f ? 1.f : 0.8f;
        ++frame;
        float grown = layer2->transform().localScale().x;
        if (grown > 0.5f && grown < 0.99f) {
            EXPECT_TRUE(sparks->isPlaying());
        }
    }
    ASSERT_LT(frame, 100) << "sifting never completed";
    EXPECT_NEAR(layer2->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_FLOAT_EQ(layer2->transform().localScale().z, 0.f);
    // The flour loses the 0.5 that the layer gains, an average of 0.05 for each of ten sifts.
    EXPECT_NEAR(flour->transform().localScale().x, 0.5f, 1e-4f);
    // Ten sifts on every second step, and one more moved step to finish.
    EXPECT_NEAR(frame, 22, 2);
    EXPECT_EQ(handle->getComponent<platform::BoxCollider>(), nullptr);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(DecorTest, EyeLeansAtMostATenthTowardsThePointer) {
    auto* pupil = engine->createObject("Pupil");
    pupil->transform().setLocalPosition({1.f, 1.f, 0.f});
    pupil->addComponent<Eye>();
    // The finger lands exactly on the resting place, where the direction to it has zero length;
    // the pupil must stay put.
    press(1.f, 1.f);
    frames(3);
    EXPECT_NEAR(glm::length(pupil->transform().localPosition() - glm::vec3(1.f, 1.f, 0.f)), 0.f, 1e-4f);
    moveTo(4.f, 5.f);
    frames(3);
    glm::vec3 p = pupil->transform().localPosition();
    // The finger is (3, 4) away, a distance of 5, so a lean of 0.1 gives (0.06, 0.08).
    EXPECT_NEAR(p.x, 1.06f, 1e-3f);
    EXPECT_NEAR(p.y, 1.08f, 1e-3f);
    // A finger closer than the lean: the pupil sits under it, frame after frame.
    moveTo(1.05f, 1.f);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_NEAR(pupil->transform().localPosition().x, 1.05f, 1e-3f) << "frame " << i;
    }
}

TEST_F(DecorTest, RateButtonFliesPausesAndStartsOverUntilPressed) {
    auto* bird = engine->createObject("RateBird");
    bird->transform().setLocalPosition({-100.f, 50.f, 0.f});
    auto* fly = bird->addComponent<MoveLeft>();
    fly->right_X_Pos = 200.f;
    frames(1);
    EXPECT_FLOAT_EQ(fly->xStartPos, -100.f);
    seconds(1);
    EXPECT_NEAR(bird->transform().localPosition().x, 200.f, 1e-2f) << "300 units a second";
    seconds(9.9);
    EXPECT_NEAR(bird->transform().localPosition().x, 200.f, 1e-2f) << "resting at the right end";
    // The rest has now lasted 10.1 s. With a 10 s rest the new flight is 0.1 s old, at about -100
    // + 30 = -70.
    seconds(0.2);
    EXPECT_LT(bird->transform().localPosition().x, 0.f) << "back at the start for the next flight";

    fly->RateBtnClicked();
    EXPECT_EQ(platform::Prefs::GetInt("GiveRate"), 1);
    EXPECT_FALSE(bird->activeSelf());
    ASSERT_EQ(device().openedURLs().size(), 1u);
    EXPECT_EQ(device().openedURLs()[0], "https://play.google.com/store/apps/details?id=com.brellow.lessonhop.app");
    auto reports = engine->transcript().eventsOfType("analytics");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["name"], "GamePlay");
    EXPECT_EQ(reports[0]["params"]["RateGame"], "Bird Btn Clicked");
    // Rated: it hides whenever it is enabled again.
    bird->setActive(true);
    EXPECT_FALSE(bird->activeSelf());
}

}  // namespace
