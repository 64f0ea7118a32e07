/*
 * Tests throwing a ball and counting baskets in a court made of code. Pointer events enter through
 * Input a frame at a time; BallController turns the pull into a dotted preview, then into a
 * velocity, and when the flight is over a numbered copy takes the old ball's place. Tests
 * therefore look the ball up again with current() after a flight. The PointCounter tests skip the
 * flight and hand the ball's collider straight to the trigger handler. The controller's flags and
 * count are static, shared by all balls, so a test that goes on after a win resets them.
 */
#include "../GameFixture.h"

#include "audio/SoundManager_Own.h"
#include "levels/basketball/BallController.h"
#include "levels/basketball/PointCounter.h"
#include "platform/input/Input.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

using platform::SceneObject;

// A court built in code: a camera 10 units tall over 1280×720, a ball resting at the origin
// on a floor, and a "dots" object with eight dots.
class BasketballTest : public GameFixture {
protected:
    // BallController is given no references here, so the dots, body, collider and sound all exist
    // before it is added. The frame at the end lets it start before a test presses.
    void SetUp() override {
        GameFixture::SetUp();
        platform::Screen::setSize(1280, 720);
        engine->get<platform::Physics2D>().setGravity({0.f, -9.81f});
        SceneObject* cam = engine->createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0.f, 0.f, -10.f});
        // Half the view's height: 10 units over 720 pixels make 72 pixels a unit, with the origin
        // at (640, 360), where pull() presses.
        cam->addComponent<platform::Camera>()->orthographicSize = 5.f;
        SceneObject* dots = engine->createObject("dots");
        for (int i = 0; i < 8; ++i)
            engine->createObject("dot", &dots->transform())->addComponent<platform::SpriteRenderer>()->sprite =
                sprite();
        ball = engine->createObject("Basket Ball");
        ball->addComponent<platform::SpriteRenderer>()->sprite = sprite();
        ball->addComponent<platform::Rigidbody2D>();
        ball->addComponent<platform::CircleCollider2D>()->radius = 0.5f;
        whoosh = ball->addComponent<platform::AudioSource>();
        whoosh->playOnAwake = false;
        whoosh->clip = std::make_shared<platform::AudioClip>();
        // No sound is loaded, so the length is set by hand to keep the source playing long enough
        // to be seen.
        whoosh->clip->length = 1.f;
        ball->addComponent<BallController>();
        frames(1);
    }

    static std::shared_ptr<platform::Sprite> sprite() {
        auto s = std::make_shared<platform::Sprite>();
        s->width = s->height = 100;
        return s;
    }
    platform::Input& input() { return engine->get<platform::Input>(); }
    // Searches afresh because the ball is replaced after a flight; the ball member still points to
    // the first one and must not be used by then.
    BallController* current() { return engine->findObjectOfType<BallController>(); }
    void floor() {
        SceneObject* f = engine->createObject("Floor");
        // The floor's top lies at -1 + 0.1 = -0.9, so a ball of radius 0.5 let go at the origin
        // falls 0.4 units before it lands.
        f->transform().setPosition({0.f, -1.f, 0.f});
        f->addComponent<platform::BoxCollider2D>()->size = {40.f, 0.2f};
    }
    // Press at the ball's screen centre (640, 360), drag by (dx, dy), hold one frame, release.
    void pull(float dx, float dy, bool release = true) {
        // Press, drag and release get a frame apiece, so the controller sees them as separate
        // steps. With release false the finger stays down and the caller has to send the
        // pointerUp.
        input().pointerDown(0, {640.f, 360.f});
        frames(1);
        input().pointerMove(0, {640.f + dx, 360.f + dy});
        frames(1);
        if (!release) return;
        input().pointerUp(0, {640.f + dx, 360.f + dy});
        frames(1);
    }
    bool dotShown(int i) {
        return engine->find("dots")->transform().child(i)->gameObject().getComponent<platform::Renderer>()->enabled();
    }

    SceneObject* ball = nullptr;
    platform::AudioSource* whoosh = nullptr;
};

TEST_F(BasketballTest, DotsFollowTheFlightFormulaWhilePullingAndHideAfterTheThrow) {
    EXPECT_FALSE(dotShown(0));
    BallController* b = current();
    // Before a throw the body is kinematic and its collider off, so the ball hangs at the origin
    // instead of falling.
    EXPECT_TRUE(b->rb->isKinematic());
    EXPECT_FALSE(b->coll->enabled());
    struct Case {
        // A pull of (-100, -200) pixels at power 2 gives 100 × 2 × 0.02 = 4 and 200 × 2 × 0.02 =
        // 8: up and to the right, against the pull.
        float power, dx, dy, vx, vy;
    };
    // Velocity = pull × power × 0.02 s ÷ mass 1; the throw goes against the pull.
    for (Case c : {Case{2.f, 0.f, -300.f, 0.f, 12.f}, Case{2.f, -100.f, -200.f, 4.f, 8.f},
                   Case{2.f, 50.f, 0.f, -2.f, 0.f}, Case{0.5f, -200.f, -400.f, 2.f, 4.f}}) {
        b->power = c.power;
        pull(c.dx, c.dy, false);
        ASSERT_TRUE(b->aiming);
        for (int i = 0; i < 8; ++i) {
            // Dots are 1/30 s apart along the path, and 4.905 is half of gravity's 9.81. For a
            // launch at 12 upward, dot 3 is at t = 0.1 and height 1.2 - 0.049 = 1.151.
            float t = static_cast<float>(i) / 30.f;
            glm::vec3 p = engine->find("dots")->transform().child(i)->position();
            EXPECT_NEAR(p.x, c.vx * t, 1e-4f) << c.dx << "," << c.dy << " dot " << i;
            EXPECT_NEAR(p.y, c.vy * t - 4.905f * t * t, 1e-4f) << c.dx << "," << c.dy << " dot " << i;
            EXPECT_FLOAT_EQ(p.z, 1.f);
            EXPECT_TRUE(dotShown(i));
        }
        input().pointerUp(0, {640.f + c.dx, 360.f + c.dy});
        frames(3);
        ASSERT_TRUE(b->shoot);
        EXPECT_FALSE(dotShown(3));
        // The body left with the velocity the dots predicted.
        EXPECT_NEAR(b->rb->velocity.x, c.vx, 0.05f);
        // The wider margin allows for gravity, which takes up to 3 × 9.81 / 60 = 0.49 off the
        // upward speed during the three frames since the release.
        EXPECT_NEAR(b->rb->velocity.y, c.vy, 0.5f);
        EXPECT_FALSE(b->rb->isKinematic());
        EXPECT_TRUE(b->coll->enabled());
        // Flights are cut short here so the next case starts with a fresh ball.
        b->GenerateNewBall();
        frames(1);
        b = current();
    }
    EXPECT_EQ(count("Shoot : True"), 4);
}

TEST_F(BasketballTest, APressDuringFlightIsIgnoredAndLeavingTheScreenBringsANumberedCopy) {
    // The finger is kept down here to show that aiming is silent and that the release starts the
    // sound.
    pull(0.f, -300.f, false);
    EXPECT_FALSE(whoosh->isPlaying());
    input().pointerUp(0, {640.f, 60.f});
    frames(1);
    BallController* thrown = current();
    ASSERT_TRUE(thrown->shoot);
    EXPECT_TRUE(whoosh->isPlaying());
    glm::vec3 before = thrown->transform().position();
    input().pointerDown(0, {600.f, 300.f});
    frames(5);
    EXPECT_FALSE(thrown->aiming);
    EXPECT_FALSE(dotShown(0));
    input().pointerUp(0, {600.f, 300.f});
    EXPECT_GT(thrown->transform().position().y, before.y);
    EXPECT_EQ(count("Shoot : True"), 1);
    // Up and out through the top of the view, then down below it: a copy takes over.
    seconds(4.0);
    auto balls = engine->findObjectsOfType<BallController>();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->name(), "Basket Ball :2");
    EXPECT_FALSE(balls[0]->shoot);
    EXPECT_TRUE(balls[0]->rb->isKinematic());
    EXPECT_NEAR(balls[0]->transform().position().x, 0.f, 1e-4f);
    EXPECT_NEAR(balls[0]->transform().position().y, 0.f, 1e-4f);
    EXPECT_EQ(BallController::count, 2);
    // The copy takes the next press at once.
    pull(0.f, -100.f);
    EXPECT_TRUE(current()->shoot);
}

TEST_F(BasketballTest, ABallThatComesToRestOnTheFloorIsReplaced) {
    floor();
    // A press without any drag still counts as a throw, with no speed: the ball simply drops onto
    // the floor.
    pull(0.f, 0.f);
    ASSERT_TRUE(current()->shoot);
    // The 0.4 unit drop takes about 0.29 s, so the ball has reached the floor by now but must not
    // have been replaced yet.
    seconds(0.5);
    EXPECT_EQ(current()->name(), "Basket Ball");
    seconds(3.0);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->name(), "Basket Ball :2");
    EXPECT_FALSE(current()->shoot);
}

TEST_F(BasketballTest, NoCopyAfterTheWinOrWhileTheSceneIsLeft) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "leaving");
        pull(0.f, -300.f);
        if (won)
            BallController::isCompleted = true;
        else
            BallController::isQuitting = true;
        // Twice the wait after which the earlier test already finds a copy, so one made by mistake
        // would show up.
        seconds(8.0);
        auto balls = engine->findObjectsOfType<BallController>();
        // Won: the thrown ball falls on out of sight; leaving: it is gone at once.
        EXPECT_EQ(balls.size(), won ? 1u : 0u);
        for (auto* b : balls) EXPECT_TRUE(b->shoot);
        EXPECT_EQ(BallController::count, 1);
        // The old ball goes and both flags are cleared before a new ball is made, or the second
        // round would begin already won. This ball is built by hand, so count stays 1, and it has
        // no AudioSource, so the second throw is made without one.
        for (auto* b : balls) engine->destroy(&b->gameObject());
        frames(1);
        BallController::isCompleted = BallController::isQuitting = false;
        ball = engine->createObject("Basket Ball");
        ball->addComponent<platform::SpriteRenderer>()->sprite = sprite();
        ball->addComponent<platform::Rigidbody2D>();
        ball->addComponent<platform::CircleCollider2D>();
        ball->addComponent<BallController>();
        frames(1);
    }
}

// The basket, its four score balls, banner, next, popup, cheer and an effects manager.
class PointCounterTest : public BasketballTest {
protected:
    // The references are filled in after PointCounter is added but before the frame in which it
    // starts. The banner and the effects manager are not handed over; they just have to be in the
    // scene.
    void SetUp() override {
        BasketballTest::SetUp();
        SceneObject* effects = engine->createObject("SoundManager");
        effects->addComponent<SoundManager_Own>();
        SceneObject* canvas = engine->createObject("Canvas");
        for (int i = 0; i < 4; ++i) {
            auto* img = engine->createObject("Point", &canvas->transform())->addComponent<platform::Image>();
            // Dim on purpose, so that lit() can tell a light the counter has turned to full white
            // from one it has not touched.
            img->color = platform::Color(0.3f, 0.3f, 0.3f, 0.5f);
            lights.push_back(img);
        }
        banner = engine->createObject("Banner", &canvas->transform());
        banner->transform().setLocalPosition({0.f, 500.f, 0.f});
        auto* text = engine->createObject("Text", &banner->transform())->addComponent<platform::Text>();
        next = engine->createObject("next", &canvas->transform());
        next->setActive(false);
        popup = engine->createObject("LevelUnlockPopup", &canvas->transform());
        popup->setActive(false);
        SceneObject* basket = engine->createObject("Basket");
        basket->transform().setPosition({0.f, 4.f, 0.f});
        auto* trigger = basket->addComponent<platform::BoxCollider2D>();
        trigger->isTrigger = true;
        cheer = basket->addComponent<platform::AudioSource>();
        cheer->clip = std::make_shared<platform::AudioClip>();
        // The counter shows its cheer by switching this source on and off, so the tests read
        // enabled() and not isPlaying().
        cheer->setEnabled(false);
        counter = basket->addComponent<PointCounter>();
        for (auto* l : lights) counter->pointBall.emplace_back(l);
        counter->pointText = platform::Ref<platform::Text>(text);
        counter->next = next->ref();
        counter->levelUnlockPopup = popup->ref();
        frames(1);
        // A collider without a BallController, to show that other things passing through do not
        // score.
        other = engine->createObject("Rock")->addComponent<platform::CircleCollider2D>();
    }
    void basketFrom(BallController* b) { counter->OnTriggerEnter2D(b->coll.get()); }
    bool lit(int i) const { return lights[static_cast<size_t>(i)]->color == platform::Color(1.f, 1.f, 1.f, 1.f); }
    // A fresh ball, as after each throw.
    BallController* nextBall() {
        // Swaps the ball without a flight. Pointers to the previous ball are not to be used after
        // this.
        current()->GenerateNewBall();
        frames(1);
        return current();
    }

    std::vector<platform::Image*> lights;
    SceneObject *banner = nullptr, *next = nullptr, *popup = nullptr;
    platform::AudioSource* cheer = nullptr;
    PointCounter* counter = nullptr;
    platform::CircleCollider2D* other = nullptr;
};

TEST_F(PointCounterTest, EachBallCountsOnceAndOnlyBallsCount) {
    counter->OnTriggerEnter2D(other);
    EXPECT_EQ(counter->score(), 0);
    BallController* b = current();
    basketFrom(b);
    basketFrom(b);  // rattling on the rim
    basketFrom(b);
    EXPECT_EQ(counter->score(), 1);
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1));
    EXPECT_TRUE(cheer->enabled());
    // Nothing here switches the cheer off; the counter has to do that by itself within this time.
    seconds(1.6);
    EXPECT_FALSE(cheer->enabled());
    basketFrom(nextBall());
    EXPECT_EQ(counter->score(), 2);
    EXPECT_TRUE(lit(1));
}

TEST_F(PointCounterTest, TheFourthBasketWinsAndUnlocksTheDrawingBookOnce) {
    // The second round plays the level again with Unlock_Drawing already stored as 1, so the win
    // must repeat but the popup must not.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(next->activeSelf());
            // A ball scores once, so each basket after the first needs a new one.
            basketFrom(i == 0 ? current() : nextBall());
        }
        EXPECT_TRUE(BallController::isCompleted);
        EXPECT_TRUE(next->activeSelf());
        EXPECT_EQ(platform::Prefs::GetInt("Unlock_Drawing"), 1);
        // The popup only the first time ever.
        EXPECT_EQ(popup->activeSelf(), round == 0);
        // A fifth ball lights nothing and cheers not.
        seconds(2.0);
        // With the won flag cleared, the score has to stop at 4 through the counter's own state.
        // The two seconds before it let the last cheer end, so a new one would be noticed.
        BallController::isCompleted = false;
        basketFrom(nextBall());
        EXPECT_EQ(counter->score(), 4);
        // The cheer source sits on the first basket, which is destroyed below, so it can be read
        // in the first round alone.
        if (round == 0) {
            EXPECT_FALSE(cheer->enabled());
        }
        // A second play of the level.
        popup->setActive(false);
        next->setActive(false);
        engine->destroy(&counter->gameObject());
        frames(1);
        SceneObject* basket = engine->createObject("Basket");
        // A new counter starts from zero on a basket with no cheer or pointText, while the lights
        // are still white from the last round.
        counter = basket->addComponent<PointCounter>();
        for (auto* l : lights) counter->pointBall.emplace_back(l);
        counter->next = next->ref();
        counter->levelUnlockPopup = popup->ref();
        frames(1);
    }
}

TEST_F(PointCounterTest, TheBannerSlidesInWaitsAndLeaves) {
    // The banner is down at 176 by 1.1 s, still there at 5.6 s, and by 7.1 s back at its starting
    // 500 and inactive.
    seconds(1.1);
    EXPECT_NEAR(banner->transform().localPosition().y, 176.f, 0.5f);
    seconds(4.5);
    EXPECT_NEAR(banner->transform().localPosition().y, 176.f, 0.5f);
    EXPECT_TRUE(banner->activeSelf());
    seconds(1.5);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_NEAR(banner->transform().localPosition().y, 500.f, 0.5f);
}
