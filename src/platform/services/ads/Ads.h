#pragma once

// The advertising SDK as the game sees it: initialisation, request configuration, requests and
// the six formats with their events. The implementation behind it is AdsSimulator, which
// delivers every event on its own thread; handlers must hand their work to the main thread
// (engine.mainThread().post) before they touch scene objects.
//
// Call the SDK from the main thread or from inside one of its handlers.

#include "platform/core/TextureStore.h"
#include "platform/device/Device.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class SceneObject;
}

namespace platform::ads {

namespace detail {
class AdsCore;
}

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, Native, AppOpen };
inline constexpr AdFormat kAllFormats[] = {AdFormat::Banner,   AdFormat::Interstitial,
                                           AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                           AdFormat::Native,   AdFormat::AppOpen};
// "banner", "interstitial", "rewarded", "rewarded-interstitial", "native", "app-open".
const char* formatName(AdFormat format);
std::optional<AdFormat> formatFromName(std::string_view name);
bool isFullScreen(AdFormat format);

// A list of handlers for one event. add() returns an id for remove(), so the game can
// unregister exactly what it registered. Handlers run on the SDK's event thread, in the order
// they were added; a handler may add or remove handlers (the change applies to the next event).
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    int add(Handler handler) {
        std::lock_guard lock(mutex_);
        int id = nextId_++;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    bool remove(int id) {
        std::lock_guard lock(mutex_);
        return std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }) > 0;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    // Runs a snapshot, without the lock, so handlers may change the list.
    void operator()(Args... args) const {
        std::vector<std::pair<int, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& [id, h] : snapshot)
            if (h) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    NotInitialized = 4,
    NotReady = 5,
    AlreadyShown = 6,
    AnotherAdShowing = 7,
    ShowFailed = 8,
};

// Why a load failed.
struct LoadAdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

// Why a loaded ad could not be shown.
struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

// Revenue of one impression, in millionths of the currency unit.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    std::string currencyCode = "USD";
    int64_t valueMicros = 0;
    Precision precision = Precision::Unknown;
};
const char* precisionName(AdValue::Precision precision);

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Maximum content ratings, mildest first.
inline constexpr const char* kContentRatings[] = {"G", "PG", "T", "MA"};

// Settings applied to every request after they are set. The struct defaults are what a
// children's app must send: child-directed treatment, under-age-of-consent treatment and
// content rated "G". An app for grown-ups clears them explicitly.
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = true;
    bool tagForUnderAgeOfConsent = true;
    std::string maxAdContentRating = "G";
    std::vector<std::string> testDeviceIds;

    // Spelled out for call sites that want to say it; equal to the defaults.
    static RequestConfiguration forChildren() { return {}; }
};

// A request for one ad. The game sends empty ones; keywords exist for completeness.
class AdRequest {
public:
    class Builder {
    public:
        Builder& addKeyword(std::string keyword) {
            keywords_.push_back(std::move(keyword));
            return *this;
        }
        AdRequest build() const {
            AdRequest r;
            r.keywords_ = keywords_;
            return r;
        }

    private:
        std::vector<std::string> keywords_;
    };
    const std::vector<std::string>& keywords() const { return keywords_; }

private:
    std::vector<std::string> keywords_;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State state = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// The SDK's global entry points, on the live engine's simulator.
class MobileAds {
public:
    // Starts the SDK; onComplete runs on the event thread once it is ready. Loads made before
    // then fail.
    static void initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool isInitialized();
    static void setRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration requestConfiguration();
    // Whether the app is paused while a full-screen ad covers it (a mobile concern; recorded).
    static void setPauseAppDuringFullScreenAds(bool pause);
};

namespace detail {

// What every ad object shares: its format, unit and the simulator it belongs to. Events hold
// a shared_ptr to their ad, so an ad outlives the events already on their way; destroy() drops
// those events. An ad whose engine is gone does nothing.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    bool isDestroyed() const { return destroyed_; }

protected:
    // Belongs to the live engine's simulator.
    AdObject(AdFormat format, std::string unitId);
    AdObject(AdFormat format, std::string unitId, std::weak_ptr<AdsCore> core);
    std::shared_ptr<AdsCore> core() const { return core_.lock(); }
    // Records an event of this ad in the transcript (on the event thread, before handlers run).
    void record(std::string_view event, nlohmann::json extra = nlohmann::json::object()) const;

    AdFormat format_;
    std::string unitId_;
    std::weak_ptr<AdsCore> core_;
    std::atomic<bool> destroyed_{false};

    friend class AdsCore;
};

// Interstitial, rewarded, rewarded interstitial and app open: loaded once, shown once.
class FullScreenAd : public AdObject {
public:
    // Loaded and not shown yet.
    bool isLoaded() const { return loaded_ && !shown_ && !destroyed_; }
    // A load was asked for and has not been answered yet.
    bool isLoading() const { return loading_ && !destroyed_; }
    void destroy();

protected:
    using AdObject::AdObject;
    void showAd();

    // Run on the event thread by the simulator, which records each event first.
    virtual void firePresented() = 0;
    virtual void fireFailedToShow(const AdError& error) = 0;
    virtual void fireReward(const Reward& /*reward*/) {}
    virtual void fireClosed() = 0;
    virtual bool grantsReward() const { return false; }

    std::atomic<bool> loaded_{false};
    std::atomic<bool> shown_{false};
    std::atomic<bool> loading_{false};

    friend class AdsCore;
};

}  // namespace detail

// Banner sizes in device-independent pixels; a full-width banner spans the screen and takes
// its height from the screen's.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    static AdSize banner() { return {320, 50, false}; }
    static AdSize largeBanner() { return {320, 100, false}; }
    static AdSize mediumRectangle() { return {300, 250, false}; }
    static AdSize leaderboard() { return {728, 90, false}; }
    static AdSize smartBanner() { return {-1, 50, true}; }

    int widthOn(int screenWidth) const { return fullWidth ? screenWidth : width; }
    int heightOn(int screenHeight) const;
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* positionName(AdPosition position);

// A banner at a fixed place on the screen. It is visible once loaded unless hidden.
class BannerView : public detail::AdObject {
public:
    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    // Takes the banner off the screen for good; later calls are ignored.
    void destroy();

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }
    // Loaded, not hidden, not destroyed: what a front end draws.
    bool isOnScreen() const { return loaded_ && visible_ && !destroyed_; }

    AdEvent<> onAdLoaded;
    AdEvent<const LoadAdError&> onAdFailedToLoad;
    // The user tapped the banner and its overlay opened, then closed.
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;

private:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    AdSize size_;
    AdPosition position_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> visible_{true};
    friend class detail::AdsCore;
};

namespace detail {

// Interstitial and rewarded: created, then loaded and shown by the app, with the same events.
template <class Self>
class LoadedAd : public FullScreenAd {
public:
    static std::shared_ptr<Self> create(std::string unitId);

    void loadAd(const AdRequest& request);
    void show() { showAd(); }

    AdEvent<> onAdLoaded;
    AdEvent<const LoadAdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<const AdError&> onAdFailedToShow;
    AdEvent<> onAdClosed;

protected:
    using FullScreenAd::FullScreenAd;
    void firePresented() override;
    void fireFailedToShow(const AdError& e) override;
    void fireClosed() override;
};

}  // namespace detail

class InterstitialAd : public detail::LoadedAd<InterstitialAd> {
private:
    explicit InterstitialAd(std::string unitId);
    friend class detail::LoadedAd<InterstitialAd>;
    friend class detail::AdsCore;
};

class RewardedAd : public detail::LoadedAd<RewardedAd> {
public:
    AdEvent<const Reward&> onUserEarnedReward;

private:
    explicit RewardedAd(std::string unitId);
    void fireReward(const Reward& r) override;
    bool grantsReward() const override { return true; }
    friend class detail::LoadedAd<RewardedAd>;
    friend class detail::AdsCore;
};

// Defined in Ads.cpp, which needs the simulator's private core.
extern template class detail::LoadedAd<InterstitialAd>;
extern template class detail::LoadedAd<RewardedAd>;

// The formats that arrive through a load completion share these presentation events.
class PresentedAd : public detail::FullScreenAd {
public:
    AdEvent<> onAdPresented;
    AdEvent<const AdError&> onAdFailedToPresent;
    AdEvent<> onAdImpression;
    AdEvent<const AdValue&> onAdPaid;
    AdEvent<> onAdDismissed;

protected:
    using FullScreenAd::FullScreenAd;
    // Loads ad and hands it, or the load error, to completion; defined and used in Ads.cpp only.
    template <class Ad, class Completion>
    static void loadThen(detail::AdsCore& core, std::shared_ptr<Ad> ad, const AdRequest& request, Completion completion,
                         nlohmann::json extra = nlohmann::json::object());
    void firePresented() override;
    void fireFailedToShow(const AdError& e) override;
    void fireClosed() override;
    AdValue paidValue_;
    friend class detail::AdsCore;
};

class RewardedInterstitialAd : public PresentedAd {
public:
    // ad is null exactly when error is set. The completion runs on the event thread.
    using LoadCompletion =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error)>;
    static void load(std::string unitId, const AdRequest& request, LoadCompletion completion);

    // onReward runs when the viewer has earned the reward, before the dismissal.
    void show(std::function<void(const Reward&)> onReward);

private:
    explicit RewardedInterstitialAd(std::string unitId);
    void fireReward(const Reward& r) override;
    bool grantsReward() const override { return true; }
    std::function<void(const Reward&)> onReward_;
    std::mutex rewardMutex_;
    friend class detail::AdsCore;
};

class AppOpenAd : public PresentedAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;
    static void load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion completion);

    void show() { showAd(); }
    ScreenOrientation orientation() const { return orientation_; }

private:
    AppOpenAd(std::string unitId, ScreenOrientation orientation);
    ScreenOrientation orientation_;
    friend class detail::AdsCore;
};

// The parts of a native ad that the app draws with its own objects.
enum class NativeAsset { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser };
const char* nativeAssetName(NativeAsset asset);

class NativeAd : public detail::AdObject {
public:
    // Ids in the engine's TextureStore, for RawImage::textureId; added on first use, removed
    // by destroy(). 0 when the engine is gone.
    int iconTexture();
    int adChoicesLogoTexture();
    std::shared_ptr<const TextureData> iconImage() const { return icon_; }
    std::shared_ptr<const TextureData> adChoicesLogoImage() const { return adChoices_; }
    const std::string& headlineText() const { return headline_; }
    const std::string& callToActionText() const { return callToAction_; }
    const std::string& advertiserText() const { return advertiser_; }

    // Tell the SDK which scene objects show which asset, so it can track views and taps.
    // False (and nothing registered) for a null object or a destroyed ad.
    bool registerIconImageObject(SceneObject* object) { return registerObject(NativeAsset::Icon, object); }
    bool registerAdChoicesLogoObject(SceneObject* object) { return registerObject(NativeAsset::AdChoicesLogo, object); }
    bool registerHeadlineTextObject(SceneObject* object) { return registerObject(NativeAsset::Headline, object); }
    bool registerCallToActionTextObject(SceneObject* object) {
        return registerObject(NativeAsset::CallToAction, object);
    }
    bool registerAdvertiserTextObject(SceneObject* object) { return registerObject(NativeAsset::Advertiser, object); }
    bool registerObject(NativeAsset asset, SceneObject* object);
    // The live object registered for an asset, or null.
    SceneObject* registeredObject(NativeAsset asset) const;

    void destroy();

private:
    NativeAd(std::string unitId, std::weak_ptr<detail::AdsCore> core);
    int textureId(const std::shared_ptr<TextureData>& image, int& id);
    std::shared_ptr<TextureData> icon_;
    std::shared_ptr<TextureData> adChoices_;
    int iconId_ = 0;
    int adChoicesId_ = 0;
    std::string headline_;
    std::string callToAction_;
    std::string advertiser_;
    mutable std::mutex viewsMutex_;
    std::map<NativeAsset, Ref<SceneObject>> views_;
    friend class detail::AdsCore;
    friend class AdLoader;
};

// Loads native ads for one unit.
class AdLoader : public detail::AdObject {
public:
    class Builder {
    public:
        explicit Builder(std::string unitId) : unitId_(std::move(unitId)) {}
        Builder& forNativeAd() {
            native_ = true;
            return *this;
        }
        // Null (and an error logged) when no ad kind was asked for.
        std::shared_ptr<AdLoader> build() const;

    private:
        std::string unitId_;
        bool native_ = false;
    };

    void loadAd(const AdRequest& request);

    AdEvent<std::shared_ptr<NativeAd>> onNativeAdLoaded;
    AdEvent<const LoadAdError&> onAdFailedToLoad;

private:
    explicit AdLoader(std::string unitId);
    friend class detail::AdsCore;
};

}  // namespace platform::ads
