/*
 * Checks what the analytics reporter writes to disk and to the log, and how a native ad reaches
 * its panel. Each test runs on an engine whose data directory is its own temporary folder, so the
 * lines read back from analytics.jsonl are those the test caused. Scene reports are provoked by
 * moving a real engine through the game's scenes, the others by calling the reporter directly.
 */
#include "GameFixture.h"

#include "platform/services/analytics/Analytics.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Swaps the base fixture's engine for one with the project's content and a private data directory.
class AnalyticsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Process id and test name together keep parallel runs and successive tests apart; the
        // removal below clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("lh-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The old engine goes before the new one is built. Assigning over it alone would construct
        // the second while the first still exists.
        engine.reset();
        platform::EngineConfig config;
        config.contentDir = LH_SOURCE_DIR;
        config.dataDir = dir.string();
        engine = std::make_unique<platform::Engine>(config);
        platform::installSceneFiles(*engine, LH_SOURCE_DIR);
        // Drops the lines logged during set-up, so the tests' counts start from nothing.
        platform::Log::clear();
    }
    void TearDown() override {
        // The base tears down first, while the data directory still exists.
        GameFixture::TearDown();
        fs::remove_all(dir);
    }
    std::vector<nlohmann::json> fileLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        // A missing file gives an empty list, because getline fails at once on a stream that did
        // not open. A malformed line throws from parse and fails the test.
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsTest, EachReportIsOneLineWithItsSingleParameter) {
    AnalyticsReporter::EventReport(analyticsScenes::Coins, analyticsGameEvents::UnlockItems, "  LionDrawingUnlock");
    AnalyticsReporter::EventReportAds(analyticsScenes::Ads, analyticsAdsEvents::RewardedAdFail, "Reward Ad Fail");
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::SceneStart);
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u);
    // The scene becomes the name, the event the parameter's key and the text its value. Leading
    // spaces are kept, and a report without a text gets "None".
    EXPECT_EQ(lines[0], (nlohmann::json{{"name", "Coins"}, {"params", {{"UnlockItems", "  LionDrawingUnlock"}}}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"name", "Ads"}, {"params", {{"RewardedAdFail", "Reward Ad Fail"}}}}));
    EXPECT_EQ(lines[2], (nlohmann::json{{"name", "GamePlay"}, {"params", {{"SceneStart", "None"}}}}));
    // Reports with a text say how the service starts; the one without does not.
    EXPECT_EQ(count("Initialize on Startup"), 2);
}

TEST_F(AnalyticsTest, SettingOffIsLoggedAsSuch) {
    engine->get<platform::Analytics>().setInitializeOnStartup(false);
    // The report carries a text because one without it logs nothing about the setting.
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::RateGame, "Bird Btn Clicked");
    EXPECT_EQ(count("Not Initialize on Startup"), 1);
}

TEST_F(AnalyticsTest, NamesOfTheVocabularyAreExact) {
    // These names are written to the file as data, so renaming an enumerator would change what is
    // recorded.
    EXPECT_STREQ(analyticsName(analyticsScenes::LoadingScence), "LoadingScence");
    EXPECT_STREQ(analyticsName(analyticsGameEvents::MovedToMainMenuFromLevelComplete),
                 "MovedToMainMenuFromLevelComplete");
    EXPECT_STREQ(analyticsName(analyticsGameEvents::HintPurchase), "HintPurchase");
    EXPECT_STREQ(analyticsName(analyticsAdsEvents::RewardedButtonClicked), "RewardedButtonClicked");
    EXPECT_STREQ(analyticsName(analyticsAdsEvents::Banner), "Banner");
}

TEST_F(AnalyticsTest, SceneStartsAndQuitAreReportedWithSceneNames) {
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    // Two seconds are enough for the splash to move on to 1.MainMenu by itself, which gives the
    // second SceneStart.
    seconds(2.0);
    engine->loadScene("DrawingScene");
    frames(2);
    engine->requestQuit();
    frames(1);
    // Parameters are flattened to key and value in file order, so the comparison checks the
    // sequence as well as the content.
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& l : fileLines())
        for (auto& [k, v] : l["params"].items()) got.emplace_back(k, v.get<std::string>());
    // Quitting from DrawingScene yields two reports, GameCompleted before QuitedGame.
    std::vector<std::pair<std::string, std::string>> want = {
        {"SceneStart", "0.Splash"},     {"SceneStart", "1.MainMenu"},
        {"SceneStart", "DrawingScene"}, {"GameCompleted", "Playing Last Scene : DrawingScene"},
        {"QuitedGame", "DrawingScene"},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(count("Analytics : Active Scene : 1.MainMenu"), 1);
    EXPECT_EQ(count("Analytics : Quit From Scene : DrawingScene"), 1);
}

TEST_F(AnalyticsTest, NativeAdIsPlacedOnTheFrameAfterItArrivesFromAnyThread) {
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    MobAdsNetwork* m = MobAdsNetwork::instance.get();
    auto* panel = engine->findPath("/NativeAdCanvas/NativeAdPanel");
    // Holds the index of the step on which the log reports the ad, or stays -1 if 120 steps pass
    // without it.
    int arrived = -1;
    for (int i = 0; i < 120 && arrived < 0; ++i) {
        engine->step();
        if (count("Native ad loaded.") == 1) arrived = i;
    }
    ASSERT_GE(arrived, 0);
    // On the arrival frame the panel is still untouched; one frame later it is active and filled.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(m->adHeadline->text.empty());
    frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(m->adHeadline->text.empty());
    EXPECT_NE(m->adIcon->textureId, 0);

    // The loaded event only raises a flag, so a storm of them from other threads is harmless.
    m->adHeadline->text.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([m] {
            for (int i = 0; i < 2000; ++i) m->nativeAdLoaded.store(true);
        });
    // Steps while the four threads keep storing, so the flag may go up again at any point within
    // or between frames.
    for (int i = 0; i < 20; ++i) engine->step();
    for (auto& th : threads) th.join();
    // Only after the joins can the flag stay down; these frames use up the last raise.
    frames(2);
    EXPECT_FALSE(m->nativeAdLoaded.load());
    EXPECT_FALSE(m->adHeadline->text.empty());
}

}  // namespace
