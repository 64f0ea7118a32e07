/*
 * Starts the advertising service once the network is reachable, then loads and shows five kinds of
 * ad: banner, interstitial, rewarded, rewarded interstitial and native. Start calls InitializeAds,
 * which retries while offline; its completion issues the first load of each kind that is switched
 * on. Service events go through onMain to the main thread, where the handlers update state and
 * start the next load. The native ad takes another path: it is stored under a mutex, flagged, and
 * placed by Update. The first manager to wake owns the shared instance, and later copies destroy
 * themselves.
 */
#include "services/MobAdsNetwork.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "economy/RewardedVideoScript.h"

using platform::Log;
using platform::Ref;
namespace ads = platform::ads;

Ref<MobAdsNetwork> MobAdsNetwork::instance;
// Whether the banner counts as visible. It is raised as soon as a banner is requested, before it
// has loaded, and it keeps ShowBanner and HideBanner from repeating a call that has already been
// made.
bool MobAdsNetwork::isBannerCreated = false;

// The queued step holds a Ref, not a plain pointer, so a step that outlives the manager finds
// nothing and is dropped.
void MobAdsNetwork::onMain(std::function<void(MobAdsNetwork&)> fn) {
    // Called on the service's thread: touch nothing of the game here, only the queue.
    Ref<MobAdsNetwork> self(this);
    queue_->post([self, fn = std::move(fn)] {
        if (MobAdsNetwork* m = self.get()) fn(*m);
    });
}

bool MobAdsNetwork::reachable() const { return engine().get<platform::Device>().isReachable(); }

void MobAdsNetwork::Awake() {
    // Fetched here on the main thread, so that onMain can post from another thread without asking
    // the engine.
    queue_ = &engine().mainThread();
    if (!instance) {
        engine().dontDestroyOnLoad(&gameObject());
        instance = Ref<MobAdsNetwork>(this);
    } else {
        // A copy that came with a reloaded scene: the first manager stays in charge.
        engine().destroy(&gameObject());
    }
    if (nativeAdCanvas) engine().dontDestroyOnLoad(nativeAdCanvas.get());
}

void MobAdsNetwork::Start() {
    // A copy that Awake has marked for destruction must not initialise the ads a second time.
    if (instance.get() != this) return;
    if (!instance->initialized) {
        if (PackageName.empty())
            Log::error("Enter a valid package name in inspector view!");
        else
            Log::info("Package Name IS :" + PackageName);
    }
    interstitialCounter = 0;
    if (adNativePanel) adNativePanel->setActive(false);
    InitializeAds();
}

void MobAdsNetwork::OnDestroy() {
    // Only the manager in charge clears the reference; a destroyed copy leaves it pointing at the
    // first.
    if (instance.get() == this) instance.reset();
}

// Does nothing once initialised or while an attempt is running. Online it asks the service to
// initialise; offline it leaves the next attempt to offlineRetry. It can therefore be called
// repeatedly, from Start, from a menu or from the retry itself.
void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    // The menu asks too; while the first scene's attempt is on its way a second one would run
    // every load twice when both complete.
    if (initializing) return;
    if (reachable()) {
        initializing = true;
        ads::RequestConfiguration config;
        config.tagForChildDirectedTreatment = childDirected;
        config.tagForUnderAgeOfConsent = underAgeOfConsent;
        config.maxAdContentRating = maxAdContentRating;
        // Set before initialize, so the settings are in place when its completion issues the first
        // loads.
        ads::MobileAds::setRequestConfiguration(config);
        ads::MobileAds::initialize([this](const ads::InitializationStatus&) {
            onMain([](MobAdsNetwork& m) {
                // Lowered in the same main-thread step that sets initialized, so no InitializeAds
                // call on that thread can slip in between and start again.
                m.initializing = false;
                m.initializationComplete();
            });
        });
        ads::MobileAds::setPauseAppDuringFullScreenAds(true);
        return;
    }
    startCoroutine(offlineRetry());
}

platform::Routine MobAdsNetwork::offlineRetry() {
    // initializedCalled marks a retry that is already waiting. Further offline calls during the
    // wait take the other branch and end after a frame, so one chain of retries runs, not several.
    if (!initializedCalled) {
        initializedCalled = true;
        // Real time: a game that froze its clock must not stop the ads from starting.
        co_await platform::WaitRealtime{5.f};
        // Lowered before the new attempt: if the device is still offline, InitializeAds starts
        // another offlineRetry, which must find the flag down or the chain would end. With the
        // first attempt at 0 s and the network back at 12 s, attempts run at about 5, 10 and 15 s,
        // and the last gets through.
        initializedCalled = false;
        InitializeAds();
    } else {
        co_await platform::NextFrame{};
    }
}

void MobAdsNetwork::initializationComplete() {
    if (initialized) return;
    initialized = true;
    // The first load names entry 0 directly; later ones go through interstitialCounter.
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    if (nativeAdUsed) RequestNativeAd();
    if (rewardedInterstitialUsed) CreateAndLoadRewardedInterstitialAd();
}

ads::AdRequest MobAdsNetwork::CreateAdRequest() const { return ads::AdRequest::Builder().build(); }

// ---- banner ----------------------------------------------------------------------------

void MobAdsNetwork::RequestBanner() {
    // The old view is destroyed before a new one is made, so two banners never share the top of
    // the screen.
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    bannerView = ads::BannerView::create(BannerID, ads::AdSize::smartBanner(), ads::AdPosition::Top);
    bannerView->onAdLoaded.add([this] {
        onMain([](MobAdsNetwork& m) {
            Log::info("HandleAdLoaded event received");
            // HideBanner may have been called before initialisation, when it could only record the
            // wish, or during the load. For example, a hide at the menu sets statusOfBanner to
            // Hide, the banner is still requested on completion, and it is hidden here as soon as
            // it has loaded.
            if (m.statusOfBanner == BannerStatus::Hide) {
                if (m.bannerView) m.bannerView->hide();
                isBannerCreated = false;
            } else {
                isBannerCreated = true;
            }
        });
    });
    bannerView->onAdFailedToLoad.add([this](const ads::LoadAdError& e) {
        std::string message = e.message;
        onMain([message](MobAdsNetwork&) {
            Log::info("HandleFailedToReceiveAd event received with message: " + message);
        });
    });
    bannerView->onAdOpening.add([this] { onMain([](MobAdsNetwork&) { Log::info("HandleAdOpened event received"); }); });
    bannerView->onAdClosed.add([this] { onMain([](MobAdsNetwork&) { Log::info("HandleAdClosed event received"); }); });
    bannerView->loadAd(CreateAdRequest());
    // Counts as visible from the request on, so a ShowBanner during the load has nothing to do,
    // while a HideBanner does call hide().
    isBannerCreated = true;
}

void MobAdsNetwork::ShowBanner() {
    // The wish is recorded even before initialisation, because the loaded handler reads it later.
    statusOfBanner = BannerStatus::Show;
    if (!initialized) return;
    // Reached when bannerUsed is off and completion requested no banner: the first ShowBanner then
    // creates one.
    if (!bannerView) {
        RequestBanner();
        return;
    }
    if (!isBannerCreated) {
        isBannerCreated = true;
        bannerView->show();
    }
}

void MobAdsNetwork::HideBanner() {
    statusOfBanner = BannerStatus::Hide;
    if (!initialized) return;
    if (isBannerCreated) {
        isBannerCreated = false;
        if (bannerView) bannerView->hide();
    }
}

// ---- interstitial ----------------------------------------------------------------------

void MobAdsNetwork::LoadInterstitial(int id) {
    // An index outside the list is not an error. With two ids and the counter at 1, id 5 goes to
    // the overload without arguments, which comes back here with 1.
    if (id >= static_cast<int>(InterstitialIds.size()) || id < 0) {
        // An empty list never loads anything; otherwise fall back to the counter.
        if (InterstitialIds.empty()) return;
        LoadInterstitial();
        return;
    }
    if (interstitial) {
        // Handlers come off before the ad is destroyed, so the old ad can no longer raise events
        // into them.
        unregisterInterstitialHandlers();
        interstitial->destroy();
    }
    interstitial = ads::InterstitialAd::create(InterstitialIds[static_cast<size_t>(id)]);
    // The returned ids are kept so that unregisterInterstitialHandlers can remove exactly these
    // handlers.
    interstitialHandlers_.loaded =
        interstitial->onAdLoaded.add([this] { onMain([](MobAdsNetwork& m) { m.HandleInterstitialLoaded(); }); });
    interstitialHandlers_.failed = interstitial->onAdFailedToLoad.add([this](const ads::LoadAdError& e) {
        std::string message = e.message;
        onMain([message](MobAdsNetwork& m) { m.HandleInterstitialFailedToLoad(message); });
    });
    interstitialHandlers_.opening = interstitial->onAdOpening.add(
        [this] { onMain([](MobAdsNetwork&) { Log::info("HandleInterstitialOpened event received"); }); });
    interstitialHandlers_.closed =
        interstitial->onAdClosed.add([this] { onMain([](MobAdsNetwork& m) { m.HandleInterstitialClosed(); }); });
    interstitial->loadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    // The counter can point past a short list. With one id, a failure moves it from 0 to 1; 1 is
    // not below the size 1, so it goes back to 0 and the same id is tried again.
    if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        if (!InterstitialIds.empty()) LoadInterstitial(0);
    }
}

// Removes the handlers but keeps the ad object; the next LoadInterstitial destroys and replaces
// it.
void MobAdsNetwork::unregisterInterstitialHandlers() {
    if (!interstitial) return;
    interstitial->onAdLoaded.remove(interstitialHandlers_.loaded);
    interstitial->onAdFailedToLoad.remove(interstitialHandlers_.failed);
    interstitial->onAdOpening.remove(interstitialHandlers_.opening);
    interstitial->onAdClosed.remove(interstitialHandlers_.closed);
    interstitialHandlers_ = {};
}

// Shows an ad that is ready; otherwise makes sure one is loading. An ad that arrives afterwards is
// not shown by itself, since the loaded handler never calls show(): it waits for the next call.
void MobAdsNetwork::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    // The load on its way answers this ask; a new one would only throw it away.
    if (interstitial && interstitial->isLoading()) return;
    if (reachable() && initialized) LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLoaded() {
    Log::info("HandleInterstitialLoaded event received");
    // A fallback id has delivered, so the next load begins again with the first id.
    if (interstitialCounter == 1 || interstitialCounter == 2) interstitialCounter = 0;
}

// Moves on to the next id and loads at once. With three ids, failures lead from entry 0 to 1, to 2
// and back to 0. The cycle halts when the device is unreachable, and a later ShowInterstitial can
// start it again.
void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    Log::info("HandleInterstitialFailedToLoad event received with message: " + message);
    unregisterInterstitialHandlers();
    if (interstitialCounter == 0)
        interstitialCounter = 1;
    else if (interstitialCounter == 1)
        interstitialCounter = 2;
    else
        interstitialCounter = 0;
    if (reachable() && initialized) LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialClosed() {
    Log::info("HandleInterstitialClosed event received");
    unregisterInterstitialHandlers();
    // The next ad is fetched as soon as this one closes; loading it also destroys the closed one.
    LoadInterstitial();
}

// ---- rewarded --------------------------------------------------------------------------

void MobAdsNetwork::unregisterRewardedHandlers() {
    // Clears whole handler lists, so unlike the interstitial it needs no stored ids.
    if (!rewardedAd) return;
    rewardedAd->onAdLoaded.clear();
    rewardedAd->onAdOpening.clear();
    rewardedAd->onAdFailedToShow.clear();
    rewardedAd->onUserEarnedReward.clear();
    rewardedAd->onAdClosed.clear();
}

// Replaces the current video with a new one and attaches its handlers before loading. Each video
// is used for one show: both the closed and the failed-to-show handler end by calling this again.
void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = ads::RewardedAd::create(RewardedVideoId);
    rewardedAd->onAdLoaded.add(
        [this] { onMain([](MobAdsNetwork&) { Log::info("RewardedAdLoaded event received"); }); });
    rewardedAd->onAdOpening.add(
        [this] { onMain([](MobAdsNetwork&) { Log::info("RewardedAdOpening event received"); }); });
    // The reward is credited once, when it is earned; closing only ends the offer.
    rewardedAd->onUserEarnedReward.add([this](const ads::Reward&) {
        onMain([](MobAdsNetwork& m) {
            // Tells the closed handler that this show has been paid for.
            m.rewardEarned_ = true;
            // A stored success step takes precedence; the offer on screen is used only when there
            // is none, so the reward is not credited through both.
            if (m.successAction)
                m.successAction();
            else if (RewardedVideoScript* offer = RewardedVideoScript::instance.get())
                offer->RewardSuccessfull();
        });
    });
    // The handlers are cleared first, then the failure step runs, and only after it is the next
    // video created.
    rewardedAd->onAdFailedToShow.add([this](const ads::AdError& e) {
        std::string message = e.message;
        onMain([message](MobAdsNetwork& m) {
            m.unregisterRewardedHandlers();
            // The offer's failure step runs once: through the stored step when there is one.
            if (m.failAction)
                m.failAction();
            else if (RewardedVideoScript* offer = RewardedVideoScript::instance.get())
                offer->RewardFailed();
            m.CreateAndLoadRewardedAd();
            Log::info("RewardedAdFailedToShow event received with message: " + message);
        });
    });
    // Relies on the earned event being handled before this one: rewardEarned_ is then already true
    // and the offer is not told NoPressed.
    rewardedAd->onAdClosed.add([this] {
        onMain([](MobAdsNetwork& m) {
            m.unregisterRewardedHandlers();
            m.CreateAndLoadRewardedAd();
            // Closed before the reward: close the offer and bring the button back, pay nothing.
            if (!m.rewardEarned_)
                if (RewardedVideoScript* offer = RewardedVideoScript::instance.get()) offer->NoPressed();
            Log::info("RewardedAdClosed event received");
        });
    });
    rewardedAd->loadAd(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Both steps replace those of the previous call and stay stored until the next one. Either may
    // be empty; they are tested before use.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd && rewardedAd->isLoaded()) {
        // Lowered before each show, so a reward from an earlier video does not count for this one.
        rewardEarned_ = false;
        rewardedAd->show();
        return;
    }
    // A video still loading is not replaced: it is the fresh load for the next ask.
    bool loading = rewardedAd && rewardedAd->isLoading();
    if (!loading && reachable() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
    // Without a ready video the caller gets its failure step at once, even if a load has just been
    // started.
    if (failAction) failAction();
    if (rewardedAd) Log::info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->isLoaded())
        rewardedAd->show();
    else
        Log::info("Rewarded ad is not ready yet");
}

// ---- rewarded interstitial -------------------------------------------------------------

void MobAdsNetwork::unregisterRewardedInterstitialHandlers(const std::shared_ptr<ads::RewardedInterstitialAd>& ad) {
    // Takes the ad as a parameter because rewardedInterstitialAd may already hold its successor.
    // It is null when a handler's ad no longer exists.
    if (!ad) return;
    ad->onAdFailedToPresent.clear();
    ad->onAdPresented.clear();
    ad->onAdDismissed.clear();
    ad->onAdPaid.clear();
}

void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() {
    // Showing starts the next load and the dismissal asks again: one load on its way is enough.
    if (rewardedInterstitialLoading_) return;
    rewardedInterstitialLoading_ = true;
    ads::RewardedInterstitialAd::load(
        RewardedInterstitialId, CreateAdRequest(),
        [this](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::LoadAdError> error) {
            onMain([ad, failed = error.has_value()](MobAdsNetwork& m) {
                // Lowered before the result is looked at, so a failed load does not block later
                // ones.
                m.rewardedInterstitialLoading_ = false;
                if (failed || !ad) {
                    Log::info("Rewarded Interstitial Ad Not Loaded");
                    return;
                }
                // Until this point the previous ad stays in place; a failed load leaves it there.
                m.rewardedInterstitialAd = ad;
                // The handlers leave the ad they came from: by the time a second show of an
                // already shown ad fails, its successor may have arrived with its own.
                std::weak_ptr<ads::RewardedInterstitialAd> weak = ad;
                ad->onAdFailedToPresent.add([&m, weak](const ads::AdError&) {
                    m.onMain([weak](MobAdsNetwork& self) {
                        self.unregisterRewardedInterstitialHandlers(weak.lock());
                        self.CreateAndLoadRewardedInterstitialAd();
                        Log::info("Rewarded interstitial ad has failed to present.");
                    });
                });
                ad->onAdPresented.add(
                    [&m] { m.onMain([](MobAdsNetwork&) { Log::info("Rewarded interstitial ad has presented."); }); });
                // If the load started by the show is still running, the new request returns at
                // once. If it has already finished, another ad is loaded and takes its place.
                ad->onAdDismissed.add([&m, weak] {
                    m.onMain([weak](MobAdsNetwork& self) {
                        self.unregisterRewardedInterstitialHandlers(weak.lock());
                        self.CreateAndLoadRewardedInterstitialAd();
                        Log::info("Rewarded interstitial ad has dismissed presentation.");
                    });
                });
                ad->onAdPaid.add([&m](const ads::AdValue&) {
                    m.onMain([](MobAdsNetwork&) { Log::info("Rewarded interstitial ad has received a paid event."); });
                });
            });
        });
}

void MobAdsNetwork::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        Log::info("Rewarded Interstitial ad is not ready yet");
        return;
    }
    // The reward is only logged; no success step or offer is involved as it is for the rewarded
    // video.
    rewardedInterstitialAd->show(
        [this](const ads::Reward&) { onMain([](MobAdsNetwork&) { Log::info("Reward Interstitial"); }); });
    // Fetches the successor while this ad is on screen. The shown ad remains in
    // rewardedInterstitialAd until the successor arrives, so a second call before then goes to the
    // same ad.
    CreateAndLoadRewardedInterstitialAd();
}

// ---- native ----------------------------------------------------------------------------

void MobAdsNetwork::RequestNativeAd() {
    // The loader is kept in a member so that it outlives this call while the ad is on its way.
    nativeLoader_ = ads::AdLoader::Builder(NativeId).forNativeAd().build();
    if (!nativeLoader_) return;
    nativeLoader_->onAdFailedToLoad.add([this](const ads::LoadAdError& e) {
        std::string message = e.message;
        onMain([message](MobAdsNetwork&) { Log::info("Native ad failed to load: " + message); });
    });
    // Only stored here, on whichever thread it arrives; Update places it on the next frame.
    nativeLoader_->onNativeAdLoaded.add([this](std::shared_ptr<ads::NativeAd> ad) {
        Log::info("Native ad loaded.");
        {
            std::lock_guard lock(nativeMutex_);
            arrivedNative_ = std::move(ad);
        }
        // Raised after the ad is stored: once Update sees the flag, the ad is there to be read.
        nativeAdLoaded.store(true);
    });
    nativeLoader_->loadAd(CreateAdRequest());
}

void MobAdsNetwork::Update() {
    // An ad that arrived during this frame is placed on the next one, as it would be when
    // the service's thread raises the flag between two frames.
    if (placeNativeNextFrame_) {
        placeNativeNextFrame_ = false;
        placeNativeAd();
    }
    // Reads and lowers the flag in one step, so an arrival at that moment is not lost. An ad
    // flagged before frame 10 is noticed in frame 10 and placed in frame 11. If several arrive
    // before then, the latest is placed.
    if (nativeAdLoaded.exchange(false)) placeNativeNextFrame_ = true;
}

void MobAdsNetwork::placeNativeAd() {
    {
        // The lock covers only the copy of the pointer; the texts and textures are filled in
        // without holding up the service's thread.
        std::lock_guard lock(nativeMutex_);
        nativeAd = arrivedNative_;
    }
    if (!nativeAd) return;
    // Each widget is optional: one that is not set is skipped here and registered below as a null
    // object.
    if (auto* icon = adIcon.get()) icon->textureId = nativeAd->iconTexture();
    if (auto* choices = adChoices.get()) choices->textureId = nativeAd->adChoicesLogoTexture();
    if (auto* t = adHeadline.get()) t->text = nativeAd->headlineText();
    if (auto* t = adAdvertiser.get()) t->text = nativeAd->advertiserText();
    if (auto* t = adCallToAction.get()) t->text = nativeAd->callToActionText();
    nativeAd->registerIconImageObject(adIcon ? &adIcon->gameObject() : nullptr);
    nativeAd->registerAdChoicesLogoObject(adChoices ? &adChoices->gameObject() : nullptr);
    nativeAd->registerHeadlineTextObject(adHeadline ? &adHeadline->gameObject() : nullptr);
    nativeAd->registerCallToActionTextObject(adCallToAction ? &adCallToAction->gameObject() : nullptr);
    nativeAd->registerAdvertiserTextObject(adAdvertiser ? &adAdvertiser->gameObject() : nullptr);
    // Start hid the panel; it is shown last, when its contents are already filled in.
    if (adNativePanel) adNativePanel->setActive(true);
}

void MobAdsNetwork::ShowNativeAd() {
    // Switches the canvas only. The panel with the ad stays as it is, so showing the canvas does
    // not itself bring up an ad that has not been placed.
    if (nativeAdCanvas) nativeAdCanvas->setActive(true);
}

void MobAdsNetwork::HideNativeAd() {
    if (nativeAdCanvas) nativeAdCanvas->setActive(false);
}

void MobAdsNetwork::RateUs() { engine().get<platform::Device>().openURL("market://details?id=" + PackageName); }

void MobAdsNetwork::Register(platform::Registry& registry) {
    using M = MobAdsNetwork;
    registry.enumeration<BannerStatus>("BannerStatus", {{"Show", BannerStatus::Show}, {"Hide", BannerStatus::Hide}});
    // The casts choose between overloads: LoadInterstitial is registered with its index, and
    // ShowRewardedAd without arguments, so that it uses whatever steps are already stored. On
    // reset the instance is dropped, which lets the next manager to wake take charge.
    registry.component<M>("MobAdsNetwork")
        .field("statusOfBanner", &M::statusOfBanner)
        .field("nativeAdCanvas", &M::nativeAdCanvas)
        .field("BannerID", &M::BannerID)
        .field("RewardedVideoId", &M::RewardedVideoId)
        .field("RewardedInterstitialId", &M::RewardedInterstitialId)
        .field("NativeId", &M::NativeId)
        .field("PackageName", &M::PackageName)
        .field("InterstitialIds", &M::InterstitialIds)
        .field("interstitialCounter", &M::interstitialCounter)
        .field("adNativePanel", &M::adNativePanel)
        .field("adIcon", &M::adIcon)
        .field("adChoices", &M::adChoices)
        .field("adHeadline", &M::adHeadline)
        .field("adCallToAction", &M::adCallToAction)
        .field("adAdvertiser", &M::adAdvertiser)
        .field("bannerUsed", &M::bannerUsed)
        .field("intersitialUsed", &M::intersitialUsed)
        .field("rewardedAdUsed", &M::rewardedAdUsed)
        .field("rewardedInterstitialUsed", &M::rewardedInterstitialUsed)
        .field("nativeAdUsed", &M::nativeAdUsed)
        .field("childDirected", &M::childDirected)
        .field("underAgeOfConsent", &M::underAgeOfConsent)
        .field("maxAdContentRating", &M::maxAdContentRating)
        .member("initialized", &M::initialized)
        .member("initializedCalled", &M::initializedCalled)
        .member("initializing", &M::initializing)
        .inspect("hasBanner", [](const M& m) { return nlohmann::json(static_cast<bool>(m.bannerView)); })
        .inspect("interstitialLoaded",
                 [](const M& m) { return nlohmann::json(m.interstitial && m.interstitial->isLoaded()); })
        .inspect("rewardedLoaded", [](const M& m) { return nlohmann::json(m.rewardedAd && m.rewardedAd->isLoaded()); })
        .inspect("nativeAdPlaced", [](const M& m) { return nlohmann::json(static_cast<bool>(m.nativeAd)); })
        .statik("isBannerCreated", &M::isBannerCreated)
        .method("InitializeAds", &M::InitializeAds)
        .method("ShowBanner", &M::ShowBanner)
        .method("HideBanner", &M::HideBanner)
        .method("ShowInterstitial", &M::ShowInterstitial)
        .method("LoadInterstitial", static_cast<void (M::*)(int)>(&M::LoadInterstitial))
        .method("ShowRewardedAd", static_cast<void (M::*)()>(&M::ShowRewardedAd))
        .method("ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd)
        .method("ShowNativeAd", &M::ShowNativeAd)
        .method("HideNativeAd", &M::HideNativeAd)
        .method("RateUs", &M::RateUs)
        .onReset([] { M::instance.reset(); });
}
