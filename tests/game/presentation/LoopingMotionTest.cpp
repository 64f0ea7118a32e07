/*
 * Checks tweened and spinning objects by letting engine time pass and reading their transforms.
 * Obj_Movement waits first and requests its tween afterwards, so the tests look both at the number
 * of tweens on the object and at the value partway through. Its fields are written while the
 * object is inactive, since activation is what starts the wait.
 */
#include "PresentationFixture.h"

#include "platform/tween/Tween.h"
#include "presentation/LoopRotate.h"
#include "presentation/Obj_Movement.h"
#include "presentation/Rotation.h"

namespace {

class LoopingMotionTest : public PresentationFixture {};

TEST_F(LoopingMotionTest, EachKindTweensItsOwnValueAfterTheWait) {
    struct Case {
        Obj_Movement::TransForm kind;
        float probeAt;  // seconds after the wait
        glm::vec3 expect;
        const char* what;
    } cases[] = {
        // Move: linear 2 s to (4, 2) in local space; half way at 1 s.
        {Obj_Movement::TransForm::move, 1.f, {2.f, 1.f, 0.f}, "position"},
        // Rotate to −90 over 2 s.
        {Obj_Movement::TransForm::rotateTo, 1.f, {0.f, 0.f, 315.f}, "rotation"},
        // Rotate by 90 with time 2 taken as 2 degrees a second: 2 degrees after 1 s.
        {Obj_Movement::TransForm::rotateBy, 1.f, {0.f, 0.f, 2.f}, "rotation"},
        // Scale to (3, 3, 1) over 2 s.
        {Obj_Movement::TransForm::scale, 1.f, {2.f, 2.f, 1.f}, "scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" ") + std::to_string(int(c.kind)));
        auto* parent = engine->createObject("Parent");
        // The parent's offset tells local from world space: a world target of (4, 2) would be (-6,
        // 2) seen from this parent.
        parent->transform().setPosition({10.f, 0.f, 0.f});
        auto* o = engine->createObject("Deco", &parent->transform());
        o->setActive(false);
        auto* m = o->addComponent<Obj_Movement>();
        m->transforms = c.kind;
        m->x = 4.f;
        m->y = 2.f;
        // The turn by an amount uses +90 and the turn to an angle -90. Half of -90 is -45, which
        // Euler angles report as 315.
        m->z = c.kind == Obj_Movement::TransForm::rotateBy ? 90.f : -90.f;
        m->f_scale = {3.f, 3.f, 1.f};
        m->time = 2.f;
        m->islocal = true;
        m->waitTime = 0.5f;
        m->LoopType = Obj_Movement::looptype::none;
        m->EaseType = Obj_Movement::easetype::linear;
        o->setActive(true);
        seconds(0.5);
        EXPECT_EQ(platform::ptween::count(o), 1) << "the tween is requested once the wait is over";
        seconds(c.probeAt);
        auto& t = o->transform();
        // Wrapping one side in std::string makes this compare the text; two char pointers would
        // compare addresses.
        glm::vec3 got = c.what == std::string("position") ? t.localPosition()
                        : c.what == std::string("scale")  ? t.localScale()
                                                          : t.localEulerAngles();
        EXPECT_NEAR(got.x, c.expect.x, 0.05f);
        EXPECT_NEAR(got.y, c.expect.y, 0.05f);
        EXPECT_NEAR(got.z, c.expect.z, 0.05f);
        engine->destroy(parent);
        frames(1);
    }
}

TEST_F(LoopingMotionTest, EveryActivationWaitsAfreshAndReplacesItsOwnTween) {
    auto* o = engine->createObject("Cloud");
    o->setActive(false);
    auto* m = o->addComponent<Obj_Movement>();
    m->transforms = Obj_Movement::TransForm::move;
    m->x = 5.f;
    m->time = 1.f;
    m->waitTime = 1.f;
    m->LoopType = Obj_Movement::looptype::pingPong;
    o->setActive(true);
    seconds(1.2);
    ASSERT_EQ(platform::ptween::count(o), 1);
    for (int visit = 0; visit < 3; ++visit) {
        o->setActive(false);
        frames(1);
        o->setActive(true);
        // The wait is 1 s, so 0.5 s falls inside it and the further 0.7 s falls past its end.
        // Stacked tweens would give a count of 2 on the first visit and 4 on the third.
        seconds(0.5);
        EXPECT_EQ(platform::ptween::count(o), 1) << "the old loop runs on during the new wait";
        seconds(0.7);
        EXPECT_EQ(platform::ptween::count(o), 1) << "the new tween replaced the old one instead of stacking";
    }
}

TEST_F(LoopingMotionTest, AKindOutsideTheFourEndsAtOnceWithoutATween) {
    auto* o = engine->createObject("Odd");
    o->setActive(false);
    auto* m = o->addComponent<Obj_Movement>();
    m->transforms = static_cast<Obj_Movement::TransForm>(7);
    m->waitTime = 1.f;
    o->setActive(true);
    // Checked before any step: the routine has ended without serving its 1 s wait.
    EXPECT_EQ(engine->scheduler().routineCount(*m), 0u);
    seconds(2);
    EXPECT_EQ(platform::ptween::count(o), 0);
}

TEST_F(LoopingMotionTest, SpinsTurnAtTheirSpeeds) {
    auto* spinner = engine->createObject("Spinner");
    spinner->addComponent<LoopRotate>();
    auto* slow = engine->createObject("Slow");
    slow->addComponent<Rotation>();
    frames(1);
    EXPECT_NEAR(slow->transform().eulerAngles().z, 5.f, 1e-3f) << "the nudge comes first, at once";
    seconds(1);
    // 45 degrees a second clockwise, and 20.
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 360.f - 45.f, 1.f);
    EXPECT_NEAR(slow->transform().eulerAngles().z, 5.f - 20.f + 360.f, 1.f);
    // Three turns take 24 s; then the spin starts over, endlessly.
    seconds(24);
    // After 25 s the spin has covered 1125 degrees, three full turns and 45 more, so the angle
    // matches the one read after the first second. A count of 1 shows that starting over leaves no
    // second tween behind.
    EXPECT_EQ(platform::ptween::count(spinner), 1);
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 360.f - 45.f, 1.5f);
}

}  // namespace
