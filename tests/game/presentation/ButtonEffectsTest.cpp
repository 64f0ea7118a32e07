/*
 * Checks the small looping effects by adding each to a bare object, stepping game time and
 * comparing position, scale, angle, alpha or texture offset with values worked out from its speed
 * and range. Most tests sample the far end of a cycle and then its start, so both the size and the
 * period are pinned. The blink is random, so only its limits and variety are checked. The
 * background scroll is different in that it changes a material shared by several renderers, and a
 * second renderer is used to observe that.
 */
#include "PresentationFixture.h"

#include "platform/media/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/tween/Tween.h"
#include "presentation/ArrowEffect.h"
#include "presentation/BlinkEffect.h"
#include "presentation/ButtonEffect.h"
#include "presentation/DownArrowEffect.h"
#include "presentation/LeftArrowEffect.h"
#include "presentation/ScaleBtnEffect.h"
#include "presentation/ScrollScript.h"
#include "presentation/bgScrollling.h"

#include <cmath>
#include <set>

namespace {

class ButtonEffectsTest : public PresentationFixture {
protected:
    // The position is set before the effect is added, so the effect can only ever see this place
    // as its start. The object is returned, not the component, because the tests look at the
    // transform.
    template <class C>
    platform::SceneObject* with(glm::vec3 at = glm::vec3(0.f)) {
        auto* o = engine->createObject("Effect");
        o->transform().setPosition(at);
        o->addComponent<C>();
        return o;
    }
};

TEST_F(ButtonEffectsTest, BobsWobblesAndPulsesBetweenTheirEnds) {
    auto* down = with<DownArrowEffect>({1.f, 2.f, 0.f});
    auto* left = with<LeftArrowEffect>({1.f, 2.f, 0.f});
    auto* wobble = with<ButtonEffect>();
    auto* pulse = with<ScaleBtnEffect>();
    frames(1);
    EXPECT_NEAR(wobble->transform().eulerAngles().z, 5.f, 1e-3f);
    // Half a second: the movers and the pulse are at their far end...
    seconds(0.5);
    EXPECT_NEAR(down->transform().position().y, 1.8f, 1e-3f);
    EXPECT_NEAR(left->transform().position().x, 1.2f, 1e-3f);
    // The left arrow also ends up at z -2 although it was placed at z 0.
    EXPECT_NEAR(left->transform().position().z, -2.f, 1e-3f);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.1f, 1e-3f);
    EXPECT_NEAR(pulse->transform().localScale().z, 1.f, 1e-3f) << "the pulse names x and y only";
    // ...and back at the start after another half.
    seconds(0.5);
    EXPECT_NEAR(down->transform().position().y, 2.f, 1e-3f);
    EXPECT_NEAR(left->transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.f, 1e-3f);
    // The wobble turns 10 degrees at 45 a second: at −5 after 2/9 s, back at +5 after 4/9 s.
    float lowest = 360.f, highest = 0.f;
    // Sixty frames are one second, a little over two full swings of 4/9 second, so both ends are
    // passed whatever the phase at the start.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        float z = wobble->transform().eulerAngles().z;
        // Angles are read back from 0 to 360, so -5 arrives as 355 and has to be shifted before
        // taking the minimum. At 45 degrees a second a frame covers 0.75 degrees, so the nearest
        // sample can miss an end by up to 0.375, which the 0.5 tolerance covers.
        if (z > 180.f) z -= 360.f;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    EXPECT_NEAR(lowest, -5.f, 0.5f);
    EXPECT_NEAR(highest, 5.f, 0.5f);
    // Exactly one tween per object also shows that the loops do not pile up new tweens with each
    // cycle.
    for (auto* o : {down, left, wobble, pulse}) EXPECT_EQ(platform::ptween::count(o), 1) << "each loops for ever";
}

TEST_F(ButtonEffectsTest, ArrowBreathesOnItsXScaleOnly) {
    auto* arrow = with<ArrowEffect>();
    // Fixes the starting scale before the first frame, so the far end is 1 - 0.02 = 0.98.
    arrow->transform().setLocalScale({1.f, 1.f, 1.f});
    frames(1);
    // 0.02 of scale at 0.1 a second: the far end after 0.2 s.
    seconds(0.2);
    EXPECT_NEAR(arrow->transform().localScale().x, 0.98f, 1e-3f);
    EXPECT_FLOAT_EQ(arrow->transform().localScale().y, 1.f);
    seconds(0.2);
    EXPECT_NEAR(arrow->transform().localScale().x, 1.f, 1e-3f);
}

TEST_F(ButtonEffectsTest, BlinkStartsHiddenAndEveryPhaseLastsAFreshRandomTimeUpToASecond) {
    auto* o = engine->createObject("Star");
    auto* sprite = o->addComponent<platform::ToolkitSprite>();
    auto* blink = o->addComponent<BlinkEffect>();
    frames(1);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.f);
    // A set keeps distinct values only, so its size at the end tells how many different waits were
    // drawn.
    std::set<float> waits{blink->time};
    int changes = 0;
    float alpha = sprite->color.a;
    double since = 0.0, longest = 0.0;
    // Six hundred frames are ten seconds. A phase is timed only when the alpha changes, so the
    // unfinished one at the end is not measured.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        since += 1.0 / 60.0;
        if (sprite->color.a != alpha) {
            ++changes;
            longest = std::max(longest, since);
            since = 0.0;
            alpha = sprite->color.a;
            waits.insert(blink->time);
            EXPECT_GE(blink->time, 0.f);
            EXPECT_LE(blink->time, 1.f);
        }
    }
    EXPECT_GT(changes, 10);
    // A change is noticed on the first frame after the wait has run out, hence one frame of slack
    // on top of the second.
    EXPECT_LE(longest, 1.0 + 1.0 / 60.0);
    EXPECT_GT(waits.size(), 5u) << "the waits are drawn afresh";
}

TEST_F(ButtonEffectsTest, ScrollDriftsAlongTheObjectsOwnAxes) {
    auto* plain = with<ScrollScript>();
    auto* turned = with<ScrollScript>();
    turned->transform().setEulerAngles({0.f, 0.f, 90.f});
    seconds(1);
    // Three units in one second along the object's own negative x. A quarter turn about z maps
    // (-3, 0) to (0, -3), which is why the turned object moves in y.
    EXPECT_NEAR(plain->transform().position().x, -3.f, 1e-3f);
    EXPECT_NEAR(turned->transform().position().y, -3.f, 1e-3f) << "own −x points down when turned a quarter";
    EXPECT_NEAR(turned->transform().position().x, 0.f, 1e-3f);
}

TEST_F(ButtonEffectsTest, BackgroundScrollCyclesTheSharedTextureAndRestoresItsOffset) {
    auto makeStrip = [&](const char* name) {
        auto* o = engine->createObject(name);
        auto* r = o->addComponent<platform::SpriteRenderer>();
        r->material = "clouds";
        return r;
    };
    auto* strip = makeStrip("Strip");
    auto* twin = makeStrip("Twin");
    // Both parts of the starting offset are nonzero, so restoring it can be told from a reset to
    // zero. It is set before the scroller is added, which saves it on starting.
    strip->sharedMaterial().setMainTextureOffset({0.25f, 0.7f});
    auto* particles = engine->createObject("partical1")->addComponent<platform::ParticleSystem>();
    auto* scroll = strip->gameObject().addComponent<bgScrollling>();
    scroll->speed = 0.5f;
    // Scaled game time drives it: half a cycle a second.
    engine->step();
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(particles->sortingOrder, 50);
    EXPECT_EQ(scroll->savedOffset, glm::vec2(0.25f, 0.7f));
    while (engine->time().time < 1.0 - 1e-6) engine->step();
    // The waiting loop stops a millionth early because summed frame times may fall just short of
    // 1.0, and one extra frame would move the offset past 0.5 x 1 = 0.5.
    EXPECT_NEAR(twin->mainTextureOffset().x, 0.5f, 1e-4f) << "every renderer of the material scrolls";
    EXPECT_FLOAT_EQ(twin->mainTextureOffset().y, 0.f);
    EXPECT_TRUE(platform::Log::contains("X1 :0.5"));
    while (engine->time().time < 2.0 - 1e-6) engine->step();
    float x = strip->mainTextureOffset().x;
    // At a whole cycle rounding may leave x just above 0 or just below 1, so the distance to the
    // nearer end is tested: 0.99999 counts as 0.00001.
    EXPECT_LT(std::min(x, 1.f - x), 1e-4f) << "wrapped back to 0 after two seconds, got " << x;
    // Deactivating the scroller's object has to put the saved offset back on the shared material,
    // and the twin, which has no scroller, shows that it did.
    strip->gameObject().setActive(false);
    EXPECT_EQ(twin->mainTextureOffset(), glm::vec2(0.25f, 0.7f)) << "the vertical offset comes back too";
}

}  // namespace
