/*
 * Runs each ad format against the simulator, from loading and showing to failure and destruction,
 * and compares the events received with an exact sequence. Nothing is answered on the spot: a load
 * or show takes effect once one latency has passed, and closing takes another, so the tests move
 * time on with runFor in multiples of the latency. Handlers append to a list of calls, which also
 * lets a test check that they ran on the event thread. The engine's transcript keeps a second
 * record of requests and events.
 */
#include "AdsFixture.h"

#include "platform/core/TextureStore.h"

using namespace adstest;

namespace {

class AdFormatsTest : public AdsTest {
protected:
    void SetUp() override {
        // The base class sets up the simulator, so this has to come before initialize().
        AdsTest::SetUp();
        initialize();
    }
    Calls calls;
};

TEST_F(AdFormatsTest, BannerLoadsShowsHidesAndReportsTaps) {
    auto banner = BannerView::create("banner-unit", AdSize::smartBanner(), AdPosition::Top);
    banner->onAdLoaded.add(calls.on("loaded"));
    banner->onAdFailedToLoad.add(calls.on("failed"));
    banner->onAdOpening.add(calls.on("opening"));
    banner->onAdClosed.add(calls.on("closed"));
    // No show() is needed for the first appearance: a banner comes on screen by itself once its
    // load is answered.
    banner->loadAd(AdRequest::Builder().build());
    EXPECT_TRUE(sim->bannersOnScreen().empty());
    runFor(sim->latency());
    ASSERT_EQ(calls.names(), Names{"loaded"});
    ASSERT_EQ(sim->bannersOnScreen().size(), 1u);
    EXPECT_TRUE(sim->bannersOnScreen()[0].size.fullWidth);

    banner->hide();
    EXPECT_TRUE(sim->bannersOnScreen().empty());
    // A hidden banner cannot be tapped. The refused tap leaves no trace in the transcript either,
    // which is why the list of operations below holds a single tap.
    EXPECT_FALSE(sim->tapBanner());
    banner->show();
    ASSERT_TRUE(sim->tapBanner("banner-unit"));
    // One latency brings the opening and the next one the closing.
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), (Names{"loaded", "opening", "closed"}));
    expectOnEventThread(calls);

    banner->destroy();
    EXPECT_TRUE(sim->bannersOnScreen().empty());
    EXPECT_EQ(adEventNames("banner"), (Names{"loaded", "opening", "closed"}));
    Names ops;
    // Entries whose op is "event" are what came back; the others are what was asked for, in order.
    for (auto& e : engine.transcript().eventsOfType("ad"))
        if (e["format"] == "banner" && e["op"] != "event") ops.push_back(e["op"]);
    EXPECT_EQ(ops, (Names{"create", "load", "hide", "show", "tap", "destroy"}));
}

TEST_F(AdFormatsTest, InterstitialShowsOnceAndClosesByItself) {
    auto ad = InterstitialAd::create("inter");
    ad->onAdLoaded.add(calls.on("loaded"));
    ad->onAdOpening.add(calls.on("opening"));
    ad->onAdFailedToShow.add([&](const AdError& e) { calls.add("failed-to-show:" + e.message); });
    ad->onAdClosed.add(calls.on("closed"));
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    // The ad is used up as soon as show() is called, although it reaches the screen only after a
    // latency.
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(sim->showing());
    runFor(sim->latency());
    ASSERT_TRUE(sim->showing());
    EXPECT_EQ(sim->showing()->format, AdFormat::Interstitial);
    // Nobody closes the ad here; the simulator does so after another latency.
    runFor(sim->latency());
    EXPECT_FALSE(sim->showing());

    ad->show();  // a full-screen ad is used once
    runFor(sim->latency());
    EXPECT_EQ(calls.names(), (Names{"loaded", "opening", "closed", "failed-to-show:The ad has already been shown."}));
    expectOnEventThread(calls);
}

// Loading lasts from the load call until its answer, whichever it is.
TEST_F(AdFormatsTest, LoadingLastsUntilTheLoadIsAnswered) {
    initialize();
    // The outcome is bound to the unit "empty", whose load must end without an ad.
    sim->setOutcome(AdFormat::Rewarded, AdOutcome::NoFill, "empty");
    auto filled = InterstitialAd::create("i");
    auto empty = RewardedAd::create("empty");
    auto dropped = InterstitialAd::create("gone");
    EXPECT_FALSE(filled->isLoading());
    filled->loadAd(AdRequest());
    empty->loadAd(AdRequest());
    dropped->loadAd(AdRequest());
    EXPECT_TRUE(filled->isLoading() && empty->isLoading() && dropped->isLoading());
    // Destroying ends the loading at once, without waiting for an answer.
    dropped->destroy();
    EXPECT_FALSE(dropped->isLoading());
    runFor(sim->latency());
    EXPECT_FALSE(filled->isLoading());
    EXPECT_TRUE(filled->isLoaded());
    // An unfilled load ends as neither loading nor loaded, so waiting for isLoaded() alone would
    // never finish.
    EXPECT_FALSE(empty->isLoading());
    EXPECT_FALSE(empty->isLoaded());
}

TEST_F(AdFormatsTest, RewardedWatchedEarnsBeforeCloseAndClosedEarlyDoesNot) {
    for (AdOutcome outcome : {AdOutcome::Watch, AdOutcome::CloseEarly}) {
        SCOPED_TRACE(outcomeName(outcome));
        // Each outcome gets its own list, so the events of the first run cannot leak into the
        // comparison of the second.
        Calls c;
        sim->setOutcome(AdFormat::Rewarded, outcome);
        auto ad = RewardedAd::create("rewarded");
        ad->onAdLoaded.add(c.on("loaded"));
        ad->onAdOpening.add(c.on("opening"));
        ad->onUserEarnedReward.add([&](const Reward& r) { c.add("reward:" + r.type); });
        ad->onAdClosed.add(c.on("closed"));
        ad->loadAd(AdRequest());
        runFor(sim->latency());
        ad->show();
        // The first latency opens the ad and the second ends it. The reward, if earned, must
        // arrive before the close, so a game may settle the reward when it hears of the closing.
        runFor(2 * sim->latency());
        Names expected = outcome == AdOutcome::Watch ? Names{"loaded", "opening", "reward:coins", "closed"}
                                                     : Names{"loaded", "opening", "closed"};
        EXPECT_EQ(c.names(), expected);
        expectOnEventThread(c);
    }
}

TEST_F(AdFormatsTest, RewardedInterstitialArrivesThroughItsCompletion) {
    std::shared_ptr<RewardedInterstitialAd> loaded;
    // This format has no object until the load succeeds: the completion delivers either the ad or
    // an error. The outer variable keeps the ad after the completion returns, and handlers can be
    // added only from then on.
    RewardedInterstitialAd::load("ri", AdRequest(), [&](auto ad, auto error) {
        calls.add(error ? "error" : "completion");
        loaded = ad;
    });
    runFor(sim->latency());
    ASSERT_TRUE(loaded);
    loaded->onAdPresented.add(calls.on("presented"));
    loaded->onAdImpression.add(calls.on("impression"));
    loaded->onAdPaid.add([&](const AdValue& v) { calls.add("paid:" + std::to_string(v.valueMicros)); });
    loaded->onAdDismissed.add(calls.on("dismissed"));
    // The reward goes to a callback given to show() and is not one of the ad's events. It still
    // comes before the dismissal.
    loaded->show([&](const Reward&) { calls.add("reward"); });
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), (Names{"completion", "presented", "impression", "paid:1000", "reward", "dismissed"}));
    expectOnEventThread(calls);
}

TEST_F(AdFormatsTest, AppOpenReportsPresentationAndConfiguredPaidValue) {
    // Set before the load and show that should use it. The value is in millionths of the currency,
    // so 2500 stands for 0.0025 euros.
    sim->setPaidValue(AdFormat::AppOpen, {"EUR", 2500, AdValue::Precision::Precise});
    std::shared_ptr<AppOpenAd> loaded;
    AppOpenAd::load("open", ScreenOrientation::Portrait, AdRequest(), [&](auto ad, auto) {
        calls.add("completion");
        loaded = ad;
    });
    runFor(sim->latency());
    ASSERT_TRUE(loaded);
    loaded->onAdPresented.add(calls.on("presented"));
    loaded->onAdImpression.add(calls.on("impression"));
    loaded->onAdPaid.add([&](const AdValue& v) { calls.add(v.currencyCode + std::to_string(v.valueMicros)); });
    loaded->onAdDismissed.add(calls.on("dismissed"));
    loaded->show();
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), (Names{"completion", "presented", "impression", "EUR2500", "dismissed"}));
    expectOnEventThread(calls);
    // The orientation has no visible effect in the simulator's events, so the transcript of the
    // load is where it can be checked.
    EXPECT_EQ(adOps("load").back()["orientation"], "portrait");
}

TEST_F(AdFormatsTest, NativeAdCarriesItsAssetsAndTracksRegisteredViews) {
    auto loader = AdLoader::Builder("native").forNativeAd().build();
    ASSERT_TRUE(loader);
    std::shared_ptr<NativeAd> native;
    // The ad arrives as an event argument and is held here, since the rest of the test works on it
    // after the handler has returned.
    loader->onNativeAdLoaded.add([&](std::shared_ptr<NativeAd> ad) {
        calls.add("loaded");
        native = ad;
    });
    loader->loadAd(AdRequest());
    runFor(sim->latency());
    ASSERT_TRUE(native);
    expectOnEventThread(calls);

    EXPECT_FALSE(native->headlineText().empty());
    EXPECT_FALSE(native->callToActionText().empty());
    EXPECT_FALSE(native->advertiserText().empty());
    int icon = native->iconTexture();
    auto& store = engine.get<TextureStore>();
    ASSERT_NE(icon, 0);
    // Asking again must give the same texture id, not upload the icon a second time.
    EXPECT_EQ(native->iconTexture(), icon);
    ASSERT_TRUE(store.get(icon));
    // Four bytes for each pixel, with no padding between rows.
    EXPECT_EQ(store.get(icon)->rgba.size(), size_t(store.get(icon)->width * store.get(icon)->height * 4));
    EXPECT_NE(native->adChoicesLogoTexture(), 0);

    SceneObject* headline = engine.createObject("Headline");
    EXPECT_TRUE(native->registerHeadlineTextObject(headline));
    // A null object is refused and not recorded, so the transcript below holds the headline alone.
    EXPECT_FALSE(native->registerIconImageObject(nullptr));
    EXPECT_EQ(native->registeredObject(NativeAsset::Headline), headline);
    EXPECT_EQ(native->registeredObject(NativeAsset::Icon), nullptr);
    auto reg = adOps("register");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0]["asset"], "headline");
    EXPECT_EQ(reg[0]["object"], "Headline");

    engine.destroy(headline);
    engine.step();
    // The ad must forget an object that the scene has destroyed; a pointer kept here would dangle.
    EXPECT_EQ(native->registeredObject(NativeAsset::Headline), nullptr);
    native->destroy();
    // The icon's texture belongs to the ad and leaves the store with it, so its id must not be
    // used after destroy().
    EXPECT_FALSE(store.get(icon));
}

// Each failure reaches the failure event of its format, on the SDK's thread.
TEST_F(AdFormatsTest, FailuresArriveAsTheirFormatsEvents) {
    for (AdFormat f : kAllFormats) sim->setOutcome(f, AdOutcome::NoFill);
    // Only the native format gets its own message; the banner below must report the standard one.
    sim->setNoFillMessage(AdFormat::Native, "nothing to show");

    auto banner = BannerView::create("b", AdSize::banner(), AdPosition::Bottom);
    banner->onAdFailedToLoad.add([&](const LoadAdError& e) { calls.add("banner:" + e.message); });
    banner->loadAd(AdRequest());
    auto inter = InterstitialAd::create("i");
    inter->onAdFailedToLoad.add(calls.on("interstitial"));
    inter->loadAd(AdRequest());
    auto rewarded = RewardedAd::create("r");
    rewarded->onAdFailedToLoad.add(calls.on("rewarded"));
    rewarded->loadAd(AdRequest());
    RewardedInterstitialAd::load("ri", AdRequest(), [&](auto ad, auto error) {
        // On failure the ad is null and the error is set, so both are checked before the error
        // code is read.
        if (!ad && error && error->code == AdErrorCode::NoFill) calls.add("rewarded-interstitial");
    });
    auto loader = AdLoader::Builder("n").forNativeAd().build();
    loader->onAdFailedToLoad.add([&](const LoadAdError& e) { calls.add("native:" + e.message); });
    loader->loadAd(AdRequest());
    AppOpenAd::load("o", ScreenOrientation::Portrait, AdRequest(), [&](auto ad, auto error) {
        if (!ad && error) calls.add("app-open");
    });
    runFor(sim->latency());
    // All the loads fall due together and are answered in the order they were made, which is the
    // order in this list.
    EXPECT_EQ(calls.names(), (Names{"banner:No fill.", "interstitial", "rewarded", "rewarded-interstitial",
                                    "native:nothing to show", "app-open"}));
    expectOnEventThread(calls);
}

TEST_F(AdFormatsTest, FailShowReachesTheFailedToShowOrPresentEvent) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        sim->setOutcome(f, AdOutcome::FailShow);
    auto inter = InterstitialAd::create("i");
    inter->onAdFailedToShow.add(calls.on("interstitial"));
    auto rewarded = RewardedAd::create("r");
    rewarded->onAdFailedToShow.add(calls.on("rewarded"));
    // Listens for a reward that must not come: one paid out for a failed show would appear in the
    // list of calls.
    rewarded->onUserEarnedReward.add(calls.on("reward"));
    inter->loadAd(AdRequest());
    rewarded->loadAd(AdRequest());
    std::shared_ptr<RewardedInterstitialAd> ri;
    std::shared_ptr<AppOpenAd> open;
    RewardedInterstitialAd::load("ri", AdRequest(), [&](auto ad, auto) { ri = ad; });
    AppOpenAd::load("o", ScreenOrientation::Portrait, AdRequest(), [&](auto ad, auto) { open = ad; });
    runFor(sim->latency());
    // This outcome spoils only the showing. The loads succeed as usual, so games see a ready ad
    // before the failure.
    ASSERT_TRUE(ri && open && inter->isLoaded() && rewarded->isLoaded());
    ri->onAdFailedToPresent.add(calls.on("rewarded-interstitial"));
    open->onAdFailedToPresent.add(calls.on("app-open"));

    // All four at once: nothing gets on screen, so none blocks the next.
    inter->show();
    rewarded->show();
    // The reward callback may be null, at least when the ad never gets on screen.
    ri->show(nullptr);
    open->show();
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), (Names{"interstitial", "rewarded", "rewarded-interstitial", "app-open"}));
    EXPECT_FALSE(sim->showing());
    expectOnEventThread(calls);
}

TEST_F(AdFormatsTest, SecondFullScreenAdFailsWhileOneIsShowing) {
    auto a = InterstitialAd::create("a");
    auto b = InterstitialAd::create("b");
    // The code is stored as text because the list of calls holds names; the expected value is
    // converted in the same way.
    b->onAdFailedToShow.add([&](const AdError& e) { calls.add(std::to_string(int(e.code))); });
    a->loadAd(AdRequest());
    b->loadAd(AdRequest());
    runFor(sim->latency());
    a->show();
    b->show();
    runFor(sim->latency());
    EXPECT_EQ(calls.names(), Names{std::to_string(int(AdErrorCode::AnotherAdShowing))});
    // A refusal because of another ad does not use this one up, unlike a show that goes ahead.
    EXPECT_TRUE(b->isLoaded());
}

TEST_F(AdFormatsTest, ShowingUnloadedAdFailsWithNotReady) {
    auto ad = RewardedAd::create("r");
    ad->onAdFailedToShow.add([&](const AdError& e) { calls.add(std::to_string(int(e.code))); });
    // Without a load there is nothing to show, and the refusal comes through the failure event,
    // not as a return value.
    ad->show();
    runFor(sim->latency());
    EXPECT_EQ(calls.names(), Names{std::to_string(int(AdErrorCode::NotReady))});
}

// The game unregisters its handlers on close; what it removed must not run again.
TEST_F(AdFormatsTest, RemovedHandlersStopRunningEvenFromInsideAHandler) {
    auto ad = InterstitialAd::create("i");
    // Declared before the handlers because the closing handler captures both by reference;
    // closedId gets its value only after that handler has been added.
    int loadedId = 0;
    int closedId = 0;
    loadedId = ad->onAdLoaded.add([&] { calls.add("loaded"); });
    closedId = ad->onAdClosed.add([&] {
        calls.add("closed");
        // The handler removes itself while it is running, so the event has to survive a change to
        // its list in the middle of a call.
        ad->onAdClosed.remove(closedId);
        ad->onAdLoaded.remove(loadedId);
        ad->loadAd(AdRequest());  // reload from the handler, as the game does
    });
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    ad->show();
    // Three latencies cover the opening, the closing and the reload started by the closing
    // handler.
    runFor(3 * sim->latency());
    // One "loaded" only: the second load succeeds, as isLoaded() shows, but its handler was
    // removed before the answer came.
    EXPECT_EQ(calls.names(), (Names{"loaded", "closed"}));
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(ad->onAdClosed.size(), 0u);
}

// What the game must do: hand the event to the main thread, where it runs in the same frame.
TEST_F(AdFormatsTest, HandlerWorkPostedToTheMainThreadRunsThatFrame) {
    auto ad = InterstitialAd::create("i");
    // Zero marks a handler that never ran; without the check against it, two untouched zeros would
    // compare as equal frames.
    int64_t deliveredFrame = 0;
    int64_t ranFrame = 0;
    std::thread::id ranOn;
    ad->onAdLoaded.add([&] {
        deliveredFrame = engine.frame();
        // The handler runs on the event thread, so it only posts the work. The frame and thread
        // noted inside tell where that work really ran.
        engine.mainThread().post([&] {
            ranFrame = engine.frame();
            ranOn = std::this_thread::get_id();
        });
    });
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    EXPECT_NE(deliveredFrame, 0);
    EXPECT_EQ(ranFrame, deliveredFrame);
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(AdFormatsTest, DestroyedAdGetsNoFurtherEvents) {
    auto ad = InterstitialAd::create("i");
    ad->onAdLoaded.add(calls.on("loaded"));
    ad->onAdClosed.add(calls.on("closed"));
    ad->loadAd(AdRequest());
    runFor(sim->latency());
    ad->show();
    runFor(sim->latency());
    ASSERT_TRUE(sim->showing());
    // Destroying an ad on screen takes it down at once, and this must not count as a close: the
    // handler for closing stays silent.
    ad->destroy();
    EXPECT_FALSE(sim->showing());
    runFor(2 * sim->latency());
    EXPECT_EQ(calls.names(), Names{"loaded"});
    // Using a destroyed ad is allowed to have no effect but must leave a message in the log.
    ad->loadAd(AdRequest());
    EXPECT_TRUE(Log::contains("ads: load of a destroyed interstitial ad of unit \"i\" is ignored"));
}

}  // namespace
