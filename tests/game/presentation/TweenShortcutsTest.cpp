/*
 * Runs the tween shortcuts against a small live scene: a star with a sprite under an offset
 * parent, and a receiver that counts completion calls. The tests start a shortcut directly or by
 * its registered name, let the fixture's clock run, then read the star's transform, its sprite or
 * the number of live tweens. Steps inside a test build on the pose the previous shortcut left
 * behind, so changing their order changes the expected numbers. The last test turns to names that
 * resolve to no active object and checks the log instead.
 */
#include "PresentationFixture.h"

#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/tween/Tween.h"
#include "presentation/TweenShortcuts.h"

#include <functional>
#include <memory>

namespace {

// Counts the completion calls the shortcuts send to it.
struct ShortcutProbe : platform::Behaviour {
    int pings = 0;
    void Ping() { ++pings; }
};

class TweenShortcutsTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        // The shortcuts take their completion method as text, so Ping needs a registered name that
        // "Ping" can be matched to.
        platform::Registry::global().component<ShortcutProbe>("ShortcutProbe").method("Ping", &ShortcutProbe::Ping);
        shortcuts = engine->createObject("Shortcuts")->addComponent<TweenShortcuts>();
        parent = engine->createObject("Parent");
        // The offset keeps local and world coordinates apart: local x 1 is world x 11, so a
        // shortcut working in the wrong space misses its target by 10.
        parent->transform().setPosition({10.f, 0.f, 0.f});
        star = engine->createObject("Star", &parent->transform());
        sprite = star->addComponent<platform::ToolkitSprite>();
        probe = engine->createObject("Receiver")->addComponent<ShortcutProbe>();
        frames(1);
    }
    // Raw pointers filled by SetUp and never deleted here; the objects come from the fixture's
    // engine.
    TweenShortcuts* shortcuts = nullptr;
    platform::SceneObject* parent = nullptr;
    platform::SceneObject* star = nullptr;
    platform::ToolkitSprite* sprite = nullptr;
    ShortcutProbe* probe = nullptr;
};

TEST_F(TweenShortcutsTest, MovesIsLocalWhileTheSpeedAndLoopMovesAreWorld) {
    // The target (1, 2) is local, so the star ends at world (11, 2). The numbers after it are a
    // duration of 1 second and no delay.
    shortcuts->Moves("Star", 1.f, 2.f, 1.f, 0.f, "linear", "Ping", "Receiver");
    seconds(1.1);
    EXPECT_NEAR(star->transform().position().x, 11.f, 1e-3f);
    EXPECT_NEAR(star->transform().position().y, 2.f, 1e-3f);
    EXPECT_EQ(probe->pings, 1);
    // 5 units at 10 a second, in world coordinates.
    shortcuts->MovesSpeed("Star", 6.f, 2.f, 10.f, 0.f, "linear", "", "");
    // Half of the 0.5 second trip: 11 - 0.25 * 10 = 8.5. The star is still moving here, so the
    // tolerance is wider than for the resting positions.
    seconds(0.25);
    EXPECT_NEAR(star->transform().position().x, 8.5f, 1e-2f);
    // Brings the total to 0.55 seconds, just past the end. A target taken as local would have left
    // the star at world x 16.
    seconds(0.3);
    EXPECT_NEAR(star->transform().position().x, 6.f, 1e-3f);
    shortcuts->MovesLoop("Star", 7.f, 2.f, 1.f, 0.f, "linear", "pingPong", "Ping", "Receiver");
    seconds(1);
    EXPECT_NEAR(star->transform().position().x, 7.f, 1e-3f);
    // After ten more one-second legs the tween is still live, and the count of pings is still the
    // one from the first Moves.
    seconds(10);
    EXPECT_EQ(platform::ptween::count(star), 1) << "a ping-pong loop never completes";
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(TweenShortcutsTest, ScenesAndScriptsReachEveryShortcutByName) {
    using platform::MethodArgs;
    auto& registry = platform::Registry::global();
    // The longest shortcut, all nine arguments bound as a scene's control passes them.
    ASSERT_TRUE(registry.call(*shortcuts, "MovesLoop",
                              MethodArgs{std::string("Star"), 7.f, 2.f, 1.f, 0.f, std::string("linear"),
                                         std::string("none"), std::string("Ping"), std::string("Receiver")}));
    // With "none" as the loop type the same shortcut does finish: the star goes from world x 10 to
    // 7 in one second and Ping is called once.
    seconds(1.1);
    EXPECT_NEAR(star->transform().position().x, 7.f, 1e-3f);
    EXPECT_EQ(probe->pings, 1);
    ASSERT_TRUE(registry.call(*shortcuts, "LocalPosition", MethodArgs{std::string("Star"), 1.f, 2.f}));
    EXPECT_EQ(star->transform().localPosition(), glm::vec3(1.f, 2.f, 0.f));
    // These fifteen are only looked up, not called. With MovesLoop and LocalPosition above they
    // make up the seventeen shortcuts that the last test calls.
    for (const char* name : {"Rotations", "RotationsSpeed", "RotationsLoop", "Moves", "MovesSpeed", "Scales",
                             "ScalesSpeed", "ScalesLoop", "LocalRotation", "EulerAngleRotation", "LocalScale",
                             "ChangeSprite", "Clr", "ClrIngredients", "SortingOrders"})
        EXPECT_NE(registry.method(*shortcuts, name), nullptr) << name;
}

TEST_F(TweenShortcutsTest, RotationsAndScalesReachTheirTargets) {
    // One second of turning after half a second of delay. easeOutBack overshoots its target before
    // it settles, so the angle is read only before the start and after the end.
    shortcuts->Rotations("Star", 90.f, 1.f, 0.5f, "easeOutBack", "Ping", "");
    seconds(0.5);
    EXPECT_NEAR(star->transform().eulerAngles().z, 0.f, 1e-3f) << "still waiting out the delay";
    // 1.6 seconds in all, past the 1.5 that delay and turn take together.
    seconds(1.1);
    EXPECT_NEAR(star->transform().eulerAngles().z, 90.f, 1e-3f);
    // 90 degrees at 180 a second, in the parent's space.
    parent->transform().setEulerAngles({0.f, 0.f, 30.f});
    // The star's local angle is still 90 after the parent turns, so 90 degrees remain and take 0.5
    // seconds. In world space the end angle would read 210.
    shortcuts->RotationsSpeed("Star", 180.f, 180.f, 0.f, "linear", "", "");
    seconds(0.55);
    EXPECT_NEAR(star->transform().localEulerAngles().z, 180.f, 1e-3f);
    shortcuts->Scales("Star", 2.f, 3.f, 1.f, 0.f, "linear", "", "");
    seconds(1.1);
    EXPECT_EQ(star->transform().localScale(), glm::vec3(2.f, 3.f, 1.f));
    // Only y has a way to go, from 3 to 1: two units at 4 a second take 0.5 seconds.
    shortcuts->ScalesSpeed("Star", 2.f, 1.f, 4.f, 0.f, "linear", "", "");
    seconds(0.55);
    EXPECT_NEAR(star->transform().localScale().y, 1.f, 1e-3f);
    shortcuts->ScalesLoop("Star", 1.f, 1.f, 0.5f, 0.f, "linear", "loop", "", "");
    shortcuts->RotationsLoop("Star", 0.f, 90.f, 0.f, "linear", "loop", "", "");
    // Long enough for ten legs of the scale loop. The count of 2 shows that both loops are still
    // live and that the finished tweens above no longer count.
    seconds(5);
    EXPECT_EQ(platform::ptween::count(star), 2);
}

TEST_F(TweenShortcutsTest, SettersWriteAtOnceWithZeroDepthAndTheirColourUnits) {
    // Depths other than 0 and 1 make it visible that the two-number setters below overwrite z with
    // 0 instead of keeping it.
    star->transform().setLocalPosition({1.f, 1.f, 5.f});
    star->transform().setLocalScale({1.f, 1.f, 7.f});
    shortcuts->LocalPosition("Star", 2.f, 3.f);
    shortcuts->LocalScale("Star", 4.f, 5.f);
    EXPECT_EQ(star->transform().localPosition(), glm::vec3(2.f, 3.f, 0.f));
    EXPECT_EQ(star->transform().localScale(), glm::vec3(4.f, 5.f, 0.f));
    shortcuts->LocalRotation("Star", 0.f, 0.f, 40.f);
    EXPECT_NEAR(star->transform().localEulerAngles().z, 40.f, 1e-3f);
    parent->transform().setEulerAngles({0.f, 0.f, 30.f});
    // Sets the world angle: under a parent turned by 30, world 50 is local 20. LocalRotation above
    // writes the local angle directly.
    shortcuts->EulerAngleRotation("Star", 0.f, 0.f, 50.f);
    EXPECT_NEAR(star->transform().eulerAngles().z, 50.f, 1e-3f);
    EXPECT_NEAR(star->transform().localEulerAngles().z, 20.f, 1e-3f);

    shortcuts->ClrIngredients("Star", 255.f, 255.f, 255.f, 255.f);
    EXPECT_EQ(sprite->color, platform::Color(1.f, 1.f, 1.f, 1.f));
    // Channels are given from 0 to 255 and stored from 0 to 1: 51 / 255 = 0.2 and 127.5 / 255 =
    // 0.5.
    shortcuts->ClrIngredients("Star", 255.f, 0.f, 51.f, 127.5f);
    EXPECT_NEAR(sprite->color.b, 0.2f, 1e-6f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-6f);
    // Clr takes an alpha that is already between 0 and 1 and resets the other channels to white,
    // so the colour set above does not survive.
    shortcuts->Clr("Star", 0.25f);
    EXPECT_EQ(sprite->color, platform::Color(1.f, 1.f, 1.f, 0.25f));
    shortcuts->SortingOrders("Star", 12);
    EXPECT_EQ(sprite->sortingOrder, 12);

    auto collection = std::make_shared<platform::SpriteCollection>();
    // Names and frames are parallel lists: entry i of one belongs to entry i of the other, so both
    // are pushed together.
    for (const char* n : {"open", "shut"}) {
        auto s = std::make_shared<platform::Sprite>();
        s->name = n;
        collection->frameNames.push_back(n);
        collection->frames.push_back(s);
    }
    sprite->collection = collection;
    sprite->spriteName = "open";
    shortcuts->ChangeSprite("Star", "shut");
    EXPECT_EQ(sprite->spriteName, "shut");
}

TEST_F(TweenShortcutsTest, ANameWithoutAnActiveObjectWarnsOnceAndDoesNothing) {
    auto* hidden = engine->createObject("Hidden");
    hidden->addComponent<platform::ToolkitSprite>();
    // An object that exists but is inactive has to be treated just like a name nobody has.
    hidden->setActive(false);
    // Each entry fixes all arguments but the name, so every shortcut can be run through the same
    // checks.
    std::function<void(const std::string&)> calls[] = {
        [&](const std::string& n) { shortcuts->Rotations(n, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->RotationsSpeed(n, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->RotationsLoop(n, 1, 1, 0, "linear", "loop", "", ""); },
        [&](const std::string& n) { shortcuts->Moves(n, 1, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->MovesSpeed(n, 1, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->MovesLoop(n, 1, 1, 1, 0, "linear", "loop", "", ""); },
        [&](const std::string& n) { shortcuts->Scales(n, 1, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->ScalesSpeed(n, 1, 1, 1, 0, "linear", "", ""); },
        [&](const std::string& n) { shortcuts->ScalesLoop(n, 1, 1, 1, 0, "linear", "loop", "", ""); },
        [&](const std::string& n) { shortcuts->LocalRotation(n, 1, 1, 1); },
        [&](const std::string& n) { shortcuts->EulerAngleRotation(n, 1, 1, 1); },
        [&](const std::string& n) { shortcuts->LocalPosition(n, 1, 1); },
        [&](const std::string& n) { shortcuts->LocalScale(n, 1, 1); },
        [&](const std::string& n) { shortcuts->ChangeSprite(n, "x"); },
        [&](const std::string& n) { shortcuts->Clr(n, 1); },
        [&](const std::string& n) { shortcuts->ClrIngredients(n, 1, 1, 1, 1); },
        [&](const std::string& n) { shortcuts->SortingOrders(n, 1); },
    };
    int i = 0;
    for (auto& call : calls) {
        // Puts the index in the table into a failure message, since the lambdas have no names of
        // their own.
        SCOPED_TRACE(i++);
        for (const char* name : {"Nobody", "Hidden"}) {
            platform::Log::clear();
            call(name);
            // Has to stop the test on failure, because the next line reads the first log entry.
            ASSERT_EQ(warnings(), 1);
            EXPECT_NE(platform::Log::lines()[0].text.find(std::string("'") + name + "'"), std::string::npos);
        }
    }
    // Gives a tween started by mistake time to move the hidden object before its position is
    // checked.
    frames(5);
    EXPECT_EQ(hidden->transform().localPosition(), glm::vec3(0.f));
    EXPECT_EQ(platform::ptween::count(hidden), 0);
}

}  // namespace
