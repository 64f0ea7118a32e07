/*
 * Runs the ad manager against a simulated ad service and checks when it initialises and when it
 * loads, shows and hides each kind of ad. A test sets the service's outcome and latency and the
 * device's reachability, creates a manager or loads the splash, lets time pass and then reads the
 * transcript, the log and the manager's fields. Loading begins once initialisation has been
 * answered, so the waits have to cover both latencies one after the other. The manager keeps its
 * instance and banner flag in static members, which the tests read directly.
 */
#include "GameFixture.h"

#include "services/MobAdsNetwork.h"

#include <vector>

using platform::ads::AdFormat;
using platform::ads::AdOutcome;

namespace {

class MobAdsNetworkTest : public GameFixture {
protected:
    // A manager on a plain object, configured before it wakes.
    MobAdsNetwork* makeManager(std::vector<std::string> ids = {"A", "B", "C"}) {
        auto* o = engine->createObject("AdManager");
        // On an inactive object the added component does not wake yet, which leaves time to fill
        // in its fields.
        o->setActive(false);
        auto* m = o->addComponent<MobAdsNetwork>();
        m->PackageName = "com.brellow.lessonhop.app";
        m->InterstitialIds = std::move(ids);
        // Only the formats a test looks at.
        m->rewardedAdUsed = m->rewardedInterstitialUsed = m->nativeAdUsed = false;
        o->setActive(true);
        return m;
    }
    // Units in the order they were asked for, repeats included; this shows how the manager moves
    // through its identifiers.
    std::vector<std::string> interstitialLoads() const {
        std::vector<std::string> units;
        for (auto& e : engine->transcript().eventsOfType("ad"))
            if (e.value("op", "") == "load" && e.value("format", "") == "interstitial")
                units.push_back(e.value("unit", ""));
        return units;
    }
    // Transcript time of the first event with this op, or -1 when there is none.
    double firstTime(const std::string& op) const {
        for (auto& e : engine->transcript().eventsOfType("ad"))
            if (e.value("op", "") == op) return e.value("t", -1.0);
        return -1.0;
    }
};

TEST_F(MobAdsNetworkTest, StartLogsPackageAndLoadsEveryUsedFormat) {
    auto* m = makeManager();
    // The manager is awake already but has run no frame; the flag still counts, as the formats are
    // loaded only after initialisation.
    m->rewardedAdUsed = true;
    frames(1);
    EXPECT_EQ(count("Package Name IS :com.brellow.lessonhop.app"), 1);
    seconds(1.0);
    EXPECT_TRUE(m->initialized);
    EXPECT_EQ(MobAdsNetwork::instance.get(), m);
    EXPECT_EQ(adEvents("load", "banner"), 1);
    // One load although there are three identifiers: the others are tried only after a failure.
    EXPECT_EQ(adEvents("load", "interstitial"), 1);
    EXPECT_EQ(adEvents("load", "rewarded"), 1);
    EXPECT_EQ(count("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(MobAdsNetwork::isBannerCreated);
}

TEST_F(MobAdsNetworkTest, EmptyPackageNameIsReportedAsError) {
    auto* o = engine->createObject("AdManager");
    o->setActive(false);
    // Built by hand because makeManager fills in the package name.
    o->addComponent<MobAdsNetwork>();
    o->setActive(true);
    frames(1);
    EXPECT_EQ(count("Enter a valid package name in inspector view!"), 1);
}

TEST_F(MobAdsNetworkTest, SecondCopyIsDestroyedAndFirstStaysInCharge) {
    auto* first = makeManager();
    frames(1);
    auto* second = makeManager();
    // A Ref turns false once its object is destroyed, while the plain pointer would dangle after
    // the next frame.
    platform::Ref<MobAdsNetwork> secondRef(second);
    frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(MobAdsNetwork::instance.get(), first);
}

TEST_F(MobAdsNetworkTest, FailedInterstitialMovesToNextIdentifierAndLoadedOneResetsCounter) {
    // Only unit A has no ad, so the manager has to go on to B, which loads and sets the counter
    // back to 0.
    ads().setOutcome(AdFormat::Interstitial, AdOutcome::NoFill, "A");
    auto* m = makeManager();
    seconds(2.0);
    EXPECT_EQ(interstitialLoads(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m->interstitialCounter, 0);
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 1);
    ASSERT_TRUE(m->interstitial && m->interstitial->isLoaded());
    m->ShowInterstitial();
    seconds(2.0);
    EXPECT_EQ(count("HandleInterstitialClosed event received"), 1);
    // The next one starts again from the first identifier.
    auto loads = interstitialLoads();
    ASSERT_GE(loads.size(), 3u);
    EXPECT_EQ(loads[2], "A");
}

TEST_F(MobAdsNetworkTest, IdentifiersThatAllFailRotateWithoutPause) {
    ads().setOutcome(AdFormat::Interstitial, AdOutcome::NoFill);
    // At 0.1 seconds an answer, one second has room for initialisation and more than the five
    // loads compared below.
    ads().setLatency(0.1);
    makeManager();
    seconds(1.0);
    auto loads = interstitialLoads();
    ASSERT_GE(loads.size(), 5u);
    std::vector<std::string> first5(loads.begin(), loads.begin() + 5);
    // After the last identifier the manager goes back to the first and keeps asking.
    EXPECT_EQ(first5, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
}

TEST_F(MobAdsNetworkTest, ShortIdentifierListWrapsAndEmptyListNeverLoads) {
    ads().setOutcome(AdFormat::Interstitial, AdOutcome::NoFill);
    ads().setLatency(0.1);
    makeManager({"A", "B"});
    seconds(1.0);
    auto loads = interstitialLoads();
    ASSERT_GE(loads.size(), 4u);
    // With two identifiers the turn comes after B, so the wrap follows the length of the list and
    // not a fixed three.
    EXPECT_EQ(std::vector<std::string>(loads.begin(), loads.begin() + 4),
              (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(MobAdsNetworkTest, EmptyIdentifierListNeverLoadsAnInterstitial) {
    auto* m = makeManager({});
    seconds(1.0);
    // Neither the start nor an explicit request may lead to a load when there is no identifier to
    // ask with.
    m->ShowInterstitial();
    seconds(1.0);
    EXPECT_TRUE(interstitialLoads().empty());
}

TEST_F(MobAdsNetworkTest, BannerWishBeforeInitialisationIsKeptAndHonoured) {
    // Offline, the manager cannot initialise, so there is no banner yet for the two calls to act
    // on.
    device().setReachability(platform::Reachability::NotReachable);
    auto* m = makeManager();
    frames(1);
    m->HideBanner();
    m->ShowBanner();
    // Only the last wish is kept: Hide followed by Show leaves Show.
    EXPECT_EQ(m->statusOfBanner, BannerStatus::Show);
    EXPECT_EQ(adEvents("load", "banner"), 0);
    device().setReachability(platform::Reachability::ReachableViaLocalAreaNetwork);
    // Covers the wait for the retry at 5 seconds, then the initialisation and the banner's load.
    seconds(7.0);
    EXPECT_TRUE(m->initialized);
    EXPECT_EQ(adEvents("load", "banner"), 1);
    // The earlier Hide was replaced, not queued, so it is not played back once the banner exists.
    EXPECT_EQ(adEvents("hide", "banner"), 0);
    ASSERT_TRUE(m->bannerView);
    EXPECT_TRUE(m->bannerView->isOnScreen());
}

TEST_F(MobAdsNetworkTest, BannerLoadedAfterHideIsHiddenAtOnce) {
    auto* m = makeManager();
    seconds(0.55);  // initialised; the banner's load is on its way
    ASSERT_TRUE(m->initialized);
    ASSERT_TRUE(m->bannerView);
    m->HideBanner();
    seconds(1.0);
    // The load is not cancelled by HideBanner: it completes, and the banner is kept off the
    // screen.
    EXPECT_EQ(count("HandleAdLoaded event received"), 1);
    EXPECT_FALSE(MobAdsNetwork::isBannerCreated);
    EXPECT_FALSE(m->bannerView->isOnScreen());
    m->ShowBanner();
    EXPECT_TRUE(MobAdsNetwork::isBannerCreated);
    // The banner that was loaded while hidden is now put up, which gives the one show event.
    EXPECT_EQ(adEvents("show", "banner"), 1);
}

TEST_F(MobAdsNetworkTest, OfflineStartRetriesEveryFiveRealSecondsUntilOnline) {
    device().setReachability(platform::Reachability::NotReachable);
    auto* m = makeManager();
    engine->time().timeScale = 0.f;  // the retry waits in real time
    seconds(12.0);
    EXPECT_FALSE(m->initialized);
    // Stays set while a retry is pending, and is cleared once initialisation has gone through.
    EXPECT_TRUE(m->initializedCalled);
    EXPECT_EQ(adEvents("initialize", ""), 0);
    device().setReachability(platform::Reachability::ReachableViaLocalAreaNetwork);
    seconds(4.0);
    double t = firstTime("initialize");
    // Tries at 0, 5 and 10 seconds find no network. It comes back at 12, and the next try is at
    // 15.
    EXPECT_NEAR(t, 15.0, 0.1);
    seconds(1.0);
    EXPECT_TRUE(m->initialized);
    EXPECT_FALSE(m->initializedCalled);
}

// The first scene starts the service and the menu, opening before it has answered, asks again.
TEST_F(MobAdsNetworkTest, SlowInitialisationFromTheSplashRunsOnceAndLoadsEachFormatOnce) {
    ads().setLatency(2.0);
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    // With a latency of 2 seconds the service has not answered yet, but the menu is already open.
    seconds(1.8);
    ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    auto* m = MobAdsNetwork::instance.get();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->initializing);
    EXPECT_FALSE(m->initialized);
    seconds(6.0);
    EXPECT_TRUE(m->initialized);
    EXPECT_FALSE(m->initializing);
    EXPECT_EQ(adEvents("initialize", ""), 1);
    EXPECT_EQ(adEvents("event", "", "initialized"), 1);
    for (const char* format : {"banner", "interstitial", "rewarded", "native", "rewarded-interstitial"}) {
        // One load and no destroy for each format: the menu's second request neither repeated a
        // load nor replaced an ad.
        EXPECT_EQ(adEvents("load", format), 1) << format;
        EXPECT_EQ(adEvents("destroy", format), 0) << format;
    }
    EXPECT_EQ(adEvents("register", "native"), 5);
    EXPECT_EQ(count("Native ad loaded."), 1);
    EXPECT_EQ(count("HandleAdLoaded event received"), 1);
}

TEST_F(MobAdsNetworkTest, OnlineAgainWhileTheRetryWaitsStartsOneInitialisation) {
    device().setReachability(platform::Reachability::NotReachable);
    auto* m = makeManager();
    seconds(2.0);
    ASSERT_TRUE(m->initializedCalled);
    device().setReachability(platform::Reachability::ReachableViaLocalAreaNetwork);
    // Started at 2 seconds with a latency of 4, initialisation is answered at 6, so the retry at 5
    // falls in the middle of it.
    ads().setLatency(4.0);
    // The menu's ask starts it; the retry that wakes at 5 s finds it on its way.
    m->InitializeAds();
    seconds(8.0);
    EXPECT_TRUE(m->initialized);
    EXPECT_EQ(adEvents("initialize", ""), 1);
    EXPECT_EQ(adEvents("load", "interstitial"), 1);
    EXPECT_EQ(adEvents("load", "banner"), 1);
}

// Asking for an ad while its load is on its way starts no second load of the same ad.
TEST_F(MobAdsNetworkTest, AsksDuringALoadWaitForIt) {
    ads().setLatency(1.0);
    auto* m = makeManager();
    m->rewardedAdUsed = m->rewardedInterstitialUsed = true;
    seconds(1.2);  // initialised at 1 s; every load answers at 2 s
    ASSERT_TRUE(m->initialized);
    // Comes while the interstitial is loading; the counts below show that it neither destroys that
    // ad nor starts another load.
    m->ShowInterstitial();
    int fails = 0;
    m->ShowRewardedAd([] {}, [&] { ++fails; });
    m->ShowRewardedAd([] {}, [&] { ++fails; });
    seconds(1.0);
    // A rewarded ad that is not ready fails each request at its own callback; the request is not
    // held until the ad arrives.
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(count("Rewarded ad is not ready yet"), 2);
    EXPECT_EQ(adEvents("load", "interstitial"), 1);
    EXPECT_EQ(adEvents("destroy", "interstitial"), 0);
    EXPECT_EQ(adEvents("load", "rewarded"), 1);
    ASSERT_TRUE(m->interstitial && m->interstitial->isLoaded());
    ASSERT_TRUE(m->rewardedAd && m->rewardedAd->isLoaded());

    // Two quick shows: the first starts the next load; the second, of the same shown ad, asks
    // for none while that one is on its way, and fails.
    auto first = m->rewardedInterstitialAd;
    ASSERT_TRUE(first);
    m->ShowRewardedInterstitialAd();
    m->ShowRewardedInterstitialAd();
    EXPECT_EQ(adEvents("load", "rewarded-interstitial"), 2);
    // Just over one latency, enough for the load started by the first show to arrive.
    seconds(1.1);
    EXPECT_EQ(count("Rewarded interstitial ad has presented."), 1);
    EXPECT_EQ(count("Rewarded interstitial ad has failed to present."), 1);
    // The failure takes the handlers off the ad that failed, not off the one that arrived meanwhile.
    ASSERT_TRUE(m->rewardedInterstitialAd && m->rewardedInterstitialAd != first);
    EXPECT_EQ(m->rewardedInterstitialAd->onAdDismissed.size(), 1u);
    EXPECT_EQ(first->onAdDismissed.size(), 0u);
    // At start, after the show and after the failed show.
    EXPECT_EQ(adEvents("load", "rewarded-interstitial"), 3);
}

TEST_F(MobAdsNetworkTest, ShowInterstitialOfflineWithNothingLoadedDoesNothing) {
    device().setReachability(platform::Reachability::NotReachable);
    auto* m = makeManager();
    frames(1);
    m->ShowInterstitial();
    frames(10);
    // No event of any kind, so not even an initialisation was attempted without a network.
    EXPECT_TRUE(engine->transcript().eventsOfType("ad").empty());
}

TEST_F(MobAdsNetworkTest, EveryAdvertisingEventReachesTheGameOnTheMainThread) {
    // The test's own thread, which also steps the engine.
    auto main = std::this_thread::get_id();
    auto* m = makeManager();
    std::vector<std::thread::id> seen;
    // The sink notes the thread it is called on, which shows where the manager's handler wrote its
    // line.
    int sink = platform::Log::addSink([&](const platform::LogLine& l) {
        if (l.text.find("event received") != std::string::npos) seen.push_back(std::this_thread::get_id());
    });
    seconds(2.0);
    m->ShowInterstitial();
    seconds(2.0);
    // The sink refers to a local variable, so it must be gone before the test returns.
    platform::Log::removeSink(sink);
    // Without enough recorded lines the loop below would pass with nothing to compare.
    ASSERT_GE(seen.size(), 3u);
    for (auto id : seen) EXPECT_EQ(id, main);
}

}  // namespace
