/*
 * Drives the fluent tween calls through a real engine, one 1/60 s step at a time, and compares
 * positions, colours and callback counts with values worked out from the frame number. Tests start
 * tweens, step with frames(), then read the object, so 30 frames mean half a second unless the
 * time scale is changed. Exact comparison is used where a tween must have landed on its end value
 * or left a value alone, and a tolerance mostly in mid flight. Callbacks capture test locals by
 * reference, so those locals have to outlive the tweens that use them.
 */
#include "TweenFixture.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// Stands in for the UI image and the sprites: public fill amount and colour.
class Tinted : public Component {
public:
    // The colour and fill tweens reach these two members by name, so renaming either breaks the
    // calls below.
    Color color = Color::white();
    float fillAmount = 0.f;
};

// Signed difference of two angles in degrees, in (−180, 180].
float angleDiff(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies within (−360, 360) and one correction
    // is enough. For a = 350, b = 10 it is 340, which becomes −20; exactly −180 becomes 180.
    float d = std::fmod(a - b, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

class FluentTween : public TweenFixture {};

// No ease is set, so the halfway value shows the default: 2 + 4 · 0.75 = 5, where a linear tween
// would be at 4.
TEST_F(FluentTween, DefaultEaseIsOutQuadAndTheTweenEndsExactlyOnTime) {
    SceneObject* o = make("O", {2.f, 0.f, 0.f});
    int completed = 0;
    int64_t completedFrame = 0;
    tween::moveX(o, 6.f, 1.f).onComplete([&] {
        ++completed;
        completedFrame = engine.time().frameCount;
    });
    // Taken before the first step, so a callback fired during the 60th step reads startFrame + 60.
    int64_t startFrame = engine.time().frameCount;
    frames(30);
    // OutQuad is three quarters of the way at half time.
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-4f);
    // 59 frames in all: the tween must not finish a frame early through rounding. The next single
    // frame has to finish it.
    frames(29);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedFrame, startFrame + 60);
    EXPECT_EQ(o->transform().position().x, 6.f);
    EXPECT_FALSE(tween::isTweening(o));
    // Runs on past the end to show that the callback is not repeated.
    frames(30);
    EXPECT_EQ(completed, 1);
}

// x and y run at the same time with different durations, so each tween may write only its own
// axis. At frame 30 x is 1 + 2 · 0.5 = 2 while y has already landed on 5; z has no tween and must
// stay exactly 7.
TEST_F(FluentTween, AxisTweensOfOneObjectDoNotOverwriteEachOther) {
    SceneObject* parent = make("P", {10.f, 0.f, 0.f});
    SceneObject* o = engine.createObject("O", &parent->transform());
    o->transform().setLocalPosition({1.f, 1.f, 7.f});
    tween::localMoveX(o, 3.f, 1.f).ease(Ease::Linear);
    tween::localMoveY(o, 5.f, 0.5f).ease(Ease::Linear);
    frames(30);
    EXPECT_NEAR(o->transform().localPosition().x, 2.f, 1e-4f);
    EXPECT_EQ(o->transform().localPosition().y, 5.f);
    EXPECT_EQ(o->transform().localPosition().z, 7.f);
    frames(30);
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(3.f, 5.f, 7.f));
    // World x was never touched directly: the parent's offset still applies.
    EXPECT_NEAR(o->transform().position().x, 13.f, 1e-4f);
}

// The object is moved to y = 4 halfway through the 30 frame delay. The next 45 frames are 15 of
// delay and 30 of motion, giving 4 + 6 · 0.5 = 7. A start value captured at creation would give 5
// instead.
TEST_F(FluentTween, StartValueIsReadWhenTheDelayEnds) {
    SceneObject* o = make("O");
    tween::moveY(o, 10.f, 1.f).ease(Ease::Linear).delay(0.5f);
    frames(15);
    EXPECT_EQ(o->transform().position().y, 0.f);
    o->transform().setPosition({0.f, 4.f, 0.f});
    frames(15 + 30);
    EXPECT_NEAR(o->transform().position().y, 7.f, 1e-4f);
    frames(30);
    EXPECT_EQ(o->transform().position().y, 10.f);
}

// Both tweens keep running and the later one writes last. At frame 15 the older alone would be at
// 25 and the newer near 100, so anything above 90 shows who won.
TEST_F(FluentTween, NewerTweenOfTheSameValueWins) {
    SceneObject* o = make("O");
    tween::localMoveY(o, 100.f, 1.f).ease(Ease::Linear);
    tween::localMoveY(o, 200.f, 0.5f).ease(Ease::Linear);
    frames(15);
    EXPECT_GT(o->transform().localPosition().y, 90.f);
    frames(15);
    EXPECT_EQ(o->transform().localPosition().y, 200.f);
    // Once the newer one is done, the older one is all that writes.
    frames(1);
    EXPECT_NEAR(o->transform().localPosition().y, 100.f * 31.f / 60.f, 1e-3f);
}

// One loop setting with its expected results. Yoyo runs every second loop backwards, so an even
// count rests at the start value (0) and an odd count at the end value (10).
struct LoopCase {
    const char* name;
    int count;
    LoopType type;
    // x at 1.5 s and where it rests, for a 1 s linear tween from 0 to 10
    float atOneAndHalf;
    float final;
    int completesAtFrame;  // 0: never
};

TEST_F(FluentTween, LoopsRestartOrYoyoAndCompleteAfterTheLast) {
    const LoopCase cases[] = {
        {"once", 1, LoopType::Restart, 10.f, 10.f, 60},
        {"restart twice", 2, LoopType::Restart, 5.f, 10.f, 120},
        {"yoyo twice", 2, LoopType::Yoyo, 5.f, 0.f, 120},
        {"yoyo three times", 3, LoopType::Yoyo, 5.f, 10.f, 180},
        {"endless restart", -1, LoopType::Restart, 5.f, 5.f, 0},
        {"endless yoyo", -1, LoopType::Yoyo, 5.f, 5.f, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = make(c.name);
        int completedAt = 0;
        // Declared outside the loops because the completion callback reads it and the second loop
        // carries on from where the first stopped.
        int frame = 0;
        TweenHandle h = tween::moveX(o, 10.f, 1.f).ease(Ease::Linear).loops(c.count, c.type).onComplete([&] {
            completedAt = frame;
        });
        // Counting from 1 makes frame equal the number of steps including the current one, so a
        // one second tween completes at 60.
        for (frame = 1; frame <= 90; ++frame) engine.step();
        EXPECT_NEAR(o->transform().position().x, c.atOneAndHalf, 1e-3f);
        // Endless ones are still going after ten minutes: sample where a loop is half done.
        for (; frame <= 60 * 600 + 90; ++frame) engine.step();
        // Stepping stops at frame 36090, or 601.5 s, where both endless kinds are halfway through
        // a loop and so at 5 in either direction. The tolerance is wider than above to allow for
        // rounding over the long run.
        EXPECT_NEAR(o->transform().position().x, c.final, 1e-2f);
        EXPECT_EQ(completedAt, c.completesAtFrame);
        EXPECT_EQ(h.isActive(), c.completesAtFrame == 0);
        // Ends the endless tweens before the next case: their callbacks refer to locals of this
        // iteration.
        tween::kill(o);
    }
}

// Follows one tween through its handle. Pausing freezes the value but keeps the tween active,
// playing resumes from the same point, restarting runs the delay again, and a plain kill leaves
// the value where it is without calling back.
TEST_F(FluentTween, HandleKillPausePlayAndRestart) {
    SceneObject* o = make("O");
    int completed = 0;
    TweenHandle h = tween::moveX(o, 10.f, 1.f).ease(Ease::Linear).delay(0.5f).onComplete([&] { ++completed; });
    frames(60);  // 0.5 s delay + 0.5 s
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-3f);

    h.pause();
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(h.isPlaying());
    frames(30);
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-3f);
    h.play();
    // A further quarter second after the half already played: 10 · 0.75 = 7.5. The 30 paused
    // frames do not count.
    frames(15);
    EXPECT_NEAR(o->transform().position().x, 7.5f, 1e-3f);

    // Back to the start value at once, then the delay again.
    h.restart();
    EXPECT_EQ(o->transform().position().x, 0.f);
    frames(30);
    EXPECT_NEAR(o->transform().position().x, 0.f, 1e-5f);
    frames(30);
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-3f);

    h.kill();
    EXPECT_FALSE(h.isActive());
    frames(60);
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-3f);
    EXPECT_EQ(completed, 0);
    // An inert handle takes every call quietly.
    h.ease(Ease::InBack).delay(1.f).loops(3).setUpdate(true).pause();
    h.restart();
    EXPECT_FALSE(h.isPlaying());
}

TEST_F(FluentTween, KillWithCompleteJumpsToTheEndAndCallsBack) {
    SceneObject* o = make("O");
    int completed = 0;
    // The five second delay has not begun to run out when the tween is killed, so completing must
    // work for a tween that never moved and without any engine step.
    TweenHandle h = tween::moveX(o, 10.f, 1.f).delay(5.f).onComplete([&] { ++completed; });
    h.kill(true);
    EXPECT_EQ(o->transform().position().x, 10.f);
    EXPECT_EQ(completed, 1);
    // The handle is inert after the first kill, so asking for completion again must not call back
    // twice.
    h.kill(true);
    EXPECT_EQ(completed, 1);
}

// A handle has to identify its tween, not just the place it is stored. Otherwise pausing through
// old would stop fresh.
TEST_F(FluentTween, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    SceneObject* o = make("O");
    TweenHandle old = tween::moveX(o, 10.f, 1.f);
    old.kill();
    frames(1);
    TweenHandle fresh = tween::moveX(o, 10.f, 1.f);
    old.pause();
    EXPECT_FALSE(old.isActive());
    EXPECT_TRUE(fresh.isPlaying());
    EXPECT_NE(old, fresh);
}

TEST_F(FluentTween, PerObjectCallsReachTweensOfTheObjectAndItsComponents) {
    SceneObject* o = make("O");
    SceneObject* other = make("Other");
    auto* image = o->addComponent<Tinted>();
    int completed = 0;
    tween::moveX(o, 10.f, 1.f).ease(Ease::Linear);
    tween::fillAmount(image, 1.f, 1.f).ease(Ease::Linear).onComplete([&] { ++completed; });
    tween::moveX(other, 10.f, 2.f).ease(Ease::Linear);
    // One tween targets the object's transform and the other its component; a query by object
    // finds both, and the transform works as a target as well.
    EXPECT_EQ(tween::count(o), 2);
    EXPECT_TRUE(tween::isTweening(&o->transform()));

    EXPECT_EQ(tween::pause(o), 2);
    frames(30);
    EXPECT_EQ(o->transform().position().x, 0.f);
    EXPECT_EQ(image->fillAmount, 0.f);
    // Paused tweens are still tweens of the object.
    EXPECT_TRUE(tween::isTweening(o));
    // The other object was not paused: 30 frames are a quarter of its two seconds, so x is 2.5.
    EXPECT_NEAR(other->transform().position().x, 2.5f, 1e-3f);

    EXPECT_EQ(tween::play(o), 2);
    frames(30);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-3f);

    // Restart writes the start values at once, as the next line reads them without a step. Fifteen
    // frames later x is 10 · 0.25 = 2.5.
    EXPECT_EQ(tween::restart(o), 2);
    EXPECT_EQ(image->fillAmount, 0.f);
    frames(15);
    EXPECT_NEAR(o->transform().position().x, 2.5f, 1e-3f);

    EXPECT_EQ(tween::kill(o, true), 2);
    EXPECT_EQ(o->transform().position().x, 10.f);
    EXPECT_EQ(image->fillAmount, 1.f);
    // Both tweens were completed, but only the fill tween carries a callback.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween::isTweening(o));
    EXPECT_TRUE(tween::isTweening(other));
    EXPECT_EQ(tween::kill(nullptr), 0);
}

// All three tweens would end at frame 30. At frame 10 object a goes as a whole, while b loses only
// its image, so the one completion expected is that of b's own move.
TEST_F(FluentTween, TweenDiesSilentlyWithItsObjectOrComponent) {
    SceneObject* a = make("A");
    SceneObject* b = make("B");
    auto* image = b->addComponent<Tinted>();
    int completed = 0;
    tween::moveX(a, 10.f, 0.5f).onComplete([&] { ++completed; });
    tween::fade(image, 0.f, 0.5f).onComplete([&] { ++completed; });
    tween::moveX(b, 10.f, 0.5f).onComplete([&] { ++completed; });
    frames(10);
    engine.destroy(a);
    engine.destroy(image);
    // Marked this frame, gone at its end: neither tween moves or calls back again.
    frames(60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b->transform().position().x, 10.f);
    // Checks that the tweens of destroyed targets were dropped by the system, not merely silenced.
    EXPECT_EQ(engine.get<TweenSystem>().activeCount(), 0u);
}

// With no duration there is no elapsed fraction to compute, so the end value must be applied
// directly on the first step, and the callback must not fire again on later ones.
TEST_F(FluentTween, ZeroDurationAppliesTheEndAndCompletesOnce) {
    SceneObject* o = make("O");
    int completed = 0;
    tween::scale(o, 3.f, 0.f).onComplete([&] { ++completed; });
    frames(1);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(3.f));
    EXPECT_EQ(completed, 1);
    frames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(FluentTween, TweenStartedInACompletionCallbackRunsOnTime) {
    // The mini games' celebration loop times itself with chained tweens of one object.
    SceneObject* o = make("O", {3.f, 0.f, 0.f});
    std::vector<int64_t> ends;
    int64_t start = engine.time().frameCount;
    tween::localMoveX(o, 0.f, 0.5f).onComplete([&] {
        ends.push_back(engine.time().frameCount - start);
        // Starts inside the callback at frame 30 and must end at 90. Being updated again in the
        // same frame would make it 89, and losing a frame would make it 91. It goes from 0 to 0,
        // so a tween without any distance still has to take its full second.
        tween::localMoveX(o, 0.f, 1.f).onComplete([&] { ends.push_back(engine.time().frameCount - start); });
    });
    frames(120);
    EXPECT_EQ(ends, (std::vector<int64_t>{30, 90}));
}

TEST_F(FluentTween, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    SceneObject* scaled = make("Scaled");
    SceneObject* delayed = make("Delayed");
    SceneObject* real = make("Real");
    tween::moveX(scaled, 10.f, 1.f).ease(Ease::Linear);
    tween::moveX(delayed, 10.f, 0.f).delay(0.25f);
    tween::moveX(real, 10.f, 1.f).ease(Ease::Linear).setUpdate(true);
    frames(30);
    engine.time().timeScale = 0.f;
    frames(60);
    EXPECT_NEAR(scaled->transform().position().x, 5.f, 1e-3f);
    EXPECT_EQ(delayed->transform().position().x, 10.f);
    EXPECT_EQ(real->transform().position().x, 10.f);
    SceneObject* late = make("Late");
    // Created while time is frozen. Its delay counts scaled time, so even a zero duration tween
    // must wait.
    tween::moveX(late, 10.f, 0.f).delay(0.1f);
    frames(60);
    EXPECT_EQ(late->transform().position().x, 0.f);
    // At half speed 60 frames bring half a second of scaled time: exactly what scaled still needs,
    // and more than the 0.1 s delay of late.
    engine.time().timeScale = 0.5f;
    frames(60);
    EXPECT_EQ(scaled->transform().position().x, 10.f);
    EXPECT_EQ(late->transform().position().x, 10.f);
}

// An end within a turn of the start is reached the short way, 350 to 10 being 20 degrees forward.
// An end further off is taken literally: −720 is the same pose as 0, so shortening it would leave
// the object still.
TEST_F(FluentTween, RotationTakesTheShortWayWithinATurnAndSpinsBeyondIt) {
    SceneObject* near = make("Near");
    SceneObject* spin = make("Spin");
    near->transform().setEulerAngles({0.f, 0.f, 350.f});
    tween::rotate(near, {0.f, 0.f, 10.f}, 1.f).ease(Ease::Linear);
    tween::localRotate(spin, {0.f, 0.f, -720.f}, 2.f).ease(Ease::Linear);
    frames(30);
    // 350 → 10 passes through 0, not back through 180.
    EXPECT_NEAR(angleDiff(near->transform().eulerAngles().z, 0.f), 0.f, 1e-2f);
    // −720 over 2 s: a quarter of the way is −180.
    EXPECT_NEAR(angleDiff(spin->transform().localEulerAngles().z, 180.f), 0.f, 1e-2f);
    frames(30);
    EXPECT_NEAR(angleDiff(spin->transform().localEulerAngles().z, 0.f), 0.f, 1e-2f);
    // 75 of 120 frames: −720 · 0.625 = −450, the same angle as 270.
    frames(15);
    EXPECT_NEAR(angleDiff(spin->transform().localEulerAngles().z, 270.f), 0.f, 1e-2f);
    frames(15);
    EXPECT_NEAR(angleDiff(near->transform().eulerAngles().z, 10.f), 0.f, 1e-2f);
}

TEST_F(FluentTween, JumpHopsAndLandsOnTheEnd) {
    SceneObject* o = make("O", {0.f, 1.f, 0.f});
    // Height 2, two hops, one second. Each hop takes 30 frames, so y peaks at 1 + 2 = 3 on frame
    // 15 and is back at 1 on frame 30 while x moves evenly throughout.
    tween::jump(o, {4.f, 1.f, 0.f}, 2.f, 2, 1.f).ease(Ease::Linear);
    frames(15);
    // A quarter through: the top of the first hop.
    EXPECT_NEAR(o->transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, 3.f, 1e-3f);
    frames(15);
    EXPECT_NEAR(o->transform().position().y, 1.f, 1e-3f);
    frames(30);
    EXPECT_EQ(o->transform().position(), glm::vec3(4.f, 1.f, 0.f));
}

TEST_F(FluentTween, ColourFadeAndRelativeTweens) {
    SceneObject* o = make("O", {1.f, 0.f, 0.f});
    auto* sprite = o->addComponent<Tinted>();
    sprite->color = Color(1.f, 1.f, 1.f, 1.f);
    tween::color(sprite, Color(0.f, 0.5f, 1.f, 0.f), 1.f).ease(Ease::Linear);
    // A relative end is added to the start: 1 + 2 = 3, not 2.
    tween::moveX(o, 2.f, 1.f).ease(Ease::Linear).setRelative();
    frames(30);
    EXPECT_NEAR(sprite->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite->color.g, 0.75f, 1e-3f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3f);
    frames(30);
    EXPECT_EQ(sprite->color, Color(0.f, 0.5f, 1.f, 0.f));
    EXPECT_EQ(o->transform().position().x, 3.f);
    // fade touches the alpha only.
    sprite->color = Color(0.2f, 0.3f, 0.4f, 1.f);
    tween::fade(sprite, 0.25f, 0.5f);
    frames(30);
    // Exact on all four channels, so fade must leave red, green and blue untouched rather than
    // write back rounded values.
    EXPECT_EQ(sprite->color, Color(0.2f, 0.3f, 0.4f, 0.25f));
}

TEST_F(FluentTween, CustomFloatThroughGetterAndSetter) {
    SceneObject* o = make("O");
    float volume = 1.f;
    // The tween reads and writes volume only through the two lambdas; o is the object it belongs
    // to. The lambdas hold a reference, so volume must outlive the tween.
    tween::floatTo(
        o, [&] { return volume; }, [&](float v) { volume = v; }, 0.f, 1.f)
        .ease(Ease::Linear);
    frames(30);
    EXPECT_NEAR(volume, 0.5f, 1e-3f);
    frames(30);
    EXPECT_EQ(volume, 0.f);
}

// A null target gives a null handle instead of a tween, whether passed as nullptr, a typed null
// pointer or an empty Ref. Callers can therefore chain on the result without checking the target
// first.
TEST_F(FluentTween, NullTargetsStartNothing) {
    Tinted* none = nullptr;
    EXPECT_TRUE(tween::moveX(nullptr, 1.f, 1.f).isNull());
    EXPECT_TRUE(tween::fillAmount(none, 1.f, 1.f).isNull());
    EXPECT_TRUE(tween::fade(Ref<Tinted>(), 1.f, 1.f).isNull());
    EXPECT_FALSE(tween::isTweening(nullptr));
}

}  // namespace
