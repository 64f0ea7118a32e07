/*
 * Plays sprite sequences and fades at a known pace and samples what is shown. The animation helper
 * builds an object and remembers its image, and shownEverySecond then reads that image once a
 * second as a list of frame numbers, so a mode can be compared with a plain sequence. The fade
 * test works on single engine steps instead, because it counts the alpha changes.
 */
#include "PresentationFixture.h"

#include "platform/render/Sprite.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/ui/Image.h"
#include "presentation/CustumSpriteAnimation.h"
#include "presentation/ImageFadeInOut.h"
#include "presentation/ImageFadeOut.h"

#include <memory>
#include <vector>

namespace {

class FrameAnimationTest : public PresentationFixture {
protected:
    // Four frames of one second each on a UI image; the mode is set before the scene starts.
    CustumSpriteAnimation* animation(bool loop, bool pingPong, int frameCount = 4) {
        // The object stays inactive until its list, modes and speed are written, because the
        // component acts on them as soon as it is activated.
        auto* o = engine->createObject("Anim");
        o->setActive(false);
        image = o->addComponent<platform::Image>();
        auto* a = o->addComponent<CustumSpriteAnimation>();
        for (int i = 0; i < frameCount; ++i) {
            auto s = std::make_shared<platform::Sprite>();
            s->name = "f" + std::to_string(i);
            a->spriteAnimation.push_back(s);
        }
        a->loop = loop;
        a->pingPong = pingPong;
        a->playAnimation = true;
        a->spriteSwitchSpeed = 1.f;
        o->setActive(true);
        return a;
    }
    // The frame shown at each whole second, starting with the first frame.
    std::vector<int> shownEverySecond(int count) {
        std::vector<int> out;
        // One frame in, the first picture is up, and the later samples fall just after the whole
        // seconds instead of before a switch.
        frames(1);
        for (int i = 0; i < count; ++i) {
            // The digits after the leading f are the frame number; -1 stands for an image with no
            // sprite yet.
            out.push_back(image->sprite ? std::stoi(image->sprite->name.substr(1)) : -1);
            seconds(1);
        }
        return out;
    }
    // Belongs to the object made last: another call to animation redirects shownEverySecond to the
    // new image.
    platform::Image* image = nullptr;
};

TEST_F(FrameAnimationTest, ModesShowTheirFrameSequences) {
    {
        animation(false, false);
        EXPECT_EQ(shownEverySecond(7), (std::vector<int>{0, 1, 2, 3, 3, 3, 3})) << "once stays on the last";
    }
    {
        animation(true, false);
        EXPECT_EQ(shownEverySecond(9), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    }
    {
        animation(false, true);
        // Frame 3 stays three intervals; frame 1 of the way back gives way to the new run's 0.
        EXPECT_EQ(shownEverySecond(13), (std::vector<int>{0, 1, 2, 3, 3, 3, 2, 0, 1, 2, 3, 3, 3}));
    }
}

TEST_F(FrameAnimationTest, StoppingOnTheWayBackKeepsTheFrameShownAndStartingAgainRestarts) {
    auto* a = animation(false, true);
    frames(1);
    seconds(5.5);  // on the way back, frame 3 shown again
    a->AnimationStatus(false);
    // A run takes seven seconds, so a routine still going would stand at 10.5 s, 3.5 s into the
    // second run, and show f3 as well. The routine count below is what tells stopped from running.
    seconds(5);
    EXPECT_EQ(image->sprite->name, "f3");
    EXPECT_EQ(engine->scheduler().routineCount(*a), 0u);
    a->AnimationStatus(true);
    EXPECT_EQ(image->sprite->name, "f0");
    a->StopCoroutine_Custum();
    // Three seconds would have brought f3 if the routine had kept going.
    seconds(3);
    EXPECT_EQ(image->sprite->name, "f0");
}

TEST_F(FrameAnimationTest, AnEmptyPictureListEndsTheRoutineInEveryMode) {
    for (bool loop : {false, true})
        for (bool pingPong : {false, true}) {
            // Both flags together are the error case, which has its own test below.
            if (loop && pingPong) continue;
            auto* a = animation(loop, pingPong, 0);
            frames(2);
            EXPECT_EQ(engine->scheduler().routineCount(*a), 0u) << "loop " << loop << " pingPong " << pingPong;
        }
}

TEST_F(FrameAnimationTest, TwoModesAtOnceAreAllClearedWithTheErrorLine) {
    auto* a = animation(true, true);
    // No step has run since activation, so the flags are cleared during the activation itself.
    EXPECT_FALSE(a->loop);
    EXPECT_FALSE(a->pingPong);
    EXPECT_FALSE(a->playSingleTime);
    ASSERT_EQ(count("Only One type Canbe Activated"), 1);
    for (auto& l : platform::Log::lines())
        if (l.text == "Only One type Canbe Activated") {
            EXPECT_EQ(l.level, platform::LogLevel::Error);
        }
    EXPECT_EQ(shownEverySecond(6), (std::vector<int>{0, 1, 2, 3, 3, 3})) << "it then plays once";
}

TEST_F(FrameAnimationTest, FadesRiseFromTransparentForAboutASecondAndStopShortOfOpaque) {
    for (bool out : {false, true}) {
        auto* o = engine->createObject("Sprite");
        auto* sprite = o->addComponent<platform::ToolkitSprite>();
        if (out)
            o->addComponent<ImageFadeOut>();
        else
            o->addComponent<ImageFadeInOut>();
        engine->step();
        EXPECT_FLOAT_EQ(sprite->color.a, 0.f);
        int values = 0;
        float last = 0.f;
        for (int i = 0; i < 90; ++i) {
            engine->step();
            if (sprite->color.a != last) ++values;
            EXPECT_GE(sprite->color.a, last) << "it only fades in";
            last = sprite->color.a;
        }
        // Of the 90 steps 60 change the alpha, which leaves 30 in which it must stand still.
        EXPECT_EQ(values, 60);
        EXPECT_LT(last, 1.f);
        EXPECT_GT(last, 0.98f);
    }
}

}  // namespace
