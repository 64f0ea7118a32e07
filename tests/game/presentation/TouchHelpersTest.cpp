/*
 * Exercises components that react to a finger on a collider, and one that reacts to a 2D trigger.
 * The touch tests send presses and moves through the fixture, which steps the engine after each,
 * and then read positions, angles, log lines and the cursor state. Where the pointer path is not
 * the point, the tests call the component's method directly. Some of the state outlives a single
 * object, such as the drag start in GameManager and the static spin count, so the tests overwrite
 * it or compare with its earlier value.
 */
#include "PresentationFixture.h"

#include "app/GameManager.h"
#include "platform/device/Device.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics3D.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "presentation/CollisionScript.h"
#include "presentation/Drag.h"
#include "presentation/DragRotation.h"
#include "presentation/EatScript.h"

namespace {

class TouchHelpersTest : public PresentationFixture {
protected:
    // The box collider is what the finger hits, so a press has to land inside its size around the
    // given position.
    platform::SceneObject* touchable(const char* name, glm::vec3 at, glm::vec3 size = {1.f, 1.f, 1.f}) {
        auto* o = engine->createObject(name);
        o->transform().setPosition(at);
        o->addComponent<platform::BoxCollider>()->size = size;
        return o;
    }
};

TEST_F(TouchHelpersTest, DraggedObjectsJumpBackToWhereTheLastDragStarted) {
    auto* a = touchable("A", {-2.f, 0.f, 0.f});
    auto* b = touchable("B", {2.f, 0.f, 0.f});
    a->addComponent<Drag>();
    b->addComponent<Drag>();
    frames(1);
    // The press is (-0.2, 0.1) off the object's centre. Keeping that offset puts the object at
    // (0.2, 2.9) when the finger reaches (0, 3).
    press(-2.2f, 0.1f);
    moveTo(0.f, 3.f);
    EXPECT_NEAR(a->transform().position().x, 0.2f, 1e-3f) << "held at the same offset from the finger";
    EXPECT_NEAR(a->transform().position().y, 2.9f, 1e-3f);
    release(0.f, 3.f);
    EXPECT_EQ(a->transform().position(), glm::vec3(-2.f, 0.f, 0.f));
    // The start is shared: B's pick-up is where A now goes back to if its release is stale.
    press(2.f, 0.f);
    // Overwrites the shared start in the middle of the drag. B then lands on (5, 5), which shows
    // that the release reads GameManager and not a copy of its own.
    GameManager::Instance().is_old_position = {5.f, 5.f, 0.f};
    release(2.f, 0.f);
    EXPECT_EQ(b->transform().position(), glm::vec3(5.f, 5.f, 0.f));
}

TEST_F(TouchHelpersTest, SpinTurnsForwardWithTheFingerOnly) {
    auto* wheel = touchable("Wheel", {0.f, 0.f, 0.f}, {4.f, 4.f, 1.f});
    auto* spin = wheel->addComponent<DragRotation>();
    auto* wall = engine->createObject("WallSound")->addComponent<platform::AudioSource>();
    wall->clip = nullptr;
    frames(1);
    // The count is static and keeps what earlier spins added, so the checks are relative to this
    // value.
    const int before = DragRotation::count;
    press(1.f, 0.f);
    EXPECT_NEAR(spin->baseAngle, 0.f, 1e-3f);
    moveTo(0.f, 1.f);  // a quarter turn counter-clockwise
    EXPECT_NEAR(wheel->transform().eulerAngles().z, 90.f, 1e-2f);
    EXPECT_EQ(DragRotation::count, before + 1);
    EXPECT_TRUE(platform::Log::contains(std::to_string(before + 1)));
    moveTo(1.f, 0.f);  // back, clockwise: it stays
    EXPECT_NEAR(wheel->transform().eulerAngles().z, 90.f, 1e-2f);
    EXPECT_EQ(DragRotation::count, before + 1);
    // The finger is now at about 174 degrees, ahead of the 90 already reached, so the wheel
    // follows and the count rises once more.
    moveTo(-1.f, 0.1f);
    EXPECT_GT(wheel->transform().eulerAngles().z, 170.f);
    EXPECT_EQ(DragRotation::count, before + 2);
    // Holding still turns nothing more.
    frames(3);
    EXPECT_EQ(DragRotation::count, before + 2);
    // Hidden first, so that the release has something to restore.
    device().setCursorVisible(false);
    release(-1.f, 0.1f);
    EXPECT_TRUE(device().cursorVisible());
}

TEST_F(TouchHelpersTest, BitesLandOnlyInsideThePlateRectangle) {
    auto* plate = touchable("Plate", {0.f, 0.f, 0.f}, {8.f, 6.f, 1.f});
    auto* eat = plate->addComponent<EatScript>();
    auto* mask = engine->createObject("DepthMask");
    mask->transform().setPosition({9.f, 9.f, 0.f});
    auto* sound = engine->createObject("eatingsound")->addComponent<platform::AudioSource>();
    sound->clip = std::make_shared<platform::AudioClip>();
    // One second outlasts the two steps of the press and release, so the sound is still playing
    // when it is checked.
    sound->clip->length = 1.f;
    frames(1);
    ASSERT_NE(eat->fsScript.get(), nullptr) << "made with the EatScript";
    auto masks = [&] {
        int n = 0;
        engine->forEachObject([&](platform::SceneObject& o) {
            // Counts by name prefix, so the original and the copies made from it are included,
            // while objects already being destroyed are left out.
            if (o.name().rfind("DepthMask", 0) == 0 && !o.isDestroying()) ++n;
        });
        return n;
    };
    auto lines = [] {
        std::vector<std::string> out;
        for (auto& l : platform::Log::lines()) out.push_back(l.text);
        return out;
    };
    const std::vector<std::string> bite{"Rect Start", "In To The Rect Start", "Rect End"},
        miss{"Rect Start", "Rect End"};
    press(0.f, -1.f);
    release(0.f, -1.f);
    // Compares the whole log, so any further line written by the press or release would fail too.
    EXPECT_EQ(lines(), bite);
    EXPECT_EQ(masks(), 2);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(device().cursorVisible());
    EXPECT_NEAR(eat->offset.y, -1.f, 1e-3f);
    platform::Log::clear();
    // Still on the plate's collider, which reaches 3 units up, but above the biting rectangle, so
    // the press arrives and leaves no mask.
    press(0.f, 0.5f);
    release(0.f, 0.5f);
    EXPECT_EQ(lines(), miss);
    EXPECT_EQ(masks(), 2);
    // The rectangle's edges belong outside it.
    struct Point {
        float x, y;
        bool bites;
    } points[] = {{2.4f, -1.f, false}, {-2.4f, -1.f, false}, {0.f, -1.91f, false},
                  {0.f, 0.f, false},   {2.39f, -1.9f, true}, {-2.39f, -0.01f, true}};
    int expected = 2;
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        platform::Log::clear();
        // Calling AddMask directly leaves out the pointer and the collider, so just the rectangle
        // is tested. It spans -2.4 to 2.4 across and -1.91 to 0 upwards, and a point on an edge is
        // a miss.
        eat->fsScript->AddMask(p.x, p.y);
        expected += p.bites ? 1 : 0;
        EXPECT_EQ(lines(), p.bites ? bite : miss);
        EXPECT_EQ(masks(), expected);
    }
}

TEST_F(TouchHelpersTest, TriggerSwallowsWhatEntersAndStartsTheCracksNamedAfterIt) {
    auto* trigger = engine->createObject("Basket");
    trigger->addComponent<platform::BoxCollider2D>()->isTrigger = true;
    auto* swallow = trigger->addComponent<CollisionScript>();
    std::vector<platform::ParticleSystem*> cracks;
    for (int i = 1; i <= 20; ++i) {
        auto* p = engine->createObject("crackParticle" + std::to_string(i))->addComponent<platform::ParticleSystem>();
        // Without this they could start by themselves in the first frame and look like cracks set
        // off by a piece.
        p->playOnAwake = false;
        cracks.push_back(p);
    }
    frames(1);
    struct Case {
        const char* entering;
        std::vector<int> starts;
        const char* line = nullptr;
    } cases[] = {{"crack1", {1, 2}, "crack1*******"},
                 {"crack2", {3, 4, 5}, "crack2"},
                 {"crack3", {6}},
                 {"crack4", {7, 8}},
                 {"crack5", {9}},
                 {"crack6", {10, 11, 12}},
                 {"crack7", {13, 14}},
                 {"crack8", {15}},
                 {"crack9", {16}},
                 {"crack10", {17, 18}},
                 {"crack11", {19, 20}},
                 {"crack12", {}},
                 {"Crack1", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entering);
        // Cracks from the previous piece may still be playing and would be taken for this one's.
        for (auto* p : cracks) p->Stop();
        platform::Log::clear();
        auto* piece = engine->createObject(c.entering);
        // The handler is called directly, without a physical contact; the frame after it lets the
        // removal of the piece take effect before the search by name.
        swallow->OnTriggerEnter2D(piece->addComponent<platform::BoxCollider2D>());
        frames(1);
        EXPECT_EQ(engine->find(c.entering), nullptr) << "the piece is swallowed";
        EXPECT_TRUE(platform::Log::contains("Trigger Basket"));
        EXPECT_TRUE(platform::Log::contains(std::string("Trigger ") + c.entering));
        if (c.line) {
            EXPECT_EQ(count(c.line), 1);
        }
        for (int i = 1; i <= 20; ++i) {
            bool expected = std::find(c.starts.begin(), c.starts.end(), i) != c.starts.end();
            EXPECT_EQ(cracks[i - 1]->isPlaying(), expected) << "crackParticle" << i;
        }
    }
}

}  // namespace
