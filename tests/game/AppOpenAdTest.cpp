/*
 * Follows the app-open ad through loading, expiry, showing, failure and replacement, with
 * OpenAppDemoScript as the trigger and AppOpenAdManager holding the ad. A test starts the Menu
 * scene, which asks for an ad, then advances simulated time and compares the manager's state, the
 * ad events and the order of log lines. The waits are built around the half-second latency, so 0.6
 * s covers one answer and a further 0.6 s the next.
 */
#include "GameFixture.h"

#include "platform/services/ads/Ads.h"
#include "services/AppOpenAdManager.h"
#include "services/OpenAppDemoScript.h"

#include <string>
#include <vector>

using platform::ads::AdFormat;
using platform::ads::AdOutcome;

namespace {

// A scene with the trigger; the service is started first, as the ad manager does in the game.
// Latency 0.5 s: a load answers half a second after it is asked, a show presents after half a
// second and closes after another.
class AppOpenAdTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::ads::MobileAds::initialize([](const platform::ads::InitializationStatus&) {});
        // Leaves initialisation time to complete before the first load is asked for.
        seconds(1.0);
        engine->registerScene("Menu", [](platform::Engine& e, platform::Scene&) {
            e.createObject("AppOpen")->addComponent<OpenAppDemoScript>();
        });
    }
    // On return the trigger's Start has run and its load is under way, but not answered. Each call
    // loads the scene again, so use the pointer it returns and not an earlier one.
    OpenAppDemoScript* startMenu() {
        EXPECT_TRUE(engine->loadSceneNow("Menu"));
        frames(1);
        return engine->findPath("/AppOpen")->getComponent<OpenAppDemoScript>();
    }
    AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }
    // The log in order, without the simulator's own lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& l : platform::Log::lines())
            if (!l.text.starts_with("ads:")) out.push_back(l.text);
        return out;
    }
    // Wall-clock seconds for the manager, moved by hand so that hours can pass without stepping
    // the engine.
    double clock = 1'800'000'000.0;
};

TEST_F(AppOpenAdTest, EachSceneStartLoadsForPortraitAndNothingShowsUnasked) {
    auto* trigger = startMenu();
    // Picks out app-open loads, since the transcript's ad events also include shows.
    auto loads = [&] {
        std::vector<nlohmann::json> out;
        for (auto& e : engine->transcript().eventsOfType("ad"))
            if (e.value("op", "") == "load" && e.value("format", "") == "app-open") out.push_back(e);
        return out;
    };
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].value("unit", ""), AppOpenAdManager::AD_UNIT_ID);
    EXPECT_EQ(loads()[0].value("orientation", ""), "portrait");

    // Asked before the load has answered: nothing.
    trigger->ShowOpenAppAd();
    // The load answers within this second. The early request is not remembered, so the ad is not
    // shown on arrival.
    seconds(1.0);
    EXPECT_EQ(adEvents("show", "app-open"), 0);
    ASSERT_TRUE(manager().ad);
    EXPECT_FALSE(manager().isShowingAd);
    seconds(5.0);
    EXPECT_EQ(adEvents("show", "app-open"), 0);

    // The next start replaces the loaded ad with a fresh one.
    auto first = manager().ad;
    startMenu();
    seconds(1.0);
    EXPECT_EQ(loads().size(), 2u);
    EXPECT_NE(manager().ad, first);
}

TEST_F(AppOpenAdTest, ValidForStrictlyLessThanFourHoursOnTheWallClock) {
    // Set before the scene starts, because loadTime is taken from this clock when the ad arrives.
    manager().setClock([this] { return clock; });
    auto* trigger = startMenu();
    seconds(1.0);
    ASSERT_TRUE(manager().ad);
    EXPECT_EQ(manager().loadTime, clock);
    struct Case {
        double age;
        bool available;
    };
    // Four hours are 14400 s: an age of 14399.999 s is still valid, exactly 14400 s is not.
    for (Case c : {Case{0.0, true}, Case{4 * 3600.0 - 0.001, true}, Case{4 * 3600.0, false}, Case{5 * 3600.0, false}}) {
        SCOPED_TRACE(c.age);
        clock = manager().loadTime + c.age;
        EXPECT_EQ(manager().IsAdAvailable(), c.available);
    }
    // Puts the age exactly on the limit, to show that a request obeys the same rule as
    // IsAdAvailable.
    clock = manager().loadTime + 4 * 3600.0;
    trigger->ShowOpenAppAd();
    seconds(2.0);
    EXPECT_EQ(adEvents("show", "app-open"), 0);
    // Worked out from loadTime afresh, so the age is 14399 s whichever load the manager now holds.
    clock = manager().loadTime + 4 * 3600.0 - 1.0;
    trigger->ShowOpenAppAd();
    // The show is recorded when it is asked for, so 0.1 s is enough even though presenting takes
    // longer.
    seconds(0.1);
    EXPECT_EQ(adEvents("show", "app-open"), 1);
}

TEST_F(AppOpenAdTest, ShownOnceOnRequestWithItsEventsThenReloadedAfterTheDismissal) {
    ads().setPaidValue(AdFormat::AppOpen, {"EUR", 2500, platform::ads::AdValue::Precision::Precise});
    auto* trigger = startMenu();
    seconds(1.0);
    auto shown = manager().ad;
    // Removes the load's own messages, so the list compared below holds only those of the show.
    platform::Log::clear();
    // A second request while the first is on its way shows nothing more.
    trigger->ShowOpenAppAd();
    trigger->ShowOpenAppAd();
    // The ad presents at about 0.5 s and closes at about 1.0 s, so this wait ends with it on
    // screen and the next, at 1.2 s, after it has closed.
    seconds(0.6);
    EXPECT_TRUE(manager().isShowingAd);
    // A third request, made with the ad on screen, must be ignored as well.
    trigger->ShowOpenAppAd();
    seconds(0.6);
    EXPECT_EQ(adEvents("show", "app-open"), 1);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"Displayed app open ad", "Recorded ad impression",
                                        "Received paid event. (currency: EUR, value: 2500", "Closed app open ad"}));
    EXPECT_FALSE(manager().isShowingAd);
    // The closing at about 1.0 s empties the field and asks for a new ad, which answers at about
    // 1.5 s. So there is none at 1.2 s and a fresh one after the next wait, at 1.8 s.
    EXPECT_FALSE(manager().ad);
    seconds(0.6);
    ASSERT_TRUE(manager().ad);
    EXPECT_NE(manager().ad, shown);
    EXPECT_EQ(adEvents("load", "app-open"), 2);
    // The closed ad has no dismissal handlers left.
    EXPECT_EQ(shown->onAdDismissed.size(), 0u);
}

TEST_F(AppOpenAdTest, AFailedLoadKeepsTheLoadedAdAndAFailedPresentationLoadsAgain) {
    auto* trigger = startMenu();
    seconds(1.0);
    auto loaded = manager().ad;
    // Applies to loads asked from here on; the ad already loaded is unaffected.
    ads().setOutcome(AdFormat::AppOpen, AdOutcome::NoFill);
    platform::Log::clear();
    startMenu();
    seconds(1.0);
    EXPECT_EQ(lines(), std::vector<std::string>{"Failed to load the ad. (reason: No fill.)"});
    // A failed load leaves the field alone, so the earlier ad can still be asked for, as the next
    // part does.
    EXPECT_EQ(manager().ad, loaded);

    ads().setOutcome(AdFormat::AppOpen, AdOutcome::FailShow);
    platform::Log::clear();
    // The scene was loaded again above, so the trigger has to be fetched anew.
    trigger = engine->findPath("/AppOpen")->getComponent<OpenAppDemoScript>();
    trigger->ShowOpenAppAd();
    seconds(0.6);
    ASSERT_EQ(lines().size(), 1u);
    // Searching backwards from position 0 matches only a prefix, which leaves the wording of the
    // reason open.
    EXPECT_EQ(lines()[0].rfind("Failed to present the ad (reason: ", 0), 0u) << lines()[0];
    EXPECT_FALSE(manager().ad);
    EXPECT_FALSE(manager().isShowingAd);
    // Two scene starts and the reload after the failed presentation make three.
    EXPECT_EQ(adEvents("load", "app-open"), 3);
}

// The trigger starting again while the ad is on screen: the fresh ad that arrives meanwhile is
// the one kept when the old one closes.
TEST_F(AppOpenAdTest, TheClosingAdLeavesAFresherOneInPlace) {
    // Keeps the ad on screen until closeShowing, which leaves time for a second load to answer
    // meanwhile.
    ads().setAutoClose(false);
    auto* trigger = startMenu();
    seconds(1.0);
    auto first = manager().ad;
    trigger->ShowOpenAppAd();
    seconds(0.6);
    ASSERT_TRUE(manager().isShowingAd);
    startMenu();
    seconds(0.6);
    // The second load has answered by now, so the manager already holds the new ad while the old
    // one is still showing.
    auto fresh = manager().ad;
    ASSERT_NE(fresh, first);
    ads().closeShowing();
    frames(2);
    EXPECT_EQ(count("Closed app open ad"), 1);
    // The dismissal belongs to the first ad. If it emptied the field regardless of which ad is
    // held, the fresh one would be lost.
    EXPECT_EQ(manager().ad, fresh);
    EXPECT_FALSE(manager().isShowingAd);
}

TEST_F(AppOpenAdTest, OneManagerPerRunReadableByName) {
    startMenu();
    seconds(1.0);
    auto& registry = platform::Registry::global();
    // A static member belongs to no object, hence the null address.
    auto read = [&](const char* member) { return registry.inspectStatic("AppOpenAdManager", member)->read(nullptr); };
    // The ad reads as its unit id while one is loaded, and as null when there is none.
    EXPECT_EQ(read("ad"), AppOpenAdManager::AD_UNIT_ID);
    EXPECT_EQ(read("IsAdAvailable"), true);
    EXPECT_EQ(read("isShowingAd"), false);
    EXPECT_EQ(read("loadTime"), manager().loadTime);
    // A new run starts without one.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    EXPECT_FALSE(AppOpenAdManager::exists());
    EXPECT_EQ(read("ad"), nullptr);
}

}  // namespace
