/*
 * Checks that coins enter and leave the wallet correctly and that the menu's rewarded-video offer
 * pays for a video watched to the end and for nothing less. Every test goes through openMenu and
 * then calls the wallet's or the offer's methods directly, in place of button presses. The balance
 * lives in the Coins preference, so tests set and read it there, while the label and the floating
 * indicator are read from the wallet. Ad outcomes come from a simulator, and their effects are
 * followed through popups, log lines and transcript events.
 */
#include "GameFixture.h"

#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "services/MobAdsNetwork.h"

#include <limits>

using platform::Prefs;
using platform::ads::AdFormat;
using platform::ads::AdOutcome;

namespace {

// The main menu, reached from the first scene, carries the wallet and the reward offer.
class EconomyTest : public GameFixture {
protected:
    // The singletons are fetched after the menu has loaded, because they come with it. The plain
    // pointers are good for as long as that scene stays loaded.
    void openMenu() {
        ASSERT_NO_FATAL_FAILURE(reachMainMenu());
        wallet = CoinSystem::instance.get();
        offer = RewardedVideoScript::instance.get();
        ASSERT_NE(wallet, nullptr);
        ASSERT_NE(offer, nullptr);
    }
    // Reads the object's own switch, so a hidden parent makes no difference.
    bool active(const char* path) { return engine->findPath(path)->activeSelf(); }
    platform::Text* indicator() { return wallet->custumAnimationText.get(); }
    // Stricter than the base's count: the event's name must match and the pair must be its one
    // parameter, so an event with extra parameters is not counted.
    int reports(const std::string& name, const std::string& param, const std::string& value) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            if (e["name"] == name && e["params"].size() == 1 && e["params"].value(param, "") == value) ++n;
        return n;
    }
    CoinSystem* wallet = nullptr;
    RewardedVideoScript* offer = nullptr;
};

TEST_F(EconomyTest, PurchasesTakeCoinsOnlyWhenTheBalanceSuffices) {
    openMenu();
    // One coin short of the price, so the purchase must be refused with the balance and the
    // indicator left alone.
    Prefs::SetInt("Coins", 149);
    EXPECT_FALSE(wallet->CanPurchaseItem(150));
    EXPECT_EQ(Prefs::GetInt("Coins"), 149);
    EXPECT_FALSE(indicator()->gameObject().activeSelf());
    // A balance equal to the price is enough: 150 - 150 leaves 0.
    Prefs::SetInt("Coins", 150);
    EXPECT_TRUE(wallet->CanPurchaseItem(150));
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(wallet->coinsText->text, "0");
    EXPECT_EQ(indicator()->text, "-150");
    EXPECT_EQ(indicator()->color, platform::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(indicator()->transform().localPosition().y, 0.f);
    // The indicator of a purchase rises from 0 to 20 within a second and is hidden a frame later,
    // so the end position can still be read here.
    seconds(1.0);
    EXPECT_NEAR(indicator()->transform().localPosition().y, 20.f, 1e-3f);
    frames(1);
    EXPECT_FALSE(indicator()->gameObject().activeSelf());
}

TEST_F(EconomyTest, AddingCoinsFloatsAGreenIndicatorAndSaturates) {
    openMenu();
    wallet->AddCoins(50);
    EXPECT_EQ(Prefs::GetInt("Coins"), 50);
    EXPECT_EQ(wallet->coinsText->text, "50");
    EXPECT_EQ(indicator()->text, "+50");
    EXPECT_EQ(indicator()->color, platform::Color(0, 1, 0, 1));
    // A gain starts at 20, where a purchase starts at 0.
    EXPECT_FLOAT_EQ(indicator()->transform().localPosition().y, 20.f);
    EXPECT_EQ(count("Coins Added"), 1);
    // A full wallet stays full instead of wrapping to a negative balance.
    Prefs::SetInt("Coins", std::numeric_limits<int>::max() - 10);
    // Ten below the limit plus 50 would pass it by 40, so the sum has to be capped at the largest
    // int.
    wallet->AddCoins(50);
    EXPECT_EQ(Prefs::GetInt("Coins"), std::numeric_limits<int>::max());
}

// The first change starts at 0 s and the second at 0.5 s. At 1.1 s the first float would have
// ended but the second has run for 0.6 s, so the indicator must still show; at 1.6 s both are
// over.
TEST_F(EconomyTest, NewChangeWhileFloatingIsNotHiddenByTheFirst) {
    openMenu();
    wallet->AddCoins(50);
    seconds(0.5);
    Prefs::SetInt("Coins", 500);
    ASSERT_TRUE(wallet->CanPurchaseItem(20));
    seconds(0.6);  // the first tween would have completed by now
    EXPECT_TRUE(indicator()->gameObject().activeSelf());
    EXPECT_EQ(indicator()->text, "-20");
    seconds(0.5);
    EXPECT_FALSE(indicator()->gameObject().activeSelf());
}

TEST_F(EconomyTest, TestingPurchaseLogsItsOutcome) {
    openMenu();
    Prefs::SetInt("Coins", 100);
    wallet->TestingPurchase();
    EXPECT_EQ(count("Not Enough Coins"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    // The price is 2500, as 3000 falls to 500; the 100 coins tried before were too few.
    Prefs::SetInt("Coins", 3000);
    wallet->TestingPurchase();
    EXPECT_EQ(count("Item Purchase Successfully"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 500);
}

TEST_F(EconomyTest, WatchedVideoCreditsFiftyOnceAndReportsOnce) {
    openMenu();
    offer->VideoAdButtonPressed();
    EXPECT_FALSE(active("/Canvas/VideoAdButton"));
    EXPECT_TRUE(active("/Canvas/VideoAdPopUp"));
    EXPECT_EQ(reports("Ads", "RewardedButtonClicked", "Flying Btn Clicked"), 1);
    offer->YesPressed();
    EXPECT_EQ(reports("Ads", "RewardedAdStart", "Reward Ad Start"), 1);
    // Time for the simulated video to play through and close, after which the reward must have
    // been given a single time.
    seconds(2.0);
    EXPECT_EQ(Prefs::GetInt("Coins"), 50);
    EXPECT_EQ(reports("Ads", "RewardCompleted", "Rewarded Ad Completed"), 1);
    EXPECT_FALSE(active("/Canvas/VideoAdPopUp"));
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
    EXPECT_EQ(count("RewardedAdClosed event received"), 1);
}

TEST_F(EconomyTest, VideoClosedEarlyPaysNothingButClosesTheOffer) {
    // Set before the menu opens, because the ad manager loads its ads on the way there.
    ads().setOutcome(AdFormat::Rewarded, AdOutcome::CloseEarly);
    openMenu();
    offer->VideoAdButtonPressed();
    offer->YesPressed();
    seconds(2.0);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(reports("Ads", "RewardCompleted", "Rewarded Ad Completed"), 0);
    EXPECT_FALSE(active("/Canvas/VideoAdPopUp"));
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(EconomyTest, VideoNotReadyFailsOnceAndStartsANewLoad) {
    // Has to come before openMenu: the rewarded load made during start-up is the one that must
    // find nothing, leaving the offer without a video.
    ads().setOutcome(AdFormat::Rewarded, AdOutcome::NoFill);
    openMenu();
    // Start-up has already logged loads, so the extra one is measured against this count.
    int loadsBefore = adEvents("load", "rewarded");
    offer->ActivateNotEnoughPopup();
    offer->YesPressed();
    EXPECT_EQ(count("Rewarded Video Failed"), 1);
    EXPECT_EQ(count("Rewarded ad is not ready yet"), 1);
    EXPECT_TRUE(active("/Canvas/VideoNotAvailablePopUp"));
    EXPECT_FALSE(active("/Canvas/NotEnoughCoinsPopup"));
    EXPECT_EQ(reports("Ads", "RewardedAdFail", "Reward Ad Fail"), 1);
    EXPECT_EQ(adEvents("load", "rewarded"), loadsBefore + 1);
    offer->OkButtonPressedForRewardedVideoNotAvailable();
    EXPECT_FALSE(active("/Canvas/VideoNotAvailablePopUp"));
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(EconomyTest, VideoThatFailsToShowRunsTheFailureStepOnce) {
    // Here the ad does load and fails when shown, so the failure arrives by a later path than in
    // the test above, yet must be handled once.
    ads().setOutcome(AdFormat::Rewarded, AdOutcome::FailShow);
    openMenu();
    offer->YesPressed();
    seconds(1.5);
    EXPECT_EQ(count("Rewarded Video Failed"), 1);
    EXPECT_EQ(reports("Ads", "RewardedAdFail", "Reward Ad Fail"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

TEST_F(EconomyTest, OfflineOfferShowsNoInternetAndReportsNothing) {
    openMenu();
    // The device goes offline after start-up, so an ad may already be loaded; the offer must check
    // the connection before trying to show it.
    device().setReachability(platform::Reachability::NotReachable);
    engine->transcript().clear();
    offer->VideoAdButtonPressed();
    // Cleared again to drop what the button press itself reported and judge YesPressed alone.
    engine->transcript().clear();
    offer->YesPressed();
    EXPECT_FALSE(active("/Canvas/VideoAdPopUp"));
    EXPECT_TRUE(active("/Canvas/NoInternetPopUp"));
    EXPECT_TRUE(engine->transcript().eventsOfType("analytics").empty());
    EXPECT_TRUE(engine->transcript().eventsOfType("ad").empty());
    offer->OKButtonPressedForNoInternet();
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(EconomyTest, MiniGamesFromThePopupOpenTheCarousel) {
    openMenu();
    offer->ActivateNotEnoughPopup();
    offer->OpenMiniGameSelection();
    EXPECT_FALSE(active("/Canvas/NotEnoughCoinsPopup"));
    EXPECT_TRUE(active("/Canvas/MiniGames"));
    EXPECT_FALSE(active("/Canvas/VideoAdButton"));
    // Closing the offer must bring the button back even after a drag was signalled.
    offer->DragStatus(true);
    offer->NoPressed();
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(EconomyTest, ButtonWandersInsideItsRectangleAndStaysOnADegenerateOne) {
    openMenu();
    // Ten seconds of frames, checked one by one, with a margin of one unit around the rectangle.
    for (int i = 0; i < 600; ++i) {
        engine->step();
        glm::vec3 p = offer->currentPosition;
        ASSERT_GE(p.x, offer->minX - 1.f);
        ASSERT_LE(p.x, offer->maxX + 1.f);
    }
    // Shrinks the rectangle to the single point (6, 1), so a new target leaves no choice and the
    // button must come to rest there.
    offer->minX = offer->maxX = 6.f;
    offer->minY = offer->maxY = 1.f;
    offer->GetNewPosition();
    seconds(20.0);
    EXPECT_NEAR(offer->currentPosition.x, 6.f, 1e-3f);
    EXPECT_NEAR(offer->currentPosition.y, 1.f, 1e-3f);
    // With stop set, asking for a new position must not move the button at all, hence the exact
    // comparison.
    offer->stop = true;
    glm::vec3 before = offer->videoAdButton->transform().position();
    offer->GetNewPosition();
    frames(10);
    EXPECT_EQ(offer->videoAdButton->transform().position(), before);
}

}  // namespace
