#include "PresentationFixture.h"

#include "app/GameManager.h"
#include "platform/device/Device.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics3D.h"
#include "presentation/Drag.h"
#include "presentation/DragRotation.h"
#include "presentation/EatScript.h"

namespace {

class TouchHelpersTest : public PresentationFixture {
protected:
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
    press(-2.2f, 0.1f);
    moveTo(0.f, 3.f);
    EXPECT_NEAR(a->transform().position().x, 0.2f, 1e-3f) << "held at the same offset from the finger";
    EXPECT_NEAR(a->transform().position().y, 2.9f, 1e-3f);
    release(0.f, 3.f);
    EXPECT_EQ(a->transform().position(), glm::vec3(-2.f, 0.f, 0.f));
    // The start is shared: B's pick-up is where A now goes back to if its release is stale.
    press(2.f, 0.f);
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
    moveTo(-1.f, 0.1f);
    EXPECT_GT(wheel->transform().eulerAngles().z, 170.f);
    EXPECT_EQ(DragRotation::count, before + 2);
    // Holding still turns nothing more.
    frames(3);
    EXPECT_EQ(DragRotation::count, before + 2);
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
    sound->clip->length = 1.f;
    frames(1);
    ASSERT_NE(eat->fsScript.get(), nullptr) << "made with the EatScript";
    auto masks = [&] {
        int n = 0;
        engine->forEachObject([&](platform::SceneObject& o) {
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
    EXPECT_EQ(lines(), bite);
    EXPECT_EQ(masks(), 2);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(device().cursorVisible());
    EXPECT_NEAR(eat->offset.y, -1.f, 1e-3f);
    platform::Log::clear();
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
        eat->fsScript->AddMask(p.x, p.y);
        expected += p.bites ? 1 : 0;
        EXPECT_EQ(lines(), p.bites ? bite : miss);
        EXPECT_EQ(masks(), expected);
    }
}

}  // namespace
