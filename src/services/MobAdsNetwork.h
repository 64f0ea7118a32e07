#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/services/ads/Ads.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class Registry;
class MainThreadQueue;
class RawImage;
class Text;
}  // namespace platform

enum class BannerStatus { Show = 0, Hide = 1 };

// The game's one advertising manager. It survives scene loads; everything else reaches it
// through `instance`. Every event of the advertising service arrives on the service's own
// thread and is posted to the main thread before it touches the game (the native ad alone is
// stored and placed on the next frame).
class MobAdsNetwork : public platform::Behaviour {
public:
    BannerStatus statusOfBanner = BannerStatus::Show;
    platform::Ref<platform::SceneObject> nativeAdCanvas;
    std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string RewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
    std::string NativeId = "ca-app-pub-3940256099942544/2247696110";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = 0;

    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::InterstitialAd> interstitial;
    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
    std::shared_ptr<platform::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<platform::ads::NativeAd> nativeAd;
    std::atomic<bool> nativeAdLoaded{false};
    std::function<void()> successAction;
    std::function<void()> failAction;

    platform::Ref<platform::SceneObject> adNativePanel;
    platform::Ref<platform::RawImage> adIcon;
    platform::Ref<platform::RawImage> adChoices;
    platform::Ref<platform::Text> adHeadline;
    platform::Ref<platform::Text> adCallToAction;
    platform::Ref<platform::Text> adAdvertiser;

    bool initialized = false;
    bool initializedCalled = false;
    // An initialisation was asked of the service and has not completed yet.
    bool initializing = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    bool rewardedInterstitialUsed = true;
    bool nativeAdUsed = true;
    // The request settings a children's app sends; configuration, on by default.
    bool childDirected = true;
    bool underAgeOfConsent = true;
    std::string maxAdContentRating = "G";

    static platform::Ref<MobAdsNetwork> instance;
    static bool isBannerCreated;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitializeAds();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    platform::ads::AdRequest CreateAdRequest() const;

    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void ShowRewardedAd();
    void ShowRewardedInterstitialAd();
    void ShowNativeAd();
    void HideNativeAd();
    void CreateAndLoadRewardedAd();
    void CreateAndLoadRewardedInterstitialAd();
    void RequestNativeAd();
    // Opens the app's page in the store.
    void RateUs();

    static void Register(platform::Registry& registry);

private:
    // Runs fn on the main thread at the start of the next frame, if this manager still lives.
    void onMain(std::function<void(MobAdsNetwork&)> fn);
    platform::Routine offlineRetry();
    void initializationComplete();
    void RequestBanner();
    bool reachable() const;

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialClosed();
    void unregisterInterstitialHandlers();

    void unregisterRewardedHandlers();
    void unregisterRewardedInterstitialHandlers(const std::shared_ptr<platform::ads::RewardedInterstitialAd>& ad);
    void placeNativeAd();

    struct HandlerIds {
        int loaded = 0, failed = 0, opening = 0, closed = 0, extra = 0;
    };
    HandlerIds interstitialHandlers_;
    HandlerIds rewardedHandlers_;
    HandlerIds rewardedInterstitialHandlers_;
    platform::MainThreadQueue* queue_ = nullptr;
    bool rewardEarned_ = false;
    bool rewardedInterstitialLoading_ = false;
    bool placeNativeNextFrame_ = false;
    std::shared_ptr<platform::ads::AdLoader> nativeLoader_;
    std::mutex nativeMutex_;
    std::shared_ptr<platform::ads::NativeAd> arrivedNative_;
};
