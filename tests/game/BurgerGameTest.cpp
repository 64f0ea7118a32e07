/*
 * Checks the burger-stacking game, its win celebration and its layout on a small screen. The first
 * fixture opens the game over the menu, drops copies of ingredient templates straight into the
 * stack's collision handler and reads the count, bar, panels, coins and transcript. The second
 * builds a tiny scene with three effects and a timer to follow the celebration's schedule to the
 * moment the scene goes. The third loads the game alone at 1280x720 and measures its controls.
 * BurgerDrag::done is static and outlives a scene, so tests that reload check that it is cleared.
 */
#include "MiniGameFixture.h"
#include "SceneLayout.h"

#include "minigames/BurgerDrag.h"
#include "minigames/Generate.h"
#include "minigames/MiniGameSelection.h"
#include "minigames/WinCelebration.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using platform::Prefs;
using platform::SceneObject;

namespace {

// The burger game loaded over the main menu by the carousel, as a child reaches it.
class BurgerGameTest : public MiniGameFixture {
protected:
    void SetUp() override {
        MiniGameFixture::SetUp();
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes the set-up
        // stop here as well.
        ASSERT_NO_FATAL_FAILURE(startMiniGame(1));
        stack = engine->findObjectOfType<BurgerDrag>();
        ASSERT_NE(stack, nullptr);
    }
    // The x the rules compare against: the piece caught last.
    float topX() {
        // Relies on the stack having at least one child, which must hold from the start of the
        // game.
        platform::Transform& t = stack->transform();
        return t.child(t.childCount() - 1)->position().x;
    }
    // A copy of an ingredient template at `x`, touching the stack: what a falling piece is
    // when it lands.
    SceneObject* land(const char* kind, float x) {
        // The handler is called directly, so a catch or miss is decided before this returns.
        // Skipping the leading slash turns "/cheese" into "cheese(Clone)". The caller gets the
        // piece back in either case.
        SceneObject* piece = platform::instantiate(*path(kind), glm::vec3(x, -2.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        piece->setName(std::string(kind + 1) + "(Clone)");
        piece->setActive(true);
        platform::Collision2D hit;
        hit.gameObject = piece;
        stack->OnCollisionEnter2D(hit);
        return piece;
    }
    float barHeight() { return path("/Bar/Fill")->getComponent<platform::SpriteRenderer>()->size.y; }
    std::string counterText() { return stack->counter->text; }
    // Count and bar step have to change together: the step is the bar's length divided by the
    // count, so n must not be 0. With 9, nine catches fill the bar exactly once.
    void setCount(int n) {
        stack->count = n;
        stack->forBar = BurgerDrag::kBarLength / static_cast<float>(n);
    }
    // This one-argument version hides the inherited one, so the call has to name the base class.
    int sceneOps(const std::string& op) { return GameFixture::sceneOps(op, "BurgerGame"); }
    // Belongs to the loaded scene; look it up again after a reload before using it.
    BurgerDrag* stack = nullptr;
};

TEST_F(BurgerGameTest, APieceIsCaughtWithinTheWindowBothEndsIncludedAndTiltsAwayOutsideIt) {
    struct Case {
        float offset;
        bool caught;
        // A clockwise turn of 120 degrees reads back as 240, so a piece missed on the right
        // expects 240 and one missed on the left 120.
        float tilt;  // degrees about z once the miss has turned, read back in [0, 360)
    };
    const Case cases[] = {
        {BurgerDrag::kCatchWindow, true, 0.f},
        {-BurgerDrag::kCatchWindow, true, 0.f},
        {0.f, true, 0.f},
        {0.19f, false, 240.f},
        {-0.19f, false, 120.f},
    };
    for (const Case& c : cases) {
        // The rows share one stack and each catch changes it, so the starting values are taken
        // anew for every row.
        const int count = stack->count;
        const float f = stack->f, f1 = stack->f1, bar = barHeight();
        const int drops = static_cast<int>(engine->transcript().eventsOfType("sound").size());
        // Computed as the rules compute the window's ends, so the edge cases sit exactly on them.
        const float x = topX() + c.offset;
        SceneObject* piece = land("/cheese", x);
        frames(1);
        auto* box = stack->getComponent<platform::BoxCollider2D>();
        if (c.caught) {
            EXPECT_TRUE(piece->transform().isChildOf(stack->transform())) << c.offset;
            EXPECT_EQ(piece->getComponent<platform::Rigidbody2D>(), nullptr);
            EXPECT_EQ(piece->getComponent<platform::BoxCollider2D>(), nullptr);
            // A caught piece is not centred on the stack. The first row therefore shifts topX()
            // right by the window and the second brings it back.
            EXPECT_FLOAT_EQ(piece->transform().position().x, x);
            EXPECT_EQ(stack->count, count - 1);
            EXPECT_EQ(counterText(), std::to_string(count - 1));
            EXPECT_FLOAT_EQ(stack->f, f + BurgerDrag::kOffsetStep);
            EXPECT_FLOAT_EQ(stack->f1, f1 + BurgerDrag::kHeightStep);
            // The stack's own box grows with each catch, so the next piece meets the new top; the
            // caught piece has lost its own body and collider.
            EXPECT_FLOAT_EQ(box->offset.y, stack->f);
            EXPECT_FLOAT_EQ(box->size.y, stack->f1);
            EXPECT_FLOAT_EQ(barHeight(), bar + stack->forBar);
            auto sounds = engine->transcript().eventsOfType("sound");
            // Without a new entry, back() could be an older sound or read an empty list.
            ASSERT_GT(static_cast<int>(sounds.size()), drops);
            EXPECT_EQ(sounds.back()["clip"], "item_drop");
        } else {
            EXPECT_FALSE(piece->transform().isChildOf(stack->transform())) << c.offset;
            // As a trigger the piece no longer collides with the stack and drops past it.
            EXPECT_TRUE(piece->getComponent<platform::BoxCollider2D>()->isTrigger);
            EXPECT_EQ(stack->count, count);
            EXPECT_FLOAT_EQ(barHeight(), bar);
            // Gives the turn time to finish before the angle is read.
            seconds(0.55);
            EXPECT_NEAR(piece->transform().eulerAngles().z, c.tilt, 0.01f) << c.offset;
            // Removed by hand so that a missed piece cannot affect the next row.
            engine->destroy(piece);
        }
    }
}

TEST_F(BurgerGameTest, NinePiecesFillTheBarAndTheWinFollowsOnTheNextFramePayingOnce) {
    setCount(9);
    const float start = barHeight();
    for (int i = 0; i < 9; ++i) land("/patty", topX());
    // The bar does not start at zero, so the growth is measured. Each piece adds about 0.599, and
    // nine float additions need a small tolerance.
    EXPECT_NEAR(barHeight(), start + 5.39f, 1e-4f);
    EXPECT_EQ(counterText(), "0");
    // No frame has run since the ninth catch, so the win cannot have been noticed yet.
    EXPECT_FALSE(path("/BurgerCanvas/WinPanel")->activeSelf());
    frames(1);
    EXPECT_TRUE(BurgerDrag::done);
    EXPECT_TRUE(path("/BurgerCanvas/WinPanel")->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(count("Game Completed"), 1);
    EXPECT_EQ(reports("Mini Game Burger Completed "), 1);
    // A top bun after the win is stacked like any other piece.
    land("/top", topX());
    // Long enough for a late failure or a second payment to show up after the extra bun.
    seconds(6.0);
    EXPECT_TRUE(stack->gameObject().activeSelf());
    EXPECT_FALSE(path("/BurgerCanvas/FailPanel")->activeSelf());
    EXPECT_EQ(engine->time().timeScale, 1.f);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(reports("Mini Game Burger Completed "), 1);
}

TEST_F(BurgerGameTest, AnEarlyTopBunFailsEvenAsTheLastPieceAndStopsTime) {
    // One piece left means the bun also brings the counter to 0, the very condition for a win. The
    // failure must take precedence, and it comes within the landing call, before any frame.
    setCount(1);
    land("/top", topX());
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_TRUE(BurgerDrag::done);
    EXPECT_TRUE(path("/BurgerCanvas/FailPanel")->activeSelf());
    EXPECT_FALSE(stack->gameObject().activeSelf());
    EXPECT_EQ(counterText(), "0");
    EXPECT_EQ(reports("Mini Game Burger Fail"), 1);
    EXPECT_EQ(adEvents("show", "interstitial"), 1);
    // The full count must not turn into a win later, even though the frames go on.
    seconds(3.0);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_FALSE(path("/BurgerCanvas/WinPanel")->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
}

TEST_F(BurgerGameTest, EveryWayOutRestoresTimeAndOnlyRetryKeepsTheMenuHidden) {
    struct Case {
        const char* button;
        void (*press)(BurgerDrag&);
        bool reloads;
    };
    for (const Case& c : {Case{"next12", [](BurgerDrag& b) { b.next12(); }, false},
                          Case{"LoadMain", [](BurgerDrag& b) { b.LoadMain(); }, false},
                          Case{"Retry", [](BurgerDrag& b) { b.Retry(); }, true}}) {
        // Loses the game with a top bun while pieces are still wanted, which stops time and gives
        // each button something to undo.
        setCount(3);
        land("/top", topX());
        ASSERT_EQ(engine->time().timeScale, 0.f);
        // Drops the failure's own report, so the counts below belong to the button alone.
        engine->transcript().clear();
        // Losing switched the stack off, so it is switched on again before the button's method is
        // called.
        stack->gameObject().setActive(true);
        c.press(*stack);
        EXPECT_EQ(engine->time().timeScale, 1.f) << c.button;
        frames(3);
        EXPECT_EQ(sceneOps("unload"), 1) << c.button;
        EXPECT_EQ(sceneOps("load"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(path("/Canvas/MainPanel")->activeSelf(), !c.reloads) << c.button;
        EXPECT_EQ(reports("Mini Game Burger Again"), c.reloads ? 1 : 0) << c.button;
        EXPECT_NE(engine->sceneByName("1.MainMenu"), nullptr);
        if (!c.reloads) {
            carousel()->LoadSelectedGame(1);
            seconds(0.5);
        }
        stack = engine->findObjectOfType<BurgerDrag>();
        ASSERT_NE(stack, nullptr);
        // The failure above left the static flag set; the freshly loaded game must have cleared
        // it.
        EXPECT_FALSE(BurgerDrag::done);
    }
}

TEST_F(BurgerGameTest, TheStackShrinksInStepsAsItGrows) {
    setCount(16);
    const std::pair<int, float> steps[] = {{9, 0.97f}, {12, 0.95f}, {14, 0.9f}, {17, 0.85f}};
    for (auto [children, scale] : steps) {
        while (stack->transform().childCount() < children) land("/leaf", topX());
        // The scale is read after a pause long enough for it to settle. The loop above lands only
        // the missing pieces, so going from 9 to 12 children takes three.
        seconds(3.0);
        // Neighbouring steps are at least 0.02 apart, ten times the tolerance, so a wrong step
        // cannot pass.
        EXPECT_NEAR(stack->transform().localScale().y, scale, 2e-3f) << children << " children";
    }
}

TEST_F(BurgerGameTest, PiecesFallOnePerSecondFromPlayUntilTheGameIsOver) {
    // Collects the pieces in play by the "(Clone)" ending of their names, leaving out hidden
    // objects and those already being destroyed.
    auto pieces = [&] {
        std::vector<SceneObject*> out;
        engine->forEachObject([&](SceneObject& o) {
            if (o.activeInHierarchy() && !o.isDestroying() && o.name().ends_with("(Clone)")) out.push_back(&o);
        });
        return out;
    };
    seconds(3.0);
    EXPECT_TRUE(path("/BurgerCanvas/PopUp")->activeSelf());
    EXPECT_TRUE(pieces().empty());
    auto* spawner = engine->findObjectOfType<Generate>();
    spawner->StartGamePlay();
    EXPECT_FALSE(path("/BurgerCanvas/PopUp")->activeSelf());
    // The first piece appears within the Play call itself, before any frame.
    EXPECT_EQ(pieces().size(), 1u);
    // Pieces come at 0, 1 and 2 seconds, so three are out just after the second second, and the
    // sorting order has risen once for each.
    seconds(2.05);
    const auto fallen = pieces();
    EXPECT_EQ(fallen.size(), 3u);
    EXPECT_EQ(spawner->sortingOrder, 3);
    for (SceneObject* p : fallen) {
        // The pieces must belong to the game's scene and not to the menu's, or they would stay
        // behind when the game is unloaded.
        EXPECT_EQ(p->scene(), engine->sceneByName("BurgerGame"));
        EXPECT_GE(p->transform().position().x, 22.f);
        EXPECT_LE(p->transform().position().x, 27.5f);
    }
    // Over: the counter and the bar go at once, the pieces still falling through the kill
    // zone, and nothing more is spawned.
    BurgerDrag::done = true;
    frames(2);
    EXPECT_EQ(engine->find("Bar"), nullptr);
    EXPECT_EQ(engine->find("Counter"), nullptr);
    seconds(6.0);
    EXPECT_TRUE(pieces().empty());
    // The order rises with each piece, so an unchanged 3 shows that nothing was spawned in the
    // meantime, not even a piece that has since gone.
    EXPECT_EQ(spawner->sortingOrder, 3);
}

TEST_F(BurgerGameTest, LeavingMidGameTakesTheFallingPiecesAlong) {
    engine->findObjectOfType<Generate>()->StartGamePlay();
    // Two pieces are out by now, from 0 and 1 second.
    seconds(1.5);
    stack->LoadMain();
    frames(2);
    int left = 0;
    // Hidden objects count here too, so a piece that was merely switched off would still be
    // noticed.
    engine->forEachObject([&](SceneObject& o) {
        if (!o.isDestroying() && o.name().ends_with("(Clone)")) ++left;
    });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(engine->loadedScenes().size(), 1u);
}

TEST_F(BurgerGameTest, MissedPiecesFallThroughTheKillZone) {
    setCount(9);
    // A whole unit off the top, far outside the window: 0.19 is already a miss.
    SceneObject* piece = land("/cucumber", topX() + 1.f);
    // The reference turns empty when the object is destroyed, where a plain pointer would give no
    // sign of it.
    platform::Ref<SceneObject> watched(piece);
    seconds(6.0);
    EXPECT_FALSE(watched);
}

// The celebration in a scene of its own, so its end with the scene can be seen.
class WinCelebrationTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Runs when the scene is loaded and fills the members then, so they are null or empty
        // before that.
        engine->registerScene("Celebration", [this](platform::Engine& e, platform::Scene&) {
            owner = e.createObject("Owner");
            timer = e.createObject("Timer");
            // Placed away from 0 so that the celebration's movement of the timer to x = 0 can be
            // seen.
            timer->transform().setLocalPosition({3.f, 0.f, 0.f});
            for (int i = 0; i < 3; ++i) {
                auto* effect = e.createObject("Effect" + std::to_string(i))->addComponent<platform::ParticleSystem>();
                // The effects neither start by themselves nor repeat, so each recorded play comes
                // from the celebration.
                effect->playOnAwake = false;
                effect->loop = false;
                effect->duration = 0.5f;
                effect->startLifetime = 0.3f;
                effect->burstCount = 5;
                effects.emplace_back(effect);
            }
        });
        // A scene that stays loaded underneath, so the engine keeps running after the
        // celebration's scene is unloaded.
        engine->registerScene("Under", [](platform::Engine& e, platform::Scene&) { e.createObject("Ground"); });
        ASSERT_TRUE(engine->loadSceneNow("Under"));
        ASSERT_TRUE(engine->loadSceneNow("Celebration", platform::LoadSceneMode::Additive));
        frames(1);
        engine->transcript().clear();
    }
    // The effects started so far, by index, in order.
    std::vector<int> played() {
        std::vector<int> out;
        for (auto& e : engine->transcript().eventsOfType("particle"))
            if (e.value("op", "") == "play") out.push_back(e.value("object", "").back() - '0');
        return out;
    }
    SceneObject* owner = nullptr;
    SceneObject* timer = nullptr;
    std::vector<platform::Ref<platform::ParticleSystem>> effects;
};

TEST_F(WinCelebrationTest, ThreeEffectsAtTheirTimesEveryFiveSecondsUntilTheSceneGoes) {
    PlayWinParticles(*owner->addComponent<platform::Behaviour>(), effects, "Timer");
    // Starts are due at 0.2, 1.2 and 3.0 seconds and again five seconds later, at 5.2, 6.2 and
    // 8.0. The marks sit 0.05 beside these times.
    const std::pair<double, std::vector<int>> marks[] = {
        {0.15, {}},        {0.25, {0}},       {1.15, {0}},          {1.25, {0, 1}},          {2.95, {0, 1}},
        {3.05, {0, 1, 2}}, {5.15, {0, 1, 2}}, {5.25, {0, 1, 2, 0}}, {6.25, {0, 1, 2, 0, 1}}, {8.05, {0, 1, 2, 0, 1, 2}},
    };
    double now = 0.0;
    for (const auto& [at, want] : marks) {
        // The marks count from the start of the celebration, so only the difference is advanced:
        // 0.9 seconds from 0.25 to 1.15.
        seconds(at - now);
        now = at;
        EXPECT_EQ(played(), want) << "at " << at << " s";
    }
    EXPECT_FLOAT_EQ(timer->transform().localPosition().x, 0.f);
    // Game time stops the loop too.
    engine->time().timeScale = 0.f;
    // The next start would be due at 10.2 and the clock stands near 8.05, so ten seconds of
    // running time would have shown it.
    seconds(10.0);
    EXPECT_EQ(played().size(), 6u);
    engine->time().timeScale = 1.f;
    engine->unloadSceneAsync("Celebration");
    // Time runs again, so only the unloading can keep the next round from starting.
    seconds(10.0);
    EXPECT_EQ(played().size(), 6u);
}

TEST_F(WinCelebrationTest, NoLoopWithoutTheFirstEffectOrTheTimer) {
    auto* self = owner->addComponent<platform::Behaviour>();
    // The list still has three entries, but the first is empty. The other two are usable and must
    // stay silent as well.
    std::vector<platform::Ref<platform::ParticleSystem>> missingFirst = {{}, effects[1], effects[2]};
    PlayWinParticles(*self, missingFirst, "Timer");
    PlayWinParticles(*self, effects, "Nowhere");
    // A running loop would have started its first effect after 0.2 seconds, so six seconds leave
    // no doubt about either call.
    seconds(6.0);
    EXPECT_TRUE(played().empty());
}

// The burger game on its own at a phone's 1280x720.
class BurgerSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Screen::setSize(1280, 720);
        ASSERT_TRUE(engine->loadSceneNow("BurgerGame"));
        frames(2);
    }
    // The screen size is static and would carry over into later tests, so it is reset before the
    // base class cleans up.
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }
    ScreenRect rect(const char* p) {
        return screenRectOf(*engine, *engine->findPath(p)->getComponent<platform::RectTransform>());
    }
};

// A child who cannot read yet is shown how to play: a picture and a big Play button inside the
// panel, no words; and every control of the game fits a finger.
TEST_F(BurgerSceneTest, TheInstructionsArePicturesAndEveryControlFitsAFinger) {
    showEverything(*engine);
    // Gives the objects just shown a frame of layout before they are measured.
    frames(1);

    SceneObject* popup = engine->findPath("/BurgerCanvas/PopUp");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getComponentsInChildren<platform::Text>(true).empty()) << "the instructions use words";
    auto* picture = engine->findPath("/BurgerCanvas/PopUp/Panel/Picture")->getComponent<platform::Image>();
    ASSERT_NE(picture, nullptr);
    // Stops the test here if the picture has no sprite, since the next line reads its name.
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "burger_howto");
    const ScreenRect panel = rect("/BurgerCanvas/PopUp/Panel");
    const ScreenRect shown = rect("/BurgerCanvas/PopUp/Panel/Picture");
    const ScreenRect play = rect("/BurgerCanvas/PopUp/Panel/PlayBtn");
    for (const ScreenRect& r : {shown, play})
        EXPECT_TRUE(r.lo.x >= panel.lo.x && r.lo.y >= panel.lo.y && r.hi.x <= panel.hi.x && r.hi.y <= panel.hi.y)
            << r.lo.x << "," << r.lo.y << " " << r.hi.x << "," << r.hi.y << " is outside the panel";
    EXPECT_FALSE(shown.overlaps(play));

    int controls = 0;
    engine->forEachObject([&](SceneObject& o) {
        if (!o.getComponent<platform::Button>()) return;
        ++controls;
        EXPECT_GE(screenRectOf(*engine, *o.getComponent<platform::RectTransform>()).shortSide(), 96.f)
            << o.path() << " is too small for a finger";
    });
    // Makes sure the size check above really met some buttons; with none it would pass without
    // measuring anything.
    EXPECT_GT(controls, 1);
}

}  // namespace
