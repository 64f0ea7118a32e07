/*
 * Moves the reward-video button between random points and runs the popups around ads and coin
 * purchases. A press leads from the button to the ad popup, then to the ad network, whose
 * callbacks end in RewardSuccessfull or RewardFailed. The button is hidden when a popup takes
 * over, and the methods that close the popup bring it back. Purchases use the same popups, with
 * the confirm action supplied by the buyer.
 */
#include "economy/RewardedVideoScript.h"

#include "economy/CoinSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Button.h"
#include "platform/media/ParticleSystem.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

#include <glm/geometric.hpp>

using platform::Ref;
using platform::SceneObject;

Ref<RewardedVideoScript> RewardedVideoScript::instance;

namespace {
// An unassigned or destroyed object is skipped, so a scene may leave out popups it does not have.
void show(const Ref<SceneObject>& o) {
    if (o) o->setActive(true);
}
void hide(const Ref<SceneObject>& o) {
    if (o) o->setActive(false);
}
}  // namespace

void RewardedVideoScript::Start() {
    instance = Ref<RewardedVideoScript>(this);
    stop = false;
    // Read before the first target is drawn, because GetNewPosition takes its z from
    // currentPosition.
    if (videoAdButton) currentPosition = videoAdButton->transform().position();
    GetNewPosition();
}

// Draws a target inside the minX to maxX and minY to maxY area. Keeping the current z makes the
// button wander in a plane.
void RewardedVideoScript::GetNewPosition() {
    auto& random = engine().random();
    newPosition = {random.rangeFloat(minX, maxX), random.rangeFloat(minY, maxY), currentPosition.z};
}

void RewardedVideoScript::Update() {
    // Tests only that the button exists, so a hidden one keeps wandering and may reappear
    // elsewhere.
    if (stop || !videoAdButton) return;
    glm::vec3 delta = newPosition - currentPosition;
    float distance = glm::length(delta);
    float step = speed * engine().time().deltaTime;
    // Lands on the target when it is within one step, which prevents overshoot and a division by
    // zero. With speed 1 and a frame of 0.02 s the step is 0.02: a target 0.5 away is approached
    // by 0.02, one 0.01 away is reached.
    glm::vec3 next = distance <= step || distance == 0.f ? newPosition : currentPosition + delta / distance * step;
    videoAdButton->transform().setPosition(next);
    currentPosition = videoAdButton->transform().position();
    // The engines' vector equality: closer than 1e-5.
    if (glm::length(newPosition - currentPosition) < 1e-5f) GetNewPosition();
}

// The button stays hidden while the popup and the ad run; each way out of them has to show it
// again.
void RewardedVideoScript::VideoAdButtonPressed() {
    hide(videoAdButton);
    show(videoAdPopUp);
    AnalyticsReporter::EventReportAds(analyticsScenes::Ads, analyticsAdsEvents::RewardedButtonClicked,
                                      "Flying Btn Clicked");
}

void RewardedVideoScript::YesPressed() { ShowRewardedAd(); }

void RewardedVideoScript::ShowRewardedAd() {
    // Checked before the start is reported, so a try without a connection counts neither as a
    // start nor as a failure.
    if (!engine().get<platform::Device>().isReachable()) {
        hide(videoAdPopUp);
        show(NoInternetPopUp);
        return;
    }
    AnalyticsReporter::EventReportAds(analyticsScenes::Ads, analyticsAdsEvents::RewardedAdStart, "Reward Ad Start");
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) {
        platform::Log::warning("RewardedVideoScript: no ad manager in this run");
        // Handled like a failed ad, so the player gets the "not available" popup instead of a
        // press without an answer.
        RewardFailed();
        return;
    }
    // The ad may end after the scene is gone. The callbacks hold this component weakly and do
    // nothing once it is destroyed.
    Ref<RewardedVideoScript> self(this);
    ads->ShowRewardedAd(
        [self] {
            if (self) self->RewardSuccessfull();
        },
        [self] {
            if (self) self->RewardFailed();
        });
}

void RewardedVideoScript::RewardSuccessfull() {
    hide(videoAdPopUp);
    // AddCoins also refreshes the balance text and floats "+50", so nothing more is needed to show
    // the reward.
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kRewardCoins);
    show(videoAdButton);
    hide(notEnoughCoinsPopup);
    AnalyticsReporter::EventReportAds(analyticsScenes::Ads, analyticsAdsEvents::RewardCompleted,
                                      "Rewarded Ad Completed");
}

// Leaves the flying button hidden; it returns when the player confirms the popup shown here.
void RewardedVideoScript::RewardFailed() {
    platform::Log::info("Rewarded Video Failed");
    hide(videoAdPopUp);
    show(RewardedVideoNotAvailablePopUp);
    hide(notEnoughCoinsPopup);
    AnalyticsReporter::EventReportAds(analyticsScenes::Ads, analyticsAdsEvents::RewardedAdFail, "Reward Ad Fail");
}

// Closes the open offers and brings the button back. PurchaseMade uses it too, so a change here
// also affects what happens after a payment.
void RewardedVideoScript::NoPressed() {
    hide(videoAdPopUp);
    show(videoAdButton);
    hide(notEnoughCoinsPopup);
    hide(purchaseConfirmationPopup);
    hide(hintPopup);
}

// The second half of RewardFailed: only this press ends the failed try and shows the button again.
void RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable() {
    hide(RewardedVideoNotAvailablePopUp);
    show(videoAdButton);
}

// Does the same for the popup that ShowRewardedAd opens when there is no connection.
void RewardedVideoScript::OKButtonPressedForNoInternet() {
    hide(NoInternetPopUp);
    show(videoAdButton);
}

// Replaces the hint and purchase popups, so a purchase that cannot be paid does not leave its
// confirm button on screen.
void RewardedVideoScript::ActivateNotEnoughPopup() {
    hide(hintPopup);
    hide(videoAdButton);
    hide(purchaseConfirmationPopup);
    show(notEnoughCoinsPopup);
}

void RewardedVideoScript::ActivatePurchasePopup() {
    hide(videoAdButton);
    hide(hintPopup);
    show(purchaseConfirmationPopup);
}

void RewardedVideoScript::OfferPurchase(std::function<void()> onConfirm) {
    ActivatePurchasePopup();
    if (platform::Button* confirm = purchaseCoinButton.get()) {
        // Without this, each offer would add a listener and one press would run the confirm
        // actions of earlier offers as well.
        confirm->removeAllListeners();
        confirm->addListener(std::move(onConfirm));
    }
}

void RewardedVideoScript::PurchaseMade(const glm::vec3& at) {
    // Closes the purchase popup first, so it does not stay up during the star burst.
    NoPressed();
    if (platform::ParticleSystem* stars = starParticlesUnlocking.get()) {
        // Placed before Play, so the burst starts at the item and not at the previous one.
        stars->transform().setPosition(at);
        stars->Play();
    }
}

void RewardedVideoScript::OpenMiniGameSelection() {
    // The carousel is its own component; until a scene has one, the popups stay as they are.
    if (!gameSelection || !platform::invokeMethod(*gameSelection, "ActivatePanel")) {
        platform::Log::warning("RewardedVideoScript: this scene has no mini-game carousel to open");
        return;
    }
    // Reached only once ActivatePanel has been invoked, so a failed call does not leave the player
    // with neither popup nor carousel.
    hide(hintPopup);
    hide(videoAdPopUp);
    hide(videoAdButton);
    hide(NoInternetPopUp);
    hide(RewardedVideoNotAvailablePopUp);
    hide(notEnoughCoinsPopup);
}

void RewardedVideoScript::DragStatus(bool) {}

void RewardedVideoScript::Register(platform::Registry& registry) {
    using R = RewardedVideoScript;
    // OfferPurchase and PurchaseMade are not bound by name; they are called from code, with a
    // function or a position.
    registry.component<R>("RewardedVideoScript")
        .field("videoAdButton", &R::videoAdButton)
        .field("minX", &R::minX)
        .field("maxX", &R::maxX)
        .field("minY", &R::minY)
        .field("maxY", &R::maxY)
        .field("speed", &R::speed)
        .field("NoInternetPopUp", &R::NoInternetPopUp)
        .field("RewardedVideoNotAvailablePopUp", &R::RewardedVideoNotAvailablePopUp)
        .field("notEnoughCoinsPopup", &R::notEnoughCoinsPopup)
        .field("purchaseConfirmationPopup", &R::purchaseConfirmationPopup)
        .field("videoAdPopUp", &R::videoAdPopUp)
        .field("hintPopup", &R::hintPopup)
        .field("levelUnlockPopup", &R::levelUnlockPopup)
        .field("gameSelection", &R::gameSelection)
        .field("purchaseCoinButton", &R::purchaseCoinButton)
        .field("starParticlesUnlocking", &R::starParticlesUnlocking)
        .member("currentPosition", &R::currentPosition)
        .member("newPosition", &R::newPosition)
        .member("stop", &R::stop)
        .method("VideoAdButtonPressed", &R::VideoAdButtonPressed)
        .method("YesPressed", &R::YesPressed)
        .method("ShowRewardedAd", &R::ShowRewardedAd)
        .method("NoPressed", &R::NoPressed)
        .method("RewardSuccessfull", &R::RewardSuccessfull)
        .method("RewardFailed", &R::RewardFailed)
        .method("OkButtonPressedForRewardedVideoNotAvailable", &R::OkButtonPressedForRewardedVideoNotAvailable)
        .method("OKButtonPressedForNoInternet", &R::OKButtonPressedForNoInternet)
        .method("ActivateNotEnoughPopup", &R::ActivateNotEnoughPopup)
        .method("ActivatePurchasePopup", &R::ActivatePurchasePopup)
        .method("OpenMiniGameSelection", &R::OpenMiniGameSelection)
        .method("DragStatus", &R::DragStatus)
        .method("GetNewPosition", &R::GetNewPosition)
        .onReset([] { instance.reset(); });
}
