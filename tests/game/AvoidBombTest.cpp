/*
 * Drives the bomb-dodging game through its real scenes and checks its rules from the outside. The
 * fixture walks from the splash to the menu, opens the game from the carousel and clears the
 * recorded events, so counts start at zero. Tests then call the game's own handlers and buttons
 * directly, step time with frames() and seconds(), and read scene objects, static flags, saved
 * coins and the event transcript. Platforms::barFloat, Platforms::oneTime and BallJump::check are
 * static, so they outlive a scene and need watching across reloads. A final test builds small
 * scenes from text to check the limit on listed platforms.
 */
#include "GameFixture.h"
#include "SceneLayout.h"

#include "minigames/BallJump.h"
#include "minigames/BombTrigger.h"
#include "minigames/MiniGameSelection.h"
#include "minigames/Platforms.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"

#include <functional>
#include <set>

using platform::Prefs;
using platform::SceneObject;

namespace {

// The bomb-dodging game loaded over the main menu by the carousel, as a child reaches it.
class AvoidBombTest : public GameFixture {
protected:
    // The game is loaded on top of the menu, so paths such as /Canvas/MainPanel still reach the
    // menu's objects. The coin baseline is read before any play, and the transcript is cleared
    // last so that the loading itself is not counted.
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
        seconds(2.5);
        ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
        carousel()->LoadSelectedGame(2);
        seconds(0.5);
        game = engine->findObjectOfType<BallJump>();
        ASSERT_NE(game, nullptr);
        coinsBefore = Prefs::GetInt("Coins");
        engine->transcript().clear();
        platform::Log::clear();
    }
    SceneObject* path(const char* p) { return engine->findPath(p); }
    MiniGameSelection* carousel() { return path("/Canvas/MiniGames/Panel")->getComponent<MiniGameSelection>(); }
    Platforms* platform(int k) { return game->platforms[static_cast<size_t>(k)]->getComponent<Platforms>(); }
    // Null once a bomb has destroyed the ball. body(), holdBallAt() and touchBomb() dereference
    // it, so they may be called only while the ball exists.
    SceneObject* ball() { return game->ball.get(); }
    platform::Rigidbody2D* body() { return ball()->getComponent<platform::Rigidbody2D>(); }
    float cameraX() { return game->camera->transform().position().x; }
    // The width actually drawn, read from the sprite, so a test can tell it apart from the running
    // total in Platforms::barFloat.
    float barWidth() { return path("/Main Camera/ProgressBar/Fill")->getComponent<platform::SpriteRenderer>()->size.x; }
    // The ball touching platform k, as the physics reports it.
    void land(int k) {
        // Only the object that hit is filled in and the handler is called directly. The ball is
        // not moved and no time passes, so whatever the game does per frame still needs a frames()
        // call afterwards.
        platform::Collision2D hit;
        hit.gameObject = ball();
        platform(k)->OnCollisionEnter2D(hit);
    }
    // Ten different platforms, one bar step each. Numbers 2 and 7 are left out because they carry
    // bombs, and a repeated number would not count twice. The closing frame lets the per-frame
    // code run before the caller looks at the result.
    void winByLandings() {
        for (int k : {0, 1, 3, 4, 5, 6, 8, 9, 10, 11}) land(k);
        frames(1);
    }
    // Holds the ball where a test puts it, out of the physics.
    void holdBallAt(glm::vec2 where) {
        // With simulation off, gravity cannot pull the ball away between frames. It stays off for
        // this ball, so a test that wants a falling or jumping ball again has to reload the scene.
        body()->simulated = false;
        ball()->transform().setPosition({where, 0.f});
    }
    // Calls the trigger handler with the ball's collider wherever the ball happens to be, so no
    // test has to steer it into a bomb.
    void touchBomb(const char* bombPath) {
        path(bombPath)->getComponent<BombTrigger>()->OnTriggerEnter2D(ball()->getComponent<platform::Collider2D>());
    }
    // True only when both buttons are on; one hidden button is enough to make it false.
    bool jumpControlsShown() {
        return path("/Canvas/ShortJumpBtn")->activeSelf() && path("/Canvas/LongJumpBtn")->activeSelf();
    }
    // Compares each parameter value of the analytics events since the last clear, whatever its
    // key. The match is exact, so the trailing space in "Mini Game Bomb Completed " is part of the
    // text.
    int reports(const std::string& text) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            for (auto& [key, value] : e["params"].items())
                if (value == text) ++n;
        return n;
    }
    // Counts only operations on the game's own scene; those on the menu are left out.
    int sceneOps(const std::string& op) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("scene"))
            if (e.value("op", "") == op && e.value("name", "") == "AvoidBomb") ++n;
        return n;
    }
    // Plays of the first effect of the win celebration.
    int stars() {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("particle"))
            if (e.value("op", "") == "play" && e.value("object", "") == "WinStars1") ++n;
        return n;
    }
    // An empty result means no sound since the last clear, which is how a test shows that an
    // ignored jump is silent.
    std::string lastClip() {
        auto sounds = engine->transcript().eventsOfType("sound");
        return sounds.empty() ? "" : sounds.back().value("clip", "");
    }
    // A plain pointer into the loaded scene. After Retry or a way out it refers to the old scene's
    // object, so it must be looked up again before further use.
    BallJump* game = nullptr;
    int coinsBefore = 0;
};

// Checks the state before Play: a jump is already allowed, the bar is empty, the win flag is clear
// and each platform is worth one step.
TEST_F(AvoidBombTest, TheSceneStartsStillWithDrawnHeightsAndFreshState) {
    EXPECT_TRUE(path("/Canvas/PopUp")->activeSelf());
    EXPECT_TRUE(BallJump::check);
    EXPECT_FLOAT_EQ(Platforms::barFloat, 0.f);
    EXPECT_FALSE(Platforms::oneTime);
    std::set<float> heights;
    for (auto& p : game->platforms) {
        const float y = p->transform().position().y;
        EXPECT_GE(y, BallJump::kLowestPlatform) << p->name();
        EXPECT_LE(y, BallJump::kHighestPlatform) << p->name();
        heights.insert(y);
        EXPECT_FLOAT_EQ(p->getComponent<Platforms>()->f, Platforms::kStep);
    }
    // Two draws may coincide, so not all heights need to differ. The division drops the fraction:
    // a list of 13 would need at least 7 distinct heights.
    EXPECT_GT(heights.size(), game->platforms.size() / 2) << "the heights are not drawn";
    // Nothing moves before Play.
    seconds(2.0);
    EXPECT_FLOAT_EQ(cameraX(), BallJump::kCameraStartX);
    EXPECT_FALSE(path("/Canvas/FailPanel")->activeSelf());
}

TEST_F(AvoidBombTest, AJumpReplacesTheVelocityAndOnlyAFirstLandingAllowsTheNext) {
    game->StartGamePlay();
    EXPECT_FALSE(path("/Canvas/PopUp")->activeSelf());
    for (auto& b : game->jumpBtns) EXPECT_TRUE(b->interactable);
    // The first jump needs no landing; a second one in the air is ignored.
    body()->velocity = {-3.f, 1.f};
    // The ball was given a velocity of (-3, 1) first, so a jump that added to it instead of
    // replacing it would end up with different numbers.
    game->singleJump();
    EXPECT_EQ(body()->velocity, glm::vec2(game->singleJumpX, game->singleJumpY));
    EXPECT_FALSE(BallJump::check);
    EXPECT_EQ(lastClip(), "whoosh");
    engine->transcript().clear();
    // No frame has run since the first jump, so gravity has not touched the velocity and an exact
    // comparison shows that the second call changed nothing.
    game->doubleJump();
    EXPECT_EQ(body()->velocity, glm::vec2(game->singleJumpX, game->singleJumpY));
    EXPECT_EQ(lastClip(), "");
    // The short hop lands on the first platform, which counts it once.
    for (int i = 0; i < 180 && !BallJump::check; ++i) frames(1);
    // The wait ends on the frame in which the landing sets the flag again. The cap of 180 frames
    // turns a missed landing into a failure instead of an endless loop.
    ASSERT_TRUE(BallJump::check) << "the short jump never landed";
    EXPECT_EQ(platform(0)->i, 1);
    EXPECT_FLOAT_EQ(barWidth(), Platforms::kStep);
    // The flag is cleared by hand so that a second landing on platform 0 would show if it allowed
    // a jump. It must leave the flag, the platform's count and the bar as they were.
    BallJump::check = false;
    land(0);
    EXPECT_FALSE(BallJump::check);
    EXPECT_EQ(platform(0)->i, 1);
    EXPECT_FLOAT_EQ(Platforms::barFloat, Platforms::kStep);
    // The long hop clears the bomb on the next platform but one.
    BallJump::check = true;
    game->singleJump();
    for (int i = 0; i < 180 && !BallJump::check; ++i) frames(1);
    ASSERT_EQ(platform(1)->i, 1);
    // From platform 1 the long jump has to pass over platform 2 and its bomb and land on 3, so the
    // count of 2 stays 0 while that of 3 becomes 1.
    game->doubleJump();
    for (int i = 0; i < 240 && !BallJump::check; ++i) frames(1);
    EXPECT_EQ(platform(2)->i, 0);
    EXPECT_EQ(platform(3)->i, 1);
    EXPECT_NE(ball(), nullptr);
    EXPECT_NE(path("/Course/Platform2/Bomb"), nullptr);
}

TEST_F(AvoidBombTest, TenFirstLandingsWinOncePayingFiftyCoinsAndNextLeavesWithoutPayingAgain) {
    game->StartGamePlay();
    // Nine landings, one step short of a full bar, so neither the panel nor the coins may appear
    // yet.
    for (int k : {0, 1, 3, 4, 5, 6, 8, 9, 10}) land(k);
    frames(2);
    EXPECT_FALSE(path("/Canvas/WinPanel")->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
    land(11);
    // Exact equality on purpose: ten float additions may drift slightly, yet both the total and
    // the drawn width must end on kFullBar itself.
    EXPECT_EQ(Platforms::barFloat, Platforms::kFullBar);
    EXPECT_EQ(barWidth(), Platforms::kFullBar);
    frames(1);
    EXPECT_TRUE(path("/Canvas/WinPanel")->activeSelf());
    EXPECT_FALSE(jumpControlsShown());
    EXPECT_TRUE(Platforms::oneTime);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(count("Single Call"), 1);
    EXPECT_EQ(reports("Mini Game Bomb Completed "), 1);
    seconds(0.25);
    EXPECT_EQ(stars(), 1);
    // The bar stays full during all these frames, so a payment tied only to the bar would repeat
    // here.
    seconds(6.0);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(count("Single Call"), 1);
    // Next clears the win flag before the scene has gone; the platforms still there must not
    // pay again.
    platform(0)->next12();
    frames(2);
    EXPECT_EQ(engine->sceneByName("AvoidBomb"), nullptr);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(count("Single Call"), 1);
    EXPECT_EQ(reports("Mini Game Bomb Completed "), 1);
    EXPECT_TRUE(path("/Canvas/MainPanel")->activeSelf());
}

TEST_F(AvoidBombTest, ABombBlowsTheBallUpAndFailsWithAnAdvertisementASecondLater) {
    game->StartGamePlay();
    frames(1);
    touchBomb("/Course/Platform2/Bomb");
    EXPECT_EQ(lastClip(), "boom");
    EXPECT_FALSE(jumpControlsShown());
    EXPECT_TRUE(path("/Course/Platform2/Bomb/Blast")->activeSelf());
    EXPECT_FALSE(path("/Course/Platform2/Bomb")->getComponent<platform::SpriteRenderer>()->enabled());
    // The sound, the blast and the hidden controls come within the handler call; the ball itself
    // is gone only after a frame.
    frames(1);
    EXPECT_EQ(game->ball.get(), nullptr);
    // Nothing fails on a scene without the ball either.
    game->singleJump();
    // Together with the 0.2 seconds further down this brackets the one-second delay: nothing has
    // failed after about 0.9 seconds, everything has after about 1.1.
    seconds(0.9);
    EXPECT_FALSE(path("/Canvas/FailPanel")->activeSelf());
    EXPECT_EQ(engine->time().timeScale, 1.f);
    seconds(0.2);
    EXPECT_EQ(path("/Course/Platform2/Bomb"), nullptr);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_TRUE(path("/Canvas/FailPanel")->activeSelf());
    EXPECT_EQ(reports("Mini Game Bomb Fail"), 1);
    EXPECT_EQ(adEvents("show", "interstitial"), 1);
    EXPECT_EQ(count("Fail intersitial"), 1);
    // Time stands still until the game is left.
    const float stopped = cameraX();
    // With the time scale at 0, these three seconds must not move the camera.
    seconds(3.0);
    EXPECT_FLOAT_EQ(cameraX(), stopped);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
}

TEST_F(AvoidBombTest, FallingOrBeingLeftBehindShowsOnlyTheFailPanelASecondLater) {
    struct Case {
        const char* what;
        glm::vec2 offset;  // from the camera
        bool hidesControls;
    };
    const Case cases[] = {
        {"fallen", {0.f, BallJump::kFallenY}, false},
        {"left behind", {-BallJump::kLeftBehind - 0.05f, -0.3f}, true},
    };
    for (const Case& c : cases) {
        game->StartGamePlay();
        frames(1);
        // Only the x offset is added to the camera's position; the y value is used as a height in
        // the world. A ball exactly at kFallenY already counts as fallen, while the one left
        // behind is placed 0.05 past its limit.
        holdBallAt({cameraX() + c.offset.x, c.offset.y});
        seconds(0.95);
        EXPECT_FALSE(path("/Canvas/FailPanel")->activeSelf()) << c.what;
        // The two failures differ here: a fallen ball leaves the jump buttons up, one left behind
        // hides them.
        EXPECT_EQ(jumpControlsShown(), !c.hidesControls) << c.what;
        seconds(0.1);
        EXPECT_TRUE(path("/Canvas/FailPanel")->activeSelf()) << c.what;
        // Unlike a bomb, these failures neither stop time nor report nor show an advertisement.
        EXPECT_EQ(engine->time().timeScale, 1.f) << c.what;
        EXPECT_EQ(engine->transcript().eventsOfType("analytics").size(), 0u) << c.what;
        EXPECT_EQ(adEvents("show", "interstitial"), 0) << c.what;
        // The camera stops with the fail panel up.
        const float stopped = cameraX();
        frames(10);
        EXPECT_FLOAT_EQ(cameraX(), stopped) << c.what;
        // The reload brings a fresh ball for the next row. Retry sends a report of its own, so the
        // transcript is cleared again below.
        game->Retry();
        frames(2);
        game = engine->findObjectOfType<BallJump>();
        ASSERT_NE(game, nullptr);
        engine->transcript().clear();
    }
}

TEST_F(AvoidBombTest, OnceWonNoFallLagOrBombFailsTheGame) {
    game->StartGamePlay();
    frames(1);
    // A fall under way when the tenth landing comes: its fail panel is due after the win.
    holdBallAt({cameraX(), BallJump::kFallenY - 1.f});
    frames(1);
    winByLandings();
    ASSERT_TRUE(path("/Canvas/WinPanel")->activeSelf());
    // Longer than the one-second delay, so the fail panel of the fall begun before the win would
    // have come up by now. Each later hazard gets the same wait.
    seconds(1.5);
    holdBallAt({cameraX() - 8.f, -0.3f});
    seconds(1.5);
    touchBomb("/Course/Platform7/Bomb");
    seconds(1.5);
    EXPECT_FALSE(path("/Canvas/FailPanel")->activeSelf());
    EXPECT_EQ(engine->time().timeScale, 1.f);
    // The bomb touched after the win must not even destroy the ball.
    EXPECT_NE(game->ball.get(), nullptr);
    EXPECT_EQ(reports("Mini Game Bomb Fail"), 0);
    EXPECT_EQ(adEvents("show", "interstitial"), 0);
    EXPECT_EQ(count("Fail intersitial"), 0);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);

    // A bomb touched just before the win blows the ball up but fails nothing after it.
    game->Retry();
    frames(2);
    game = engine->findObjectOfType<BallJump>();
    game->StartGamePlay();
    touchBomb("/Course/Platform12/Bomb");
    frames(1);
    // The blast has already taken the ball, so the landings carry an empty collision. They still
    // count, since a platform scores without asking what hit it.
    for (int k : {0, 1, 3, 4, 5, 6, 8, 9, 10, 11}) platform(k)->OnCollisionEnter2D({});
    seconds(1.5);
    EXPECT_TRUE(path("/Canvas/WinPanel")->activeSelf());
    EXPECT_FALSE(path("/Canvas/FailPanel")->activeSelf());
    EXPECT_EQ(engine->time().timeScale, 1.f);
    EXPECT_EQ(reports("Mini Game Bomb Fail"), 0);
    // Fifty from the first win and fifty from this one: a retry starts a new game that can pay
    // again.
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 100);
}

TEST_F(AvoidBombTest, TheCameraAdvancesPerFrameOnlyLetsABallNearItJumpAndStopsAtTheEnd) {
    game->StartGamePlay();
    float expected = BallJump::kCameraStartX;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // Added up one frame at a time like the camera's own position, so the float rounding
        // matches; a single multiplication by 30 could differ slightly.
        expected += game->difficultyIncrement;
    }
    EXPECT_FLOAT_EQ(cameraX(), expected);
    EXPECT_FLOAT_EQ(game->f, expected);
    EXPECT_FLOAT_EQ(game->camera->transform().position().z, -10.f);
    auto interactable = [&] { return game->jumpBtns[0]->interactable && game->jumpBtns[1]->interactable; };
    // The camera moves on within the next frame, so the ball is placed 0.2 past the limit to
    // remain too far ahead once it has moved.
    holdBallAt({cameraX() + BallJump::kJumpAhead + 0.2f, -0.3f});
    frames(1);
    EXPECT_FALSE(interactable());
    holdBallAt({cameraX() + BallJump::kJumpAhead - 0.1f, -0.3f});
    frames(1);
    EXPECT_TRUE(interactable());
    // At the end the camera stops and the buttons keep their last state.
    game->f = BallJump::kCameraStopX - 0.01f;
    // The camera's position was set 0.01 short of the stop, so the next step carries it over the
    // line. That step is not cut off, hence the check for at least kCameraStopX.
    holdBallAt({BallJump::kCameraStopX - 0.5f, -0.3f});
    frames(1);
    EXPECT_FALSE(game->check1);
    const float end = cameraX();
    EXPECT_GE(end, BallJump::kCameraStopX);
    holdBallAt({end + 3.f, -0.3f});
    frames(5);
    EXPECT_FLOAT_EQ(cameraX(), end);
    EXPECT_TRUE(interactable());
}

TEST_F(AvoidBombTest, EveryWayOutRestoresTimeAndOnlyRetryKeepsTheMenuHidden) {
    struct Case {
        const char* button;
        // A plain function pointer taking both objects, so one table covers the buttons of either
        // class; each lambda ignores the one it does not need.
        void (*press)(BallJump&, Platforms&);
        bool reloads;
        // The win flag is clear afterwards (the platforms' ways out clear it, a new start too).
        bool clearsWin;
    };
    const Case cases[] = {
        {"BallJump.LoadMain", [](BallJump& g, Platforms&) { g.LoadMain(); }, false, false},
        {"BallJump.Retry", [](BallJump& g, Platforms&) { g.Retry(); }, true, true},
        {"Platforms.next12", [](BallJump&, Platforms& p) { p.next12(); }, false, true},
        {"Platforms.LoadMain", [](BallJump&, Platforms& p) { p.LoadMain(); }, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(path("/Canvas/MainPanel")->activeSelf()) << c.button;
        // Sets up by hand what a failure and a win leave behind, stopped time and the win flag, so
        // each row has both to deal with.
        engine->time().timeScale = 0.f;
        Platforms::oneTime = true;
        c.press(*game, *platform(0));
        // Checked before any frame runs: time must be restored by the button itself, not by the
        // scene change that follows.
        EXPECT_EQ(engine->time().timeScale, 1.f) << c.button;
        frames(3);
        EXPECT_EQ(sceneOps("unload"), 1) << c.button;
        EXPECT_EQ(sceneOps("load"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(path("/Canvas/MainPanel")->activeSelf(), !c.reloads) << c.button;
        EXPECT_EQ(reports("Mini Game Bomb Again"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(Platforms::oneTime, !c.clearsWin) << c.button;
        EXPECT_NE(engine->sceneByName("1.MainMenu"), nullptr);
        if (!c.reloads) {
            // Back in the menu the game has to be opened again for the next row; after Retry it is
            // already loaded.
            carousel()->LoadSelectedGame(2);
            seconds(0.5);
        }
        game = engine->findObjectOfType<BallJump>();
        ASSERT_NE(game, nullptr) << c.button;
        engine->transcript().clear();
    }
}

TEST_F(AvoidBombTest, EveryControlFitsAFingerAtPhoneSizeAndNoneCoversAnother) {
    platform::Screen::setSize(1280, 720);
    std::vector<SceneObject*> all;
    // Walks the transforms, so switched-off objects are found too. It is a std::function because a
    // lambda cannot call itself by name.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        all.push_back(&o);
        for (platform::Transform* child : o.transform().children()) collect(child->gameObject());
    };
    for (SceneObject* root : engine->sceneByName("AvoidBomb")->roots()) collect(*root);
    // Runs only after the whole list is collected. Hidden panels are shown as well, and the next
    // frame gives their layout time to settle.
    for (SceneObject* o : all) o->setActive(true);
    frames(1);
    std::vector<std::pair<SceneObject*, ScreenRect>> controls;
    for (SceneObject* o : all) {
        if (!o->getComponent<platform::Button>()) continue;
        ScreenRect r = screenRectOf(*engine, *o->getComponent<platform::RectTransform>());
        // The shorter side decides: a button of 200 by 90 pixels would fail.
        EXPECT_GE(r.shortSide(), 96.f) << o->path() << " is too small for a finger";
        EXPECT_TRUE(r.lo.x >= 0 && r.lo.y >= 0 && r.hi.x <= 1280 && r.hi.y <= 720) << o->path() << " leaves the screen";
        controls.emplace_back(o, r);
    }
    // Guards the loops against passing merely because too few buttons were found.
    EXPECT_EQ(controls.size(), 8u);
    // Each panel's controls, and the ones always up, stand apart.
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            auto* pa = controls[a].first->transform().parent();
            auto* pb = controls[b].first->transform().parent();
            // Panels that normally appear at different times are all shown here, so only controls
            // under the same parent are compared.
            if (pa != pb) continue;
            EXPECT_FALSE(controls[a].second.overlaps(controls[b].second))
                << controls[a].first->path() << " covers " << controls[b].first->path();
        }
    // The screen size is static, so it is put back for the tests that follow.
    platform::Screen::setSize(1920, 1080);
}

}  // namespace

namespace {

// Only 18 heights are drawn at scene start: a longer platform list is a content problem.
TEST_F(GameFixture, MoreThanEighteenPlatformsIsASceneProblem) {
    for (int listed : {18, 19}) {
        std::string objects, refs;
        for (int k = 0; k < listed; ++k) {
            // Each platform object ends in a comma because the Game object always follows it. The
            // references take theirs in front instead, from the second on, as nothing follows
            // them.
            objects += R"({"name": "P)" + std::to_string(k) + R"("},)";
            refs += std::string(k ? ", " : "") + "\"/P" + std::to_string(k) + "\"";
        }
        const std::string text = R"({"name": "B", "objects": [)" + objects +
                                 R"({"name": "Game", "components": [{"type": "BallJump", "platforms": [)" + refs +
                                 "]}]}]}";
        std::vector<std::string> problems;
        const std::string name = "B" + std::to_string(listed);
        // The text is copied into the loader but the problem list is only referenced, so the scene
        // has to be loaded within this same pass of the loop.
        engine->registerScene(name, [&problems, text](platform::Engine& e, platform::Scene&) {
            for (auto& p : platform::loadSceneText(e, text, "b.json").problems) problems.push_back(p.message);
        });
        ASSERT_TRUE(engine->loadSceneNow(name));
        if (listed == 18) {
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems.front().find("platforms has 19 entries"), std::string::npos) << problems.front();
        }
    }
}

}  // namespace
