/*
 * Checks two ways of moving about: Scene2, which slides a row of three pages 10 units at a time,
 * and SwitchScene, which loads a scene by its position in the build list. The tests set no
 * references on Scene2; they create objects named "Objs", "NextBtn" and "BackBtn" first and run a
 * frame before pressing. Presses are made by calling the methods directly, so a press can arrive
 * even when its button is disabled. Refused loads are judged by the log and by the active scene
 * staying the same.
 */
#include "GameFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "app/Scene2.h"
#include "app/SwitchScene.h"
#include "platform/device/Device.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/ui/Button.h"

namespace {

class SceneSwitchersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Build positions are indexes into this list: Zero is 0, One is 1 and Two is 2, so 3 and
        // -1 both fall outside.
        engine->setBuildList({"Zero", "One", "Two"});
        for (const char* name : {"Zero", "One", "Two"})
            engine->registerScene(name, [](platform::Engine& e, platform::Scene&) { e.createObject("Marker"); });
    }
    platform::SceneObject* button(const char* name) {
        auto* o = engine->createObject(name);
        o->addComponent<platform::ToolkitSprite>();
        o->addComponent<platform::ToolkitButton>();
        return o;
    }
    // Looks at the button component's own enabled flag; the dimming is separate state on the
    // sprite, read by alpha().
    bool usable(platform::SceneObject* o) { return o->getComponent<platform::ToolkitButton>()->enabled(); }
    float alpha(platform::SceneObject* o) { return o->getComponent<platform::ToolkitSprite>()->color.a; }
};

TEST_F(SceneSwitchersTest, SliderWalksItsThreePagesAndDimsTheEnds) {
    auto* objs = engine->createObject("Objs");
    auto* next = button("NextBtn");
    auto* back = button("BackBtn");
    auto* slider = engine->createObject("Slider")->addComponent<Scene2>();
    frames(1);
    EXPECT_FALSE(usable(back));
    EXPECT_FLOAT_EQ(alpha(back), 0.4f);
    EXPECT_TRUE(usable(next));
    EXPECT_EQ(device().orientation(), platform::ScreenOrientation::LandscapeLeft);

    slider->NextBtn();
    EXPECT_FALSE(usable(next)) << "no further press until the slide is over";
    EXPECT_TRUE(usable(back));
    EXPECT_FLOAT_EQ(alpha(back), 1.f);
    // The overshoot is gone once the slide ends, so the lowest x is gathered frame by frame. The
    // 36 frames are 0.6 seconds, the same wait the later slides get.
    float furthest = 0.f;
    for (int i = 0; i < 36; ++i) {
        frames(1);
        furthest = std::min(furthest, objs->transform().position().x);
    }
    EXPECT_LT(furthest, -10.2f) << "the elastic ease overshoots";
    EXPECT_FLOAT_EQ(objs->transform().position().x, -10.f);
    EXPECT_TRUE(usable(next));

    slider->NextBtn();
    seconds(0.6);
    EXPECT_FLOAT_EQ(objs->transform().position().x, -20.f);
    // The two counters mirror each other: two steps forward give 2 and -2, and the row stands at 2
    // × -10 = -20.
    EXPECT_EQ(slider->F1Counter, 2);
    EXPECT_EQ(slider->F2Counter, -2);
    EXPECT_FALSE(usable(next));
    EXPECT_FLOAT_EQ(alpha(next), 0.4f);
    EXPECT_TRUE(usable(back));
    // One "1" has been logged on reaching the last page; the second is expected once the row is
    // back on the first.
    EXPECT_EQ(count("1"), 1);

    slider->BackBtn();
    // Next comes back as soon as the row leaves the last page, so it is checked before the slide
    // has run.
    EXPECT_TRUE(usable(next));
    EXPECT_FLOAT_EQ(alpha(next), 1.f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(objs->transform().position().x, -10.f);
    EXPECT_TRUE(usable(back));

    slider->BackBtn();
    seconds(0.6);
    EXPECT_FLOAT_EQ(objs->transform().position().x, 0.f);
    EXPECT_FALSE(usable(back));
    EXPECT_FLOAT_EQ(alpha(back), 0.4f);
    EXPECT_EQ(count("1"), 2);
}

TEST_F(SceneSwitchersTest, APressDuringASlideKeepsThePagesInStep) {
    auto* objs = engine->createObject("Objs");
    button("NextBtn");
    button("BackBtn");
    auto* slider = engine->createObject("Slider")->addComponent<Scene2>();
    frames(1);
    slider->NextBtn();
    // Eight frames are well short of the 36 a slide is given, so Back arrives with the row between
    // two pages. One step forward and one back must still end at page 0 and x = 0, not at an
    // offset from where the row happened to be.
    frames(8);
    // Back is usable during a forward slide; pressing it there must not leave the row between pages.
    slider->BackBtn();
    seconds(1);
    EXPECT_FLOAT_EQ(objs->transform().position().x, 0.f);
    EXPECT_EQ(slider->F1Counter, 0);
}

TEST_F(SceneSwitchersTest, LoadsByBuildPositionAndRefusesPositionsOutsideTheList) {
    ASSERT_TRUE(engine->loadSceneNow("Zero"));
    auto* sw = engine->createObject("Switch")->addComponent<SwitchScene>();
    for (int bad : {3, -1}) {
        // Emptied for each bad position, so the single line found below must be the warning for
        // this one.
        platform::Log::clear();
        sw->ChangeScene(bad);
        frames(1);
        EXPECT_EQ(engine->activeSceneName(), "Zero");
        ASSERT_EQ(platform::Log::lines().size(), 1u);
        EXPECT_EQ(platform::Log::lines()[0].level, platform::LogLevel::Warning);
        EXPECT_NE(platform::Log::lines()[0].text.find(std::to_string(bad)), std::string::npos);
    }
    sw->ChangeScene(1);
    frames(1);
    EXPECT_EQ(engine->activeSceneName(), "One");

    auto* slider = engine->createObject("Slider")->addComponent<Scene2>();
    // The list has no position 5, yet the load goes from One to Two, so the argument is not used
    // as a plain build position.
    slider->NextScene(5);
    frames(1);
    EXPECT_EQ(engine->activeSceneName(), "Two");
}

// The game's own build list, read from its file, so a scene added to it needs no change here.
class GameBuildListTest : public GameFixture {};

TEST_F(GameBuildListTest, AMenuSwitcherPastTheEndNamesTheListsSizeAndLoadsNothing) {
    std::ifstream in(std::string(LH_SOURCE_DIR) + "/scenes/build.json");
    // The false turns parse exceptions off: a missing or broken file gives a discarded value,
    // which is not an object, and the test stops at the assert below instead of throwing.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc["scenes"].is_array());
    const int scenes = int(doc["scenes"].size());
    ASSERT_GT(scenes, 3);
    // A fatal failure inside a helper returns from the helper alone; this wrapper ends the test
    // too, so the lookup below never runs without the menu.
    ASSERT_NO_FATAL_FAILURE(reachMainMenu());
    auto* sw = engine->find("HowToPlayBtn")->getComponent<SwitchScene>();
    ASSERT_NE(sw, nullptr);
    // The first position past the end, and one far past it.
    for (int bad : {scenes, 42}) {
        platform::Log::clear();
        sw->ChangeScene(bad);
        frames(2);
        // The whole message is compared. With 12 scenes, for example, position 12 must report "the
        // build list has 12 scenes, 0 to 11".
        EXPECT_EQ(count("SwitchScene.ChangeScene: no scene at build position " + std::to_string(bad) +
                        " (the build list has " + std::to_string(scenes) + " scenes, 0 to " +
                        std::to_string(scenes - 1) + ")"),
                  1)
            << platform::Log::lines().size() << " lines logged";
        EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
    }
}

}  // namespace
