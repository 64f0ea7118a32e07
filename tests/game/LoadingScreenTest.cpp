/*
 * Follows the way from a chosen index to a running scene: LoadScene opens the loading screen,
 * whose bar takes about four seconds of game time, offers an interstitial half-way and then loads
 * the target. The index and the target's name are statics, so they survive scene switches and can
 * be read afterwards. The mapping from numbers to scene names is tested by itself, without an
 * engine. Timed checks look shortly before and after a limit, so they do not hang on one exact
 * frame.
 */
#include "GameFixture.h"

#include "app/LoadScene.h"
#include "app/LoadingScreen.h"
#include "app/MainMenu.h"
#include "app/SceneCatalog.h"
#include "levels/basketball/BallController.h"
#include "platform/ui/Text.h"
#include "services/MobAdsNetwork.h"

namespace {

// Indices 3 and 100 share a scene. Numbers outside the tables give an empty name, which a caller
// must not try to load.
TEST(SceneCatalogTest, LoadingIndicesAndMiniGameNumbers) {
    const std::pair<int, const char*> indices[] = {
        {1, "1.MainMenu"},
        {2, "2.BasketBall"},
        {3, "3.Drawing"},
        {100, "3.Drawing"},
        {4, "4.ClassRoom"},
        {5, "5.Lab"},
        {6, "6.Kitchen"},
        {7, "DrawingScene"},
        {0, ""},
        {8, ""},
        {-1, ""},
    };
    for (auto& [index, scene] : indices) EXPECT_EQ(SceneCatalog::sceneForLoadingIndex(index), scene) << index;
    const std::pair<int, const char*> games[] = {
        {1, "BurgerGame"},      {2, "AvoidBomb"}, {3, "ColorMatch"}, {4, "FindDiference"},
        {5, "Match With Drag"}, {6, "MatchCard"}, {0, ""},           {7, ""}};
    for (auto& [n, scene] : games) EXPECT_EQ(SceneCatalog::miniGameScene(n), scene) << n;
}

class LoadingScreenTest : public GameFixture {
protected:
    // Starts from the first scene so the ad manager exists, as in the game.
    void startGame() {
        ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
        seconds(2.0);
        ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    }
    // Looked up on each call and not kept, because the object found belongs to the scene loaded at
    // that moment.
    LoadScene* loader() { return engine->findObjectOfType<LoadScene>(); }
};

TEST_F(LoadingScreenTest, IndexLeadsThroughLoadingScreenToItsScene) {
    startGame();
    struct Case {
        int index;
        const char* scene;
        bool banner;
    };
    // The cases run on from one another: each begins in the scene the last one reached, so leaving
    // a level is covered as well as leaving the menu. The banner is expected in the menu alone.
    for (Case c : {Case{100, "3.Drawing", false}, Case{3, "3.Drawing", false}, Case{6, "6.Kitchen", false},
                   Case{1, "1.MainMenu", true}}) {
        SCOPED_TRACE(c.index);
        engine->transcript().clear();
        loader()->LoadingScreenActivate(c.index);
        frames(1);
        EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");
        EXPECT_EQ(LoadingScreen::_sceneIndex, c.index);
        seconds(2.0);
        EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");
        // One frame, 120 frames and these 123 make 244, about 4.07 s, just past the four seconds
        // the bar needs.
        seconds(2.05);
        EXPECT_EQ(engine->activeSceneName(), c.scene);
        EXPECT_EQ(LoadScene::_sceneName, c.scene);
        EXPECT_EQ(MobAdsNetwork::instance->statusOfBanner, c.banner ? BannerStatus::Show : BannerStatus::Hide);
    }
}

TEST_F(LoadingScreenTest, InterstitialIsOfferedHalfWay) {
    startGame();
    seconds(1.0);  // the first interstitial has loaded by now
    engine->transcript().clear();
    loader()->LoadingScreenActivate(4);
    // The two waits stand on either side of the two-second mark: 1.9 s is too early for the ad and
    // 2.1 s is past it.
    seconds(1.9);
    EXPECT_EQ(adEvents("show", "interstitial"), 0);
    seconds(0.2);
    EXPECT_EQ(adEvents("show", "interstitial"), 1);
}

TEST_F(LoadingScreenTest, LabelTellsWhetherAnAdMayShow) {
    startGame();
    // Finds the label anew at each call, since the loading screen is loaded again for the second
    // half.
    auto label = [&] { return engine->findPath("/Canvas/LoadingText")->getComponent<platform::Text>()->text; };
    loader()->LoadingScreenActivate(5);
    frames(2);
    EXPECT_EQ(label(), "Loading Ad ...");
    seconds(4.1);
    ASSERT_EQ(engine->activeSceneName(), "5.Lab");
    // Offline the flow is the same; only the label changes.
    device().setReachability(platform::Reachability::NotReachable);
    loader()->LoadingScreenActivate(4);
    frames(2);
    EXPECT_EQ(label(), "Loading ...");
    seconds(4.1);
    EXPECT_EQ(engine->activeSceneName(), "4.ClassRoom");
}

TEST_F(LoadingScreenTest, TimeScaleZeroHoldsTheBar) {
    startGame();
    loader()->LoadingScreenActivate(4);
    // Lets the loading screen open before time is stopped, so that it is the bar that gets held.
    frames(1);
    engine->time().timeScale = 0.f;
    // More than twice the usual wait in frames, but none of it counts as game time.
    seconds(10.0);
    EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");
    engine->time().timeScale = 1.f;
    // Hardly any progress was made before the stop, so nearly the full four seconds are still
    // needed.
    seconds(4.1);
    EXPECT_EQ(engine->activeSceneName(), "4.ClassRoom");
}

TEST_F(LoadingScreenTest, UnchosenIndexGoesToTheMenuAndUnknownKeepsLastTarget) {
    // Entered with no index chosen in this run: never load an empty name.
    engine->loadSceneNow("1.1.LoadingScreen");
    seconds(4.1);
    EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
    loader()->LoadingScreenActivate(6);
    seconds(4.2);
    ASSERT_EQ(engine->activeSceneName(), "6.Kitchen");
    // 42 has no scene, so the name left by the load before, 6.Kitchen, is used again.
    loader()->LoadingScreenActivate(42);
    seconds(4.2);
    EXPECT_EQ(engine->activeSceneName(), "6.Kitchen");
}

TEST_F(LoadingScreenTest, LoadMainWaitsOneSecondOfGameTimeAndRaisesQuittingFlag) {
    startGame();
    loader()->LoadingScreenActivate(2);
    seconds(4.2);
    ASSERT_EQ(engine->activeSceneName(), "2.BasketBall");
    loader()->LoadMain();
    // The flag is raised at once, while the switch waits; by the time the loading screen is open
    // it must be down again.
    EXPECT_TRUE(BallController::isQuitting);
    seconds(0.9);
    EXPECT_EQ(engine->activeSceneName(), "2.BasketBall");
    // Brings the total to 1.1 s, just past the one-second wait.
    seconds(0.2);
    EXPECT_FALSE(BallController::isQuitting);
    EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");
    EXPECT_EQ(LoadingScreen::_sceneIndex, 1);
}

TEST_F(LoadingScreenTest, LoadMainEndsWithItsScene) {
    startGame();
    loader()->LoadingScreenActivate(2);
    seconds(4.2);
    loader()->LoadMain();
    // Switches scene while the one-second wait of LoadMain is still running.
    loader()->LoadDesireScene("4.ClassRoom");
    seconds(2.0);
    // The routine went with its scene: no load came of it.
    EXPECT_EQ(engine->activeSceneName(), "4.ClassRoom");
    // Still the 2 chosen at the start; a wait that had run on would have set it to 1 for the menu.
    EXPECT_EQ(LoadingScreen::_sceneIndex, 2);
}

}  // namespace
