/*
 * Plays the bowl minigame frame by frame: balls reach bowls through a hand-made collision, buttons
 * are tapped through the input system, and results are read from the fill's height, the win panel,
 * the coin preference and the transcript. The fixture opens the game over the main menu, so
 * leaving it can be checked against the menu's panel. The win flag is a static of BowlCheck and
 * outlives a scene, which is why some tests follow it across reloads. Two other groups stand
 * apart: one deals objects onto places in bare engines, the other loads the scene alone to measure
 * its controls.
 */
#include "MiniGameFixture.h"
#include "SceneLayout.h"

#include "minigames/BowlCheck.h"
#include "minigames/GenerateBowls.h"
#include "minigames/MachineTap.h"
#include "minigames/MiniGameSelection.h"
#include "minigames/RandomizePosition.h"
#include "platform/input/Input.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using platform::Prefs;
using platform::SceneObject;

namespace {

// The bowl game loaded over the main menu by the carousel, as a child reaches it.
class ColorMatchTest : public MiniGameFixture {
protected:
    void SetUp() override {
        MiniGameFixture::SetUp();
        // A fatal failure inside a helper returns from that helper alone; the wrapper is what ends
        // the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(startMiniGame(3));
        ASSERT_NE(engine->sceneByName(BowlCheck::kScene), nullptr);
    }
    // For opening the game again from the menu after an earlier copy has been unloaded; SetUp has
    // already done the first opening.
    void openGame() {
        openMiniGame(3);
        ASSERT_NE(engine->sceneByName(BowlCheck::kScene), nullptr);
    }
    BowlCheck* bowl(const char* p) { return path(p)->getComponent<BowlCheck>(); }
    MachineTap* button(const char* colour) {
        return path((std::string("/Machine/") + colour).c_str())->getComponent<MachineTap>();
    }
    platform::Animator* belts() { return path("/Belts")->getComponent<platform::Animator>(); }
    // Four good drops made: the next one wins.
    void nearlyFull() { path("/BarEmpty/Fill")->getComponent<platform::SpriteRenderer>()->size.y = 4.312f; }
    // The fill's height is the score: a good drop adds 1.078, so five drops reach 5.39.
    float barHeight() { return path("/BarEmpty/Fill")->getComponent<platform::SpriteRenderer>()->size.y; }
    // A ball of `colour` touching the bowl at `bowlPath`: what a dropped ball is when it lands.
    SceneObject* drop(const char* colour, const char* bowlPath, SceneObject* ball = nullptr) {
        // Without a ball passed in, a fresh copy of the scene's own ball is used. Passing one back
        // in lets a test land the same ball twice.
        if (!ball) {
            SceneObject* original = path((std::string("/") + colour + "Ball").c_str());
            ball = platform::instantiate(*original, glm::vec3(0.f, 0.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
            // Sets the name form that balls() and the lookups rely on, whatever name the copy was
            // given.
            ball->setName(original->name() + "(Clone)");
            ball->setActive(true);
        }
        // The handler is called directly with nothing but the ball filled in, so no physics step
        // takes part and the bar can be read straight after, without running a frame.
        platform::Collision2D hit;
        hit.gameObject = ball;
        bowl(bowlPath)->OnCollisionEnter2D(hit);
        return ball;
    }
    // A finger on a colour button, through the camera, as the child taps it.
    void tap(const char* colour) {
        glm::vec2 at(platform::Camera::main()->worldToScreenPoint(
            path((std::string("/Machine/") + colour).c_str())->transform().position()));
        auto& input = engine->get<platform::Input>();
        input.pointerDown(0, at);
        // Press and release fall in separate frames so that the engine steps once with the finger
        // down. A tap therefore costs two frames, about 0.03 s, which counts in the timing of the
        // tests below.
        frames(1);
        input.pointerUp(0, at);
        frames(1);
    }
    // Counts dropped balls that have not scored. A ball that scored has lost the "Ball(Clone)"
    // ending, and one marked for destruction is skipped because it can still be listed.
    int balls() {
        int n = 0;
        engine->forEachObject([&](SceneObject& o) {
            if (!o.isDestroying() && o.name().ends_with("Ball(Clone)")) ++n;
        });
        return n;
    }
    // The four buttons must lock and unlock together. A mixture such as one enabled out of four
    // records a failure and then reads as locked.
    bool buttonsEnabled() {
        int enabled = 0;
        for (const char* c : {"Blue", "Orange", "Pink", "Green"})
            enabled += path((std::string("/Machine/") + c).c_str())->getComponent<platform::Collider2D>()->enabled();
        EXPECT_TRUE(enabled == 0 || enabled == 4) << enabled << " of the four buttons enabled";
        return enabled == 4;
    }
    // The base name has to be spelled out, because this one-argument version hides the
    // two-argument one.
    int sceneOps(const std::string& op) { return GameFixture::sceneOps(op, BowlCheck::kScene); }
    // Measured as a gain over the starting balance, so coins already in the wallet do not matter.
    int coins() { return Prefs::GetInt("Coins") - coinsBefore; }
    void play() {
        // Called on one button, yet it is expected to unlock all four, hide the popup and start
        // the belts.
        button("Blue")->StartGamePlay();
        frames(1);
    }
};

// A counted ball is expected to get a new name and to be worth nothing in later bowls. The test
// makes four good drops in all, so it ends just short of a win.
TEST_F(ColorMatchTest, OnlyABallOfTheBowlsOwnColourCountsAndOnlyOnce) {
    // A ball of another colour changes nothing and keeps its name.
    SceneObject* orange = drop("Orange", "/Belts/Belt1/Blue");
    EXPECT_EQ(orange->name(), "OrangeBall(Clone)");
    EXPECT_FLOAT_EQ(barHeight(), 0.f);
    EXPECT_FLOAT_EQ(BowlCheck::barIncerement, 0.f);

    SceneObject* blue = drop("Blue", "/Belts/Belt1/Blue");
    EXPECT_EQ(blue->name(), "Tobrin Done");
    EXPECT_FLOAT_EQ(barHeight(), 1.078f);
    // Bouncing on into a second blue bowl, or back into the first, counts no more.
    drop("Blue", "/Belts/Belt3/Blue", blue);
    // The same ball object is passed again; a fresh copy would rightly count.
    drop("Blue", "/Belts/Belt1/Blue", blue);
    EXPECT_FLOAT_EQ(barHeight(), 1.078f);
    for (const char* colour : {"Orange", "Pink", "Green"}) {
        std::string p = std::string("/Belts/Belt4/") + colour;
        // Taken anew for each colour: the blue ball must leave it untouched, then the matching
        // ball must raise it, giving 2.156, 3.234 and 4.312 in turn.
        const float before = barHeight();
        drop("Blue", p.c_str());
        EXPECT_EQ(barHeight(), before) << colour;
        drop(colour, p.c_str());
        EXPECT_FLOAT_EQ(barHeight(), before + 1.078f) << colour;
    }
    // One blue drop and three others make 4 x 1.078 = 4.312. The win needs a fifth, so there is no
    // payment and no panel yet.
    EXPECT_FLOAT_EQ(barHeight(), 4.312f);
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(path("/ColorCanvas/WinPanel")->activeSelf());
}

TEST_F(ColorMatchTest, FiveGoodDropsDrawTheFullBarStopTheBeltsAndPayOnce) {
    play();
    seconds(2.0);
    ASSERT_TRUE(belts()->enabled());
    const float expected[] = {1.078f, 2.156f, 3.234f, 4.312f, 5.39f};
    for (int i = 0; i < 5; ++i) {
        // Looked at before each drop, so the panel may not appear after the first four; it has to
        // come with the fifth.
        EXPECT_FALSE(path("/ColorCanvas/WinPanel")->activeSelf()) << i;
        drop("Pink", "/Belts/Belt5/Pink");
        EXPECT_FLOAT_EQ(barHeight(), expected[i]) << "after good drop " << i + 1;
    }
    EXPECT_TRUE(BowlCheck::oneTime);
    EXPECT_TRUE(path("/ColorCanvas/WinPanel")->activeSelf());
    EXPECT_FALSE(belts()->enabled());
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(reports("Mini Game Bowl Completed "), 1);
    // The belts stand still and the stars go round; more balls landing pay nothing more.
    const glm::vec3 belt = path("/Belts/Belt1")->transform().localPosition();
    // The win has already been paid, so these matching drops must change neither the bar, the
    // coins nor the report count.
    drop("Green", "/Belts/Belt1/Green");
    drop("Pink", "/Belts/Belt1/Pink");
    // Long enough for all three star effects to have started, and for a belt still moving to show
    // a different position.
    seconds(3.1);
    EXPECT_EQ(path("/Belts/Belt1")->transform().localPosition(), belt);
    EXPECT_EQ(barHeight(), 5.39f);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(reports("Mini Game Bowl Completed "), 1);
    int stars = 0;
    for (auto& e : engine->transcript().eventsOfType("particle"))
        if (e.value("op", "") == "play" && e.value("object", "").starts_with("WinStars")) ++stars;
    EXPECT_EQ(stars, 3);
}

TEST_F(ColorMatchTest, ButtonsStayLockedUntilPlayThenDropOneBallPerLock) {
    EXPECT_TRUE(path("/ColorCanvas/PopUp")->activeSelf());
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_FALSE(belts()->enabled());
    // Before play has started a tap must do nothing, even though it goes through the same camera
    // and input path as a working one.
    tap("Green");
    EXPECT_EQ(balls(), 0);

    play();
    EXPECT_FALSE(path("/ColorCanvas/PopUp")->activeSelf());
    EXPECT_TRUE(belts()->enabled());
    ASSERT_TRUE(buttonsEnabled());
    tap("Green");
    EXPECT_EQ(balls(), 1);
    EXPECT_FALSE(buttonsEnabled());
    // Other buttons are locked too, until 0.35 s after the drop.
    tap("Blue");
    // Counted from the end of the green tap: two frames for Blue, 12 for this wait and two for
    // Orange make 16, about 0.27 s, so Orange still meets the lock. The next wait adds six, and 22
    // frames are about 0.37 s, past the 0.35 s limit.
    seconds(0.2);
    tap("Orange");
    EXPECT_EQ(balls(), 1);
    seconds(0.1);
    EXPECT_TRUE(buttonsEnabled());
    tap("Orange");
    EXPECT_EQ(balls(), 2);
    SceneObject* ball = engine->find("OrangeBall(Clone)");
    ASSERT_NE(ball, nullptr);
    // The game lies over the menu, so the ball has to belong to the game's scene in order to go
    // when that scene is unloaded.
    EXPECT_EQ(ball->scene(), engine->sceneByName(BowlCheck::kScene));
    EXPECT_NEAR(ball->transform().position().x, MachineTap::kDropX, 0.05f);
    int taps = 0;
    for (auto& e : engine->transcript().eventsOfType("sound"))
        if (e.value("clip", "") == "bowl_tap") ++taps;
    // Five taps have been made so far, but two dropped a ball, and a refused tap must be silent.
    EXPECT_EQ(taps, 2);

    // Once won the machine is done: no ball, no sound.
    nearlyFull();
    drop("Blue", "/Belts/Belt1/Blue");
    ASSERT_TRUE(path("/ColorCanvas/WinPanel")->activeSelf());
    // Waits out the 0.35 s lock, so that a refused tap can be put down to the win and not to a
    // button still locked.
    seconds(0.4);
    // Taken after the wait, so sounds made by the win are already included and any increase would
    // come from the tap.
    const size_t sounds = engine->transcript().eventsOfType("sound").size();
    tap("Pink");
    EXPECT_EQ(engine->find("PinkBall(Clone)"), nullptr);
    EXPECT_EQ(engine->transcript().eventsOfType("sound").size(), sounds);
}

// Six looks at four belts give 24 chances for the four colours to turn up, while each belt must
// show exactly one bowl at each look.
TEST_F(ColorMatchTest, EachPassDealsOneBowlPerBeltAndEveryColourTurnsUp) {
    play();
    auto* generate = engine->findObjectOfType<GenerateBowls>();
    ASSERT_NE(generate, nullptr);
    std::set<std::string> seen;
    for (int pass = 0; pass < 6; ++pass) {
        for (auto* belt :
             {generate->belt1.get(), generate->belt3.get(), generate->belt4.get(), generate->belt5.get()}) {
            int shown = 0;
            // A belt holds its bowls as children and shows one by switching the others off, so the
            // active children are what has to be counted.
            for (platform::Transform* b : belt->transform().children())
                if (b->gameObject().activeSelf()) {
                    ++shown;
                    seen.insert(b->gameObject().name());
                }
            EXPECT_EQ(shown, 1) << belt->name() << " in pass " << pass;
        }
        // Waiting after the look lets the first pass examine the bowls as they stand right after
        // the start.
        seconds(24.0);
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Every way out: time back to 1, the win forgotten, and only Retry keeps the menu's panel hidden.
TEST_F(ColorMatchTest, EveryWayOutRestoresTimeAndOnlyRetryKeepsTheMenuHidden) {
    struct Case {
        const char* button;
        void (BowlCheck::*press)();
        bool reloads;
    };
    // Each round needs an open game. The first two buttons leave to the menu, so the game is
    // opened again at the end of the round; Retry brings it back by itself.
    for (const Case& c : {Case{"next12", &BowlCheck::next12, false}, Case{"LoadMain", &BowlCheck::LoadMain, false},
                          Case{"Retry", &BowlCheck::Retry, true}}) {
        nearlyFull();
        drop("Blue", "/Belts/Belt1/Blue");
        ASSERT_TRUE(BowlCheck::oneTime) << c.button;
        // Time is stopped first, so that the return to 1 must come from the button pressed.
        engine->time().timeScale = 0.f;
        // Drops the events of opening and winning, so the counts below belong to this exit alone.
        engine->transcript().clear();
        (bowl("/Belts/Belt1/Blue")->*c.press)();
        EXPECT_FALSE(BowlCheck::oneTime) << c.button;
        EXPECT_EQ(engine->time().timeScale, 1.f) << c.button;
        // The flag and time scale are checked at once, but the scene changes need a few frames to
        // finish.
        frames(3);
        EXPECT_EQ(sceneOps("unload"), 1) << c.button;
        EXPECT_EQ(sceneOps("load"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(path("/Canvas/MainPanel")->activeSelf(), !c.reloads) << c.button;
        EXPECT_EQ(reports("Mini Game Bowl Again"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
        if (!c.reloads) openGame();
        EXPECT_TRUE(path("/ColorCanvas/PopUp")->activeSelf()) << c.button;
        EXPECT_FLOAT_EQ(barHeight(), 0.f) << c.button;
    }
}

// A game that goes without its own buttons (its scene unloaded by something else) leaves the
// win flag set; the next game must still pay.
TEST_F(ColorMatchTest, AGameLeftWithoutItsButtonsCanBeWonNextTime) {
    nearlyFull();
    drop("Blue", "/Belts/Belt1/Blue");
    ASSERT_EQ(coins(), 50);
    ASSERT_TRUE(BowlCheck::oneTime);
    // Unloading directly skips the exit methods, so the static flag stays true with no scene
    // behind it.
    engine->unloadSceneAsync(BowlCheck::kScene);
    frames(2);
    ASSERT_EQ(engine->sceneByName(BowlCheck::kScene), nullptr);
    openGame();
    // Opening the game must clear the flag before any ball lands, or the second win would count as
    // already paid.
    EXPECT_FALSE(BowlCheck::oneTime);
    for (int i = 0; i < 5; ++i) drop("Green", "/Belts/Belt1/Green");
    EXPECT_TRUE(path("/ColorCanvas/WinPanel")->activeSelf());
    EXPECT_EQ(coins(), 100);
}

TEST_F(ColorMatchTest, AWinMissingItsFirstStarEffectStillPlaysTheOthers) {
    // Empties the first reference to show that a missing effect is passed over without ending the
    // sequence.
    bowl("/Belts/Belt1/Blue")->levelWinParticles[0] = {};
    nearlyFull();
    drop("Blue", "/Belts/Belt1/Blue");
    ASSERT_EQ(coins(), 50);
    seconds(3.1);
    std::vector<std::string> played;
    for (auto& e : engine->transcript().eventsOfType("particle"))
        if (e.value("op", "") == "play" && e.value("object", "").starts_with("WinStars"))
            played.push_back(e.value("object", ""));
    // Comparing lists checks the order of play as well as the names.
    EXPECT_EQ(played, (std::vector<std::string>{"WinStars2", "WinStars3"}));
}

// Three objects can lie in 3! = 6 orders. With a fair deal, 60 seeds miss one of them about once
// in ten thousand, and fixed seeds make the outcome repeatable.
TEST(RandomizePositionTest, DealsThreeObjectsOntoTheirPlacesInEveryOrder) {
    platform::registerEngineComponents(platform::Registry::global());
    registerGameComponents(platform::Registry::global());
    std::set<std::string> orders;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        platform::Engine engine;
        // Seeding and filling the lists must come before the step below, because that is when the
        // objects are dealt.
        engine.random().seed(seed);
        auto* dealer = engine.createObject("Shelf")->addComponent<RandomizePosition>();
        const char* names[] = {"A", "B", "C"};
        for (const char* n : names) dealer->toys.emplace_back(engine.createObject(n));
        // The two lists are paired by index: the second place is (2, -2). Differing values keep an
        // x from one place and a y from another from matching.
        dealer->positionX = {1.f, 2.f, 3.f};
        dealer->positionY = {-1.f, -2.f, -3.f};
        engine.step();
        std::string order;
        // Builds the order place by place: B on the first place, A on the second and C on the
        // third give "BAC".
        for (int place = 0; place < 3; ++place)
            for (const char* n : names) {
                glm::vec3 p = engine.find(n)->transform().position();
                if (p == glm::vec3(dealer->positionX[place], dealer->positionY[place], 0.f)) order += n;
            }
        ASSERT_EQ(order.size(), 3u) << "seed " << seed << ": every object on exactly one place";
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u);
}

TEST(RandomizePositionTest, TooFewPlacesAreReportedByTheCheck) {
    platform::registerEngineComponents(platform::Registry::global());
    registerGameComponents(platform::Registry::global());
    platform::Engine engine;
    auto* dealer = engine.createObject("Shelf")->addComponent<RandomizePosition>();
    for (const char* n : {"A", "B"}) dealer->toys.emplace_back(engine.createObject(n));
    dealer->positionX = {1.f, 2.f};
    dealer->positionY = {1.f};
    std::vector<platform::ContentProblem> problems;
    // The rules are run directly and the engine is never stepped, so the short list is reported
    // without any dealing.
    for (auto& rule : platform::Registry::global().find("RandomizePosition")->validators) rule(*dealer, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "positionY");
}

// The bowl game on its own at a phone's 1280x720.
class ColorMatchSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The size is set before the scene loads, so the scene starts with it.
        platform::Screen::setSize(1280, 720);
        ASSERT_TRUE(engine->loadSceneNow(BowlCheck::kScene));
        frames(2);
    }
    void TearDown() override {
        // The screen size is static and outlives the engine, so it is put back for the tests that
        // follow.
        platform::Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }
};

TEST_F(ColorMatchSceneTest, EveryControlFitsAFingerInTheGamesThreeByTwoView) {
    // The screen's own ratio is 1280 / 720, about 1.78; the camera must hold 1.5 all the same,
    // which at full height is 1080 pixels across.
    EXPECT_FLOAT_EQ(platform::Camera::main()->aspect(), 1.5f);
    showEverything(*engine);
    frames(1);
    int controls = 0;
    engine->forEachObject([&](SceneObject& o) {
        ScreenRect r;
        if (o.getComponent<platform::Button>()) {
            r = screenRectOf(*engine, *o.getComponent<platform::RectTransform>());
        } else if (o.getComponent<MachineTap>()) {
            auto* circle = o.getComponent<platform::CircleCollider2D>();
            // A failed assertion here leaves the lambda for this object alone, and the object is
            // then not counted either.
            ASSERT_NE(circle, nullptr) << o.path();
            const glm::vec2 c(o.transform().position());
            // The physics keeps a circle round under a squeezed transform, at its larger scale.
            const glm::vec3 scale = o.transform().lossyScale();
            // With radius 0.5 and scale (2, 1) the touch area has radius 1, not an ellipse.
            const float radius = circle->radius * std::max(scale.x, scale.y);
            r = worldScreenRect(c - glm::vec2(radius), c + glm::vec2(radius));
        } else {
            return;
        }
        ++controls;
        EXPECT_GE(r.shortSide(), 96.f) << o.path() << " is too small for a finger";
    });
    // Keeps the test from passing because the loop found nothing to measure.
    EXPECT_EQ(controls, 9);
}

}  // namespace
