/*
 * Exercises the ptween calls, which take their settings as a list of named parameters, on the same
 * engine stepping as the fluent tests. Numbers are checked through transforms, completion through
 * methods called by name, and bad input through the log. The fixture therefore registers the
 * component types and empties the log before each test. Durations are either given or derived from
 * a speed, and are checked to the exact frame.
 */
#include "TweenFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;

namespace {

// Has no methods to call; it sits ahead of the receivers on an object so that the search for a
// method must pass over it.
class Bystander : public Behaviour {};

// Receives completion messages by name, as scene components do.
class Receiver : public Behaviour {
public:
    int done = 0;
    // Found through the name registered in SetUp, so a completion only reaches it when the
    // parameter is spelt like that registration.
    void Done() { ++done; }
};

float angleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.f);
    // Brings the result into (−180, 180]: 1 against 359 gives −358 from fmod, which the last
    // correction turns into 2.
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// Looks for the text anywhere within any line logged since the log was last cleared.
bool logged(const std::string& part) {
    for (const LogLine& l : Log::lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

class ParamTween : public TweenFixture {
protected:
    // The registry and the log are global and outlive each test's engine. Clearing the log keeps
    // lines from an earlier test from satisfying, or spoiling, a check in this one.
    void SetUp() override {
        Registry::global().component<Bystander>("TweenTestBystander");
        Registry::global().component<Receiver>("TweenTestReceiver").method("Done", &Receiver::Done);
        Log::clear();
    }
};

TEST_F(ParamTween, MissingAxesKeepTheirValueAndKeysIgnoreCase) {
    SceneObject* o = make("O", {1.f, 2.f, 3.f});
    // The number for X is an integer and the key case varies; both must be accepted. Halfway x is
    // 1 + 4 · 0.5 = 3.
    ptween::moveTo(o, {{"X", 5}, {"Time", 2.f}, {"EaseType", "linear"}});
    frames(60);
    EXPECT_NEAR(o->transform().position().x, 3.f, 1e-3f);
    EXPECT_EQ(o->transform().position().y, 2.f);
    EXPECT_EQ(o->transform().position().z, 3.f);
    frames(60);
    EXPECT_EQ(o->transform().position(), glm::vec3(5.f, 2.f, 3.f));
    // Valid parameters must not produce a warning, so the log may not mention ptween.
    EXPECT_FALSE(logged("ptween"));
}

// Both objects sit under a parent at x = 100. The world end 110 and the local end 10 are the same
// place, which shows which space each call used. The ease may be given as an enumerator as well as
// by name.
TEST_F(ParamTween, DefaultsAreOneSecondOutExpoInWorldSpace) {
    SceneObject* parent = make("P", {100.f, 0.f, 0.f});
    SceneObject* world = engine.createObject("World", &parent->transform());
    SceneObject* local = engine.createObject("Local", &parent->transform());
    TweenHandle h = ptween::moveTo(world, {{"x", 110.f}});
    ptween::moveTo(local, {{"x", 10.f}, {"islocal", true}, {"easetype", Ease::Linear}});
    frames(30);
    // OutExpo at half time: 1 − 2^−5 of the way.
    EXPECT_NEAR(world->transform().position().x, 100.f + 10.f * 0.96875f, 1e-3f);
    EXPECT_NEAR(world->transform().localPosition().x, 10.f * 0.96875f, 1e-3f);
    EXPECT_NEAR(local->transform().localPosition().x, 5.f, 1e-3f);
    frames(29);
    EXPECT_TRUE(h.isActive());
    frames(1);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(local->transform().position().x, 110.f);
}

// Duration is distance over speed, and each row comes to two seconds: 10 / 5, 90 / 45 and √20 /
// (√20 / 2). The tween must be alive after 119 frames and gone after 120. The first row also gives
// a time of 9, which speed overrides.
TEST_F(ParamTween, SpeedSetsTheDurationFromTheDistance) {
    struct Case {
        const char* name;
        TweenHandle (*start)(TweenTarget, const ptween::Params&);
        ptween::Params params;
    };
    const Case cases[] = {
        {"move 10 units at 5", &ptween::moveTo, {{"x", 10.f}, {"speed", 5.f}, {"time", 9.f}}},
        {"rotate by 90 degrees at 45", &ptween::rotateBy, {{"z", 90.f}, {"speed", 45}}},
        // From (1, 1, 1) to (3, 5, 1) is √20 away.
        {"scale √20 at √20 / 2",
         &ptween::scaleTo,
         {{"scale", glm::vec3(3.f, 5.f, 1.f)}, {"speed", std::sqrt(20.f) / 2.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = make(c.name);
        TweenHandle h = c.start(o, c.params);
        frames(119);
        EXPECT_TRUE(h.isActive());
        frames(1);
        EXPECT_FALSE(h.isActive());
    }
}

// rotateBy adds to the starting angle, so it passes 30 + 45 = 75 and ends at 120. rotateTo names
// the final angle and goes from 350 through 0 to 10.
TEST_F(ParamTween, RotateByIsDegreesFromTheStartAndRotateToTakesTheShortWayWithinATurn) {
    SceneObject* by = make("By");
    SceneObject* to = make("To");
    by->transform().setEulerAngles({0.f, 0.f, 30.f});
    to->transform().setEulerAngles({0.f, 0.f, 350.f});
    ptween::rotateBy(by, {{"z", 90.f}, {"time", 1.f}, {"easetype", "linear"}, {"islocal", true}});
    ptween::rotateTo(to, {{"z", 10.f}, {"time", 1.f}, {"easetype", "linear"}});
    frames(30);
    EXPECT_NEAR(angleDiff(by->transform().localEulerAngles().z, 75.f), 0.f, 1e-2f);
    EXPECT_NEAR(angleDiff(to->transform().eulerAngles().z, 0.f), 0.f, 1e-2f);
    frames(30);
    EXPECT_NEAR(angleDiff(by->transform().localEulerAngles().z, 120.f), 0.f, 1e-2f);
    EXPECT_NEAR(angleDiff(to->transform().eulerAngles().z, 10.f), 0.f, 1e-2f);
}

TEST_F(ParamTween, EndlessSpinBeyondATurnSpinsEveryTurn) {
    // An endlessly repeating spin: three full turns a loop at 45 degrees a second.
    SceneObject* o = make("Spinner");
    ptween::rotateTo(o, {{"z", -1080}, {"loopType", "loop"}, {"speed", 45}, {"easeType", "linear"}});
    // A loop lasts 1080 / 45 = 24 s, so 30 s falls in the second one: −1350 wraps to −270. The
    // small slack in the time comparison avoids an extra step when the summed time falls just
    // short; one frame is 0.75 degrees, well above the tolerance.
    for (float seconds : {6.f, 12.f, 18.f, 30.f}) {
        while (engine.time().time + 1e-6 < seconds) engine.step();
        float expected = std::fmod(-45.f * seconds, 1080.f);
        EXPECT_NEAR(angleDiff(o->transform().eulerAngles().z, expected), 0.f, 0.05f) << "at " << seconds << " s";
    }
    EXPECT_TRUE(tween::isTweening(o));
}

// Scale x runs from 1 to 2 in a second and is read at 1.25 s and 3.5 s. A ping-pong is a quarter
// of the way back at the first (1.75) and halfway back on its fourth leg at the second (1.5).
// toAndFro makes a single round trip, so it rests at 1 after two seconds.
TEST_F(ParamTween, LoopKinds) {
    struct Case {
        const char* looptype;
        float atOneAndQuarter;
        float atThreeAndHalf;
        bool endless;
    };
    const Case cases[] = {
        {"none", 2.f, 2.f, false},        {"loop", 1.25f, 1.5f, true},     {"pingPong", 1.75f, 1.5f, true},
        {"ping-pong", 1.75f, 1.5f, true}, {"toAndFro", 1.75f, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looptype);
        SceneObject* o = make(c.looptype);
        TweenHandle h =
            ptween::scaleTo(o, {{"x", 2.f}, {"time", 1.f}, {"easetype", "linear"}, {"looptype", c.looptype}});
        frames(75);
        EXPECT_NEAR(o->transform().localScale().x, c.atOneAndQuarter, 1e-3f);
        EXPECT_EQ(o->transform().localScale().y, 1.f);
        frames(135);
        EXPECT_NEAR(o->transform().localScale().x, c.atThreeAndHalf, 1e-3f);
        EXPECT_EQ(h.isActive(), c.endless);
        // The endless kinds would otherwise keep running through the remaining cases.
        tween::kill(o);
    }
    EXPECT_FALSE(logged("ptween"));
}

// The given values are where the tween starts; the current ones become its end. The jump happens
// in the call itself, before the half second delay, so the object never shows its old position in
// between. Midway it is at x = −5 and y = 2.
TEST_F(ParamTween, FromTakesTheTargetAtOnceAndTweensBack) {
    SceneObject* o = make("O", {0.f, 4.f, 1.f});
    ptween::moveFrom(o, {{"x", -10.f}, {"y", 0.f}, {"time", 1.f}, {"delay", 0.5f}, {"easetype", "linear"}});
    EXPECT_EQ(o->transform().position(), glm::vec3(-10.f, 0.f, 1.f));
    frames(30);
    EXPECT_NEAR(o->transform().position().x, -10.f, 1e-3f);
    frames(30);
    EXPECT_NEAR(o->transform().position().x, -5.f, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, 2.f, 1e-3f);
    frames(30);
    EXPECT_EQ(o->transform().position(), glm::vec3(0.f, 4.f, 1.f));

    SceneObject* s = make("S");
    ptween::scaleFrom(s, {{"scale", glm::vec3(0.f)}, {"time", 1.f}, {"easetype", "linear"}});
    EXPECT_EQ(s->transform().localScale(), glm::vec3(0.f));
    frames(60);
    EXPECT_EQ(s->transform().localScale(), glm::vec3(1.f));
}

TEST_F(ParamTween, OnCompleteCallsTheNamedMethodOnTheTargetsFirstComponentThatHasIt) {
    SceneObject* o = make("O");
    o->addComponent<Bystander>();
    auto* own = o->addComponent<Receiver>();
    auto* second = o->addComponent<Receiver>();
    SceneObject* other = make("Other");
    auto* elsewhere = other->addComponent<Receiver>();

    ptween::moveTo(o, {{"x", 1.f}, {"time", 0.5f}, {"oncomplete", "Done"}});
    ptween::scaleTo(o, {{"x", 2.f}, {"time", 0.5f}, {"oncomplete", "Done"}, {"oncompletetarget", other}});
    // A null target means the tweened object, as when no target is given.
    ptween::rotateTo(o, {{"z", 5.f}, {"time", 0.5f}, {"oncomplete", "Done"}, {"oncompletetarget", Ref<SceneObject>()}});
    ptween::moveTo(other, {{"y", 1.f}, {"time", 0.5f}, {"oncomplete", "Done"}, {"looptype", "pingPong"}});
    frames(29);
    EXPECT_EQ(own->done, 0);
    frames(1);
    // Two calls: from the move, and from the rotation whose null target falls back to the object.
    // The scale tween reported to the other object instead.
    EXPECT_EQ(own->done, 2);
    // Only the first component with the method is called, not every one.
    EXPECT_EQ(second->done, 0);
    EXPECT_EQ(elsewhere->done, 1);
    frames(120);
    // The ping-pong move on the other object never completes, so its count stays at the one call
    // from the scale tween.
    EXPECT_EQ(elsewhere->done, 1);

    // An unknown method name is logged when the tween completes and leaves the other receivers
    // alone.
    ptween::moveTo(o, {{"x", 2.f}, {"time", 0.1f}, {"oncomplete", "NoSuchMethod"}});
    frames(10);
    EXPECT_TRUE(logged("NoSuchMethod"));
    EXPECT_EQ(own->done, 2);
}

TEST_F(ParamTween, BadEntriesAreReportedByKeyAndSkipped) {
    SceneObject* o = make("O");
    TweenHandle h = ptween::moveTo(o, {{"x", 4.f},
                                       {"colour", 1.f},
                                       {"time", "soon"},
                                       {"easetype", "easeWobbly"},
                                       {"looptype", "sometimes"},
                                       {"speed", -1.f}});
    // Unknown keys and unreadable or negative values are looked for by quoted key, unknown ease
    // and loop names by the value itself. The line after the loop wants the object's path as well,
    // so that a message can be traced to its object.
    for (const char* key : {"'colour'", "'time'", "easeWobbly", "sometimes", "'speed'"})
        EXPECT_TRUE(logged(key)) << key;
    EXPECT_TRUE(logged("/O"));
    // What was readable still applies, with the defaults for the rest.
    frames(60);
    EXPECT_EQ(o->transform().position().x, 4.f);
    EXPECT_FALSE(h.isActive());
}

// Both sets of calls share one pool of tweens. tween::count, pause, play and kill reach the ones
// started by ptween, while ptween::count sees only its own.
TEST_F(ParamTween, OneEngineForBothFaces) {
    SceneObject* o = make("O");
    ptween::scaleTo(
        o, {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easetype", "easeOutElastic"}, {"loopType", "pingPong"}});
    tween::moveX(o, 3.f, 1.f);
    EXPECT_EQ(tween::count(o), 2);
    EXPECT_EQ(ptween::count(o), 1);
    EXPECT_TRUE(ptween::isTweening(o));
    EXPECT_EQ(tween::pause(o), 2);
    frames(30);
    // Paused before the first step, so the scale must not have moved at all.
    EXPECT_EQ(o->transform().localScale(), glm::vec3(1.f));
    EXPECT_EQ(tween::play(o), 2);
    frames(60);
    // The one second move has finished and the endless ping-pong is what remains.
    EXPECT_EQ(tween::count(o), 1);
    tween::kill(o);
    EXPECT_FALSE(ptween::isTweening(o));
    EXPECT_TRUE(ptween::moveTo(nullptr, {{"x", 1.f}}).isNull());
}

}  // namespace
