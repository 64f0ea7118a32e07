/*
 * Checks the simulated ads service as a game sees it: what is refused before initialisation or
 * offline, which settings go with a request, on which frame and thread answers arrive, and when a
 * rewarded ad pays out. The usual path is to initialise, load, step the engine for the latency,
 * show, step it again, then compare the recorded handler calls or the transcript. Operations enter
 * the transcript at the call, while answers come only as frames are stepped, so a check on an
 * answer needs enough frames before it.
 */
#include "AdsFixture.h"

#include <filesystem>
#include <fstream>

using namespace adstest;

namespace {

// ---- initialisation, children's settings, network -----------------------------------------

TEST_F(AdsTest, NothingLoadsBeforeInitializationCompletes) {
    Calls calls;
    auto ad = InterstitialAd::create("early");
    ad->onAdFailedToLoad.add([&](const LoadAdError& e) {
        calls.add(e.code == AdErrorCode::NotInitialized ? "not-initialized" : e.message);
    });
    ad->onAdLoaded.add(calls.on("loaded"));
    ad->loadAd(AdRequest());
    // Asked for, not yet complete: still refused.
    bool completed = false;
    std::thread::id completedOn;
    MobileAds::initialize([&](const InitializationStatus& status) {
        completed = !status.adapters.empty();
        completedOn = std::this_thread::get_id();
    });
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    // This reads what the event thread wrote, so it relies on a step returning only after that
    // frame's handlers have finished.
    EXPECT_TRUE(completed);
    EXPECT_NE(completedOn, mainThread);
    // No "loaded" follows the two refusals: a refused load is not kept and tried again once
    // initialisation completes.
    EXPECT_EQ(calls.names(), (Names{"not-initialized", "not-initialized"}));
    EXPECT_TRUE(Log::contains(
        "ads: load of the interstitial ad of unit \"early\" before MobileAds::initialize completed; initialize "
        "first and load in its completion"));

    // The same ad object can be used again after a refusal.
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    EXPECT_EQ(calls.names().back(), "loaded");
}

TEST_F(AdsTest, ChildrensFlagsGoWithInitializeAndEveryLoad) {
    MobileAds::initialize(nullptr);
    auto init = adOps("initialize");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["childDirected"], true);
    EXPECT_EQ(init[0]["underAgeOfConsent"], true);
    EXPECT_EQ(init[0]["maxAdContentRating"], "G");
    runFor(sim->latency());

    BannerView::create("b", AdSize::banner(), AdPosition::Top)->loadAd(AdRequest());
    InterstitialAd::create("i")->loadAd(AdRequest());
    RewardedAd::create("r")->loadAd(AdRequest());
    RewardedInterstitialAd::load("ri", AdRequest(), nullptr);
    AdLoader::Builder("n").forNativeAd().build()->loadAd(AdRequest());
    AppOpenAd::load("o", ScreenOrientation::Portrait, AdRequest(), nullptr);
    // No frame has run since the calls above, so a load is recorded with its flags when it is
    // asked for, whatever becomes of the ad.
    auto loads = adOps("load");
    ASSERT_EQ(loads.size(), 6u);
    for (auto& l : loads) {
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["childDirected"], true);
        EXPECT_EQ(l["underAgeOfConsent"], true);
        EXPECT_EQ(l["maxAdContentRating"], "G");
    }
}

TEST_F(AdsTest, RequestConfigurationChangesAreRecordedAndBadRatingsRefused) {
    RequestConfiguration grownUp;
    grownUp.tagForChildDirectedTreatment = false;
    grownUp.maxAdContentRating = "PG";
    MobileAds::setRequestConfiguration(grownUp);
    EXPECT_EQ(MobileAds::requestConfiguration().maxAdContentRating, "PG");

    RequestConfiguration bad = RequestConfiguration::forChildren();
    bad.maxAdContentRating = "X";
    MobileAds::setRequestConfiguration(bad);
    EXPECT_TRUE(
        Log::contains("ads: unknown maximum ad content rating \"X\" (expected G, PG, T or MA); keeping \"PG\""));
    EXPECT_EQ(MobileAds::requestConfiguration().maxAdContentRating, "PG");
    // Only the unknown rating is refused. The child flag of the same configuration takes effect,
    // although grownUp had set it to false.
    EXPECT_TRUE(MobileAds::requestConfiguration().tagForChildDirectedTreatment);

    MobileAds::initialize(nullptr);
    auto init = adOps("initialize");
    EXPECT_EQ(init[0]["childDirected"], true);
    EXPECT_EQ(init[0]["maxAdContentRating"], "PG");
}

TEST_F(AdsTest, OfflineLoadFailsWithNetworkError) {
    initialize();
    engine.get<Device>().setReachability(Reachability::NotReachable);
    std::optional<LoadAdError> error;
    AppOpenAd::load("o", ScreenOrientation::Portrait, AdRequest(), [&](auto, auto e) { error = e; });
    runFor(sim->latency());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::NetworkError);
    // The transcript holds the failure alone, so no loaded event went along with it.
    EXPECT_EQ(adEventNames("app-open"), Names{"failed-to-load"});
}

// ---- timing --------------------------------------------------------------------------------

TEST_F(AdsTest, EventsArriveOnTheFrameTheLatencyRunsOut) {
    sim->setLatency(0.25);
    MobileAds::initialize(nullptr);
    frames(14);  // 14/60 s
    EXPECT_FALSE(MobileAds::isInitialized());
    frames(1);  // 15/60 = 0.25 s
    EXPECT_TRUE(MobileAds::isInitialized());
    // Frames count from 1 here: 0.25 s at 60 frames a second is frame 15, and a sum that just
    // equals the latency counts as reached.
    EXPECT_EQ(adOps("event")[0]["frame"], 15);
}

TEST_F(AdsTest, LatencyRunsOnRealTimeNotScaledTime) {
    // At scale 0 game time stands still, so initialisation completes only if the latency is
    // counted in real time.
    engine.time().timeScale = 0.f;
    initialize();
    EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
    // Uneven frames too.
    auto ad = RewardedAd::create("r");
    ad->loadAd(AdRequest());
    // The default latency lies above 0.3 s and within 0.6 s: one step of this length is too short,
    // two are enough.
    engine.step(0.3);
    EXPECT_FALSE(ad->isLoaded());
    engine.step(0.3);
    EXPECT_TRUE(ad->isLoaded());
}

TEST_F(AdsTest, ZeroLatencyDeliversOnTheNextFrameNeverInsideTheCallOrTheSamePass) {
    sim->setLatency(0);
    Calls calls;
    MobileAds::initialize([&](const InitializationStatus&) { calls.add("init"); });
    EXPECT_TRUE(calls.names().empty());
    frames(1);
    EXPECT_EQ(calls.names(), Names{"init"});
    expectOnEventThread(calls);

    // A handler that reloads on every failure gets one answer a frame, not a frame that never ends.
    sim->setOutcome(AdFormat::Interstitial, AdOutcome::NoFill);
    auto ad = InterstitialAd::create("i");
    int failures = 0;
    ad->onAdFailedToLoad.add([&](const LoadAdError&) {
        ++failures;
        ad->loadAd(AdRequest());
    });
    ad->loadAd(AdRequest());
    // The first load is answered on the first frame and each reload on the frame after it, so
    // three frames give three failures.
    frames(3);
    EXPECT_EQ(failures, 3);
}

// A scripted session whose transcript must not depend on thread timing.
std::vector<nlohmann::json> runSession() {
    Engine engine;
    engine.get<Device>().setReachability(Reachability::ReachableViaLocalAreaNetwork);
    auto& sim = engine.get<AdsSimulator>();
    sim.setLatency(0.1);
    // The outcome is set for one unit: "first" loads and is shown, and "second", asked for when it
    // closes, gets no fill.
    sim.setOutcome(AdFormat::Interstitial, AdOutcome::NoFill, "second");
    // Declared outside the lambdas, which capture them by reference and run in later frames, and
    // after the engine, so that they are destroyed before it.
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<RewardedAd> rewarded;
    MobileAds::initialize([&](const InitializationStatus&) {
        // The handler runs on the event thread; posting moves the creation of the ads to the main
        // thread, at a fixed point of a frame.
        engine.mainThread().post([&] {
            ad = InterstitialAd::create("first");
            ad->onAdLoaded.add([&] { engine.mainThread().post([&] { ad->show(); }); });
            // This load is made straight from the event thread, so the comparison of transcripts
            // also covers calls that come from there.
            ad->onAdClosed.add([&] { InterstitialAd::create("second")->loadAd(AdRequest()); });
            ad->loadAd(AdRequest());
            rewarded = RewardedAd::create("r");
            rewarded->onAdLoaded.add([&] { engine.mainThread().post([&] { rewarded->show(); }); });
            rewarded->loadAd(AdRequest());
            BannerView::create("b", AdSize::banner(), AdPosition::Top)->loadAd(AdRequest());
        });
    });
    // Two seconds at sixty frames a second, twenty times the latency of 0.1 s.
    for (int i = 0; i < 120; ++i) engine.step();
    return engine.transcript().events();
}

TEST(AdsDeterminism, TwoIdenticalRunsWriteIdenticalTranscripts) {
    auto first = runSession();
    auto second = runSession();
    // Keeps two empty or cut-off transcripts from passing as equal.
    EXPECT_GT(first.size(), 15u);
    EXPECT_EQ(first, second);
}

// ---- the front end's view --------------------------------------------------------------------

TEST_F(AdsTest, WithoutAutoCloseTheViewerClosesAndTheCountdownDecidesTheReward) {
    initialize();
    sim->setAutoClose(false);
    sim->setRewardDuration(1.0);
    // The value is the moment at which the countdown is read, once before the reward duration of
    // 1.0 s runs out and once after it: 0.5 leaves 0.5, 1.5 leaves 0. Both rounds then wait five
    // seconds more, so the reward is due in each.
    for (double closeAfter : {0.5, 1.5}) {
        SCOPED_TRACE(closeAfter);
        Calls calls;
        auto ad = RewardedAd::create("r");
        ad->onUserEarnedReward.add(calls.on("reward"));
        ad->onAdClosed.add(calls.on("closed"));
        ad->loadAd(AdRequest());
        runFor(sim->latency());
        // The ad is loaded but not shown, so there is nothing to close.
        EXPECT_FALSE(sim->closeShowing());
        ad->show();
        runFor(sim->latency());
        ASSERT_TRUE(sim->showing());
        EXPECT_TRUE(sim->showing()->grantsReward);
        // Showing takes a latency of its own, and the countdown starts only when the ad is up, so
        // it still reads the full second.
        EXPECT_NEAR(sim->rewardCountdown(), 1.0, 1e-6);
        runFor(closeAfter);
        EXPECT_NEAR(sim->rewardCountdown(), std::max(0.0, 1.0 - closeAfter), 1e-6);
        runFor(5.0);  // never closes by itself
        ASSERT_TRUE(sim->showing());
        ASSERT_TRUE(sim->closeShowing());
        // The close has been taken but its frame has not run yet; asking again is refused, and the
        // closed event comes once.
        EXPECT_FALSE(sim->closeShowing());
        frames(1);
        EXPECT_FALSE(sim->showing());
        EXPECT_EQ(calls.names(), (Names{"reward", "closed"}));
        expectOnEventThread(calls);
    }
}

TEST_F(AdsTest, ClosingBeforeTheRewardIsDueCostsTheReward) {
    initialize();
    Calls calls;
    auto ad = RewardedAd::create("r");
    ad->onUserEarnedReward.add(calls.on("reward"));
    ad->onAdClosed.add(calls.on("closed"));
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    ad->show();
    runFor(sim->latency());
    // No reward duration is set in this test, and the countdown starts out equal to the latency.
    EXPECT_NEAR(sim->rewardCountdown(), sim->latency(), 1e-6);
    sim->closeShowing();
    // Twice the latency is longer than the countdown had left, so a reward still pending would
    // show up in the names.
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), Names{"closed"});
}

}  // namespace
