/*
 * Gives the game its ad objects (banner, full-screen and native) and passes their work to a shared
 * AdsCore, which each ad finds through a weak link. Loads report back through callbacks that hold
 * the ad by shared_ptr, update its state flags and then notify the game. The fire methods record
 * an event with the core before they pass it on. Ads have to be owned by a shared_ptr, which the
 * factories here see to. Once the core is gone, load, show and hide on an ad are ignored with a
 * warning.
 */
#include "platform/services/ads/Ads.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/services/ads/AdsCore.h"

#include <cmath>

namespace platform::ads {

using detail::AdsCore;
using detail::currentCore;

namespace {

// Returns void, so callers can write `return engineGone(...)` to log and leave in one statement.
void engineGone(const detail::AdObject& ad, std::string_view call) {
    Log::warning(std::string("ads: ") + std::string(call) + " of a " + formatName(ad.format()) +
                 " ad whose engine is gone is ignored");
}

const char* orientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portrait-upside-down";
        case ScreenOrientation::LandscapeLeft:
            return "landscape-left";
        case ScreenOrientation::LandscapeRight:
            return "landscape-right";
        case ScreenOrientation::AutoRotation:
            return "auto-rotation";
    }
    // Reached only by a value that no case names; the other name functions below end in a fallback
    // for the same reason.
    return "portrait";
}

nlohmann::json errorFields(AdErrorCode code, const std::string& message) {
    return {{"code", static_cast<int>(code)}, {"message", message}};
}

// A round badge with a light ring: stands in for an advertiser's icon.
std::shared_ptr<TextureData> makeIcon() {
    auto img = std::make_shared<TextureData>();
    img->width = img->height = 64;
    img->rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel indices run from 0 to 63, so the centre lies at 31.5, between two pixels.
            // Beyond a radius of 31.5 the image is transparent, from there in to 27 it is the
            // white ring, and the rest is the badge.
            double d = std::hypot(x - 31.5, y - 31.5);
            uint8_t* p = &img->rgba[(y * 64 + x) * 4];
            if (d > 31.5) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else if (d > 27.0) {
                p[0] = 255, p[1] = 255, p[2] = 255, p[3] = 255;
            } else {
                // Green rises with y to shade the badge from top to bottom. Even the last row, 63,
                // would give 120 + 126 = 246, so the value fits in a byte.
                p[0] = 40, p[1] = static_cast<uint8_t>(120 + y * 2), p[2] = 220, p[3] = 255;
            }
        }
    return img;
}

// A small blue triangle in a white square, the usual shape of the ad-choices mark.
std::shared_ptr<TextureData> makeAdChoicesLogo() {
    auto img = std::make_shared<TextureData>();
    img->width = img->height = 16;
    img->rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &img->rgba[(y * 16 + x) * 4];
            // The triangle has its flat side on the left and points right. At x = 4 the
            // half-height is 8 / 2 + 1 = 5, covering rows 3 to 13; at x = 12 it is 1, covering
            // rows 7 to 9.
            bool mark = x >= 4 && x <= 12 && std::abs(y - 8) <= (12 - x) / 2 + 1;
            p[0] = mark ? 0 : 255;
            p[1] = mark ? 170 : 255;
            p[2] = mark ? 210 : 255;
            p[3] = 255;
        }
    return img;
}

}  // namespace

// ---- names ------------------------------------------------------------------------------------

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded-interstitial";
        case AdFormat::Native:
            return "native";
        case AdFormat::AppOpen:
            return "app-open";
    }
    return "banner";
}

// Compares against formatName's own output, so the two directions cannot drift apart. A format is
// found only if kAllFormats lists it, and the match is case-sensitive.
std::optional<AdFormat> formatFromName(std::string_view name) {
    for (AdFormat f : kAllFormats)
        if (name == formatName(f)) return f;
    return std::nullopt;
}

// Defined by exclusion: a format added to the enum counts as full-screen unless it is named here.
bool isFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::Native; }

const char* precisionName(AdValue::Precision precision) {
    switch (precision) {
        case AdValue::Precision::Unknown:
            return "unknown";
        case AdValue::Precision::Estimated:
            return "estimated";
        case AdValue::Precision::PublisherProvided:
            return "publisher-provided";
        case AdValue::Precision::Precise:
            return "precise";
    }
    return "unknown";
}

const char* positionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
        case AdPosition::Center:
            return "center";
    }
    return "top";
}

const char* nativeAssetName(NativeAsset asset) {
    switch (asset) {
        case NativeAsset::Icon:
            return "icon";
        case NativeAsset::AdChoicesLogo:
            return "ad-choices";
        case NativeAsset::Headline:
            return "headline";
        case NativeAsset::CallToAction:
            return "call-to-action";
        case NativeAsset::Advertiser:
            return "advertiser";
    }
    return "icon";
}

// Full-width banners follow the heights phones use for short, medium and tall screens.
int AdSize::heightOn(int screenHeight) const {
    // A fixed size ignores the screen. For full width both limits are inclusive: a screen height
    // of 400 gives 32, 401 to 720 gives 50, and 721 gives 90.
    if (!fullWidth) return height;
    if (screenHeight <= 400) return 32;
    if (screenHeight <= 720) return 50;
    return 90;
}

// ---- MobileAds -----------------------------------------------------------------------------------

void MobileAds::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Without a core `onComplete` is dropped uncalled, so a caller must not depend on it to go on.
    if (auto core = currentCore()) core->initialize(std::move(onComplete));
}

bool MobileAds::isInitialized() {
    auto core = currentCore();
    return core && core->isInitialized();
}

void MobileAds::setRequestConfiguration(const RequestConfiguration& configuration) {
    if (auto core = currentCore()) core->setRequestConfiguration(configuration);
}

RequestConfiguration MobileAds::requestConfiguration() {
    auto core = currentCore();
    // A default-built configuration is returned when there is no core, so the caller cannot tell
    // that case from untouched settings.
    return core ? core->requestConfiguration() : RequestConfiguration{};
}

void MobileAds::setPauseAppDuringFullScreenAds(bool pause) {
    if (auto core = currentCore()) core->setPauseApp(pause);
}

// ---- shared ad plumbing -----------------------------------------------------------------------------

namespace detail {

// Binds the ad to the core that is current at construction. It does not move to another core
// later, so an ad made while there was none stays without one.
AdObject::AdObject(AdFormat format, std::string unitId) : AdObject(format, std::move(unitId), currentCore()) {}

// The core is taken as a weak_ptr, so an ad the game still holds does not keep the engine alive.
AdObject::AdObject(AdFormat format, std::string unitId, std::weak_ptr<AdsCore> core)
    : format_(format), unitId_(std::move(unitId)), core_(std::move(core)) {}

// Does nothing without a core, so the fire methods still reach the game's callbacks after the
// engine has gone.
void AdObject::record(std::string_view event, nlohmann::json extra) const {
    if (auto c = core()) c->recordEvent(*this, event, std::move(extra));
}

// A repeated call is still recorded, but the atomic exchange lets only the first one reach
// forgetShowing, even if two threads call at once.
void FullScreenAd::destroy() {
    auto c = core();
    if (c) c->recordCall("destroy", *this);
    if (destroyed_.exchange(true)) return;
    if (c) c->forgetShowing(*this);
}

void FullScreenAd::showAd() {
    auto c = core();
    if (!c) return engineGone(*this, "show");
    // shared_from_this needs an existing shared_ptr owner; an ad on the stack would fail here. The
    // core receives shared ownership for the show.
    c->show(std::static_pointer_cast<FullScreenAd>(shared_from_this()));
}

}  // namespace detail

// ---- banner ----------------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : AdObject(AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}

// A banner is returned even without a core, but then it is not registered through addBanner and
// its later load, show and hide calls only log warnings.
std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> banner(new BannerView(std::move(unitId), size, position));
    if (auto c = banner->core()) {
        c->recordCall("create", *banner,
                      {{"size", {{"width", size.width}, {"height", size.height}, {"fullWidth", size.fullWidth}}},
                       {"position", positionName(position)}});
        c->addBanner(banner);
    }
    return banner;
}

void BannerView::loadAd(const AdRequest& request) {
    auto c = core();
    if (!c) return engineGone(*this, "load");
    auto self = std::static_pointer_cast<BannerView>(shared_from_this());
    // Both callbacks capture `self`, so the banner lives at least as long as they do, even if the
    // game drops its own pointer during the load.
    c->load(
        self, request,
        [self] {
            // Set before the notification so that a listener already sees the banner as loaded.
            self->loaded_ = true;
            self->onAdLoaded();
        },
        [self](const LoadAdError& e) { self->onAdFailedToLoad(e); });
}

void BannerView::show() {
    auto c = core();
    if (!c) return engineGone(*this, "show");
    // Recorded before the destroyed check, so the record also shows calls that have no effect.
    // hide() follows the same order.
    c->recordCall("show", *this);
    if (destroyed_) return Log::warning("ads: show of a destroyed banner is ignored");
    visible_ = true;
}

void BannerView::hide() {
    auto c = core();
    if (!c) return engineGone(*this, "hide");
    c->recordCall("hide", *this);
    if (destroyed_) return Log::warning("ads: hide of a destroyed banner is ignored");
    visible_ = false;
}

void BannerView::destroy() {
    if (auto c = core()) c->recordCall("destroy", *this);
    // Only the flag changes here; from then on show() and hide() leave visible_ as it was.
    destroyed_ = true;
}

// ---- interstitial and rewarded ------------------------------------------------------------------------

namespace detail {

// Puts the new ad under a shared_ptr at once, which loadAd and showAd need for shared_from_this.
// Without a core the ad is still returned, only unrecorded.
template <class Self>
std::shared_ptr<Self> LoadedAd<Self>::create(std::string unitId) {
    std::shared_ptr<Self> ad(new Self(std::move(unitId)));
    if (auto c = ad->core()) c->recordCall("create", *ad);
    return ad;
}

template <class Self>
void LoadedAd<Self>::loadAd(const AdRequest& request) {
    auto c = core();
    if (!c) return engineGone(*this, "load");
    auto self = std::static_pointer_cast<LoadedAd>(shared_from_this());
    // Has to come before the load call: if a callback ran inside it, setting the flag afterwards
    // would leave the ad marked as loading for good.
    loading_ = true;
    c->load(
        self, request,
        [self] {
            // Clearing shown_ lets one object go through load and show again. The flags are
            // settled before onAdLoaded, so a listener sees the final state.
            self->shown_ = false;
            self->loaded_ = true;
            self->loading_ = false;
            self->onAdLoaded();
        },
        [self](const LoadAdError& e) {
            // Only loading_ changes on failure; loaded_ and shown_ keep the values they had before
            // this attempt.
            self->loading_ = false;
            self->onAdFailedToLoad(e);
        });
}

// Records before notifying, as the other fire methods do, so anything a listener triggers appears
// after the event that caused it.
template <class Self>
void LoadedAd<Self>::firePresented() {
    record("opening");
    onAdOpening();
}

template <class Self>
void LoadedAd<Self>::fireFailedToShow(const AdError& e) {
    record("failed-to-show", errorFields(e.code, e.message));
    onAdFailedToShow(e);
}

template <class Self>
void LoadedAd<Self>::fireClosed() {
    record("closed");
    onAdClosed();
}

}  // namespace detail

// The template's members are defined in this source file, so each ad type built on LoadedAd needs
// an explicit instantiation here, or other files that use it fail to link.
template class detail::LoadedAd<InterstitialAd>;
template class detail::LoadedAd<RewardedAd>;

InterstitialAd::InterstitialAd(std::string unitId) : LoadedAd(AdFormat::Interstitial, std::move(unitId)) {}

RewardedAd::RewardedAd(std::string unitId) : LoadedAd(AdFormat::Rewarded, std::move(unitId)) {}

void RewardedAd::fireReward(const Reward& r) {
    record("earned-reward", {{"reward", {{"type", r.type}, {"amount", r.amount}}}});
    onUserEarnedReward(r);
}

// ---- formats loaded with a completion ----------------------------------------------------------------------

template <class Ad, class Completion>
void PresentedAd::loadThen(detail::AdsCore& core, std::shared_ptr<Ad> ad, const AdRequest& request,
                           Completion completion, nlohmann::json extra) {
    // Shared load path for formats that hand the ad over only on success: the completion gets the
    // ad and no error, or a null ad and the error. The callbacks own the ad meanwhile, so after a
    // failure it goes away with them. The completion may be empty.
    ad->loading_ = true;
    core.load(
        ad, request,
        [ad, completion] {
            ad->loaded_ = true;
            ad->loading_ = false;
            if (completion) completion(ad, std::nullopt);
        },
        [ad, completion](const LoadAdError& e) {
            ad->loading_ = false;
            if (completion) completion(nullptr, e);
        },
        std::move(extra));
}

// One presentation yields three events in a fixed order: presented, impression, paid. Each is
// recorded just before its own callback, so records and callbacks interleave and do not come in
// two batches.
void PresentedAd::firePresented() {
    record("presented");
    onAdPresented();
    record("impression");
    onAdImpression();
    record("paid", {{"value",
                     {{"currency", paidValue_.currencyCode},
                      {"micros", paidValue_.valueMicros},
                      {"precision", precisionName(paidValue_.precision)}}}});
    onAdPaid(paidValue_);
}

void PresentedAd::fireFailedToShow(const AdError& e) {
    record("failed-to-present", errorFields(e.code, e.message));
    onAdFailedToPresent(e);
}

void PresentedAd::fireClosed() {
    record("dismissed");
    onAdDismissed();
}

RewardedInterstitialAd::RewardedInterstitialAd(std::string unitId)
    : PresentedAd(AdFormat::RewardedInterstitial, std::move(unitId)) {}

void RewardedInterstitialAd::load(std::string unitId, const AdRequest& request, LoadCompletion completion) {
    // With no core this returns without calling the completion or logging; AppOpenAd::load behaves
    // the same way.
    auto c = currentCore();
    if (!c) return;
    loadThen(*c, std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(std::move(unitId))), request,
             std::move(completion));
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onReward) {
    {
        // The handler is stored before showAd so that it is in place if the reward arrives during
        // the show. A later show() replaces it, even with an empty one.
        std::lock_guard lock(rewardMutex_);
        onReward_ = std::move(onReward);
    }
    showAd();
}

void RewardedInterstitialAd::fireReward(const Reward& r) {
    record("earned-reward", {{"reward", {{"type", r.type}, {"amount", r.amount}}}});
    std::function<void(const Reward&)> fn;
    {
        // The handler is copied under the lock but run outside it, so it may call show() again,
        // which takes the same mutex, without blocking itself.
        std::lock_guard lock(rewardMutex_);
        fn = onReward_;
    }
    if (fn) fn(r);
}

AppOpenAd::AppOpenAd(std::string unitId, ScreenOrientation orientation)
    : PresentedAd(AdFormat::AppOpen, std::move(unitId)), orientation_(orientation) {}

void AppOpenAd::load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion completion) {
    auto c = currentCore();
    if (!c) return;
    // The orientation is kept in the ad and also sent along with the load as a name in the extra
    // fields.
    loadThen(*c, std::shared_ptr<AppOpenAd>(new AppOpenAd(std::move(unitId), orientation)), request,
             std::move(completion), {{"orientation", orientationName(orientation)}});
}

// ---- native ----------------------------------------------------------------------------------------------------

NativeAd::NativeAd(std::string unitId, std::weak_ptr<detail::AdsCore> core)
    : AdObject(AdFormat::Native, std::move(unitId), std::move(core)),
      icon_(makeIcon()),
      adChoices_(makeAdChoicesLogo()),
      headline_("Test Ad: Happy Puzzle Friends"),
      callToAction_("Install"),
      advertiser_("Test Advertiser") {}

// Registering an asset again replaces its earlier object. A null object or a destroyed ad is
// refused with false, whereas a missing core only means the call goes unrecorded.
bool NativeAd::registerObject(NativeAsset asset, SceneObject* object) {
    if (!object || destroyed_) return false;
    {
        std::lock_guard lock(viewsMutex_);
        views_[asset] = Ref<SceneObject>(object);
    }
    if (auto c = core())
        c->recordCall("register", *this, {{"asset", nativeAssetName(asset)}, {"object", object->name()}});
    return true;
}

// Adds the image to the texture store on first use and returns the same id afterwards; 0 means not
// added yet. `id` refers to a member, so the new value is kept. Without a core it stays 0 and a
// later call tries again, while after destroy() the result is 0.
int NativeAd::textureId(const std::shared_ptr<TextureData>& image, int& id) {
    std::lock_guard lock(viewsMutex_);
    if (id != 0 || destroyed_) return id;
    if (auto c = core()) id = c->engine().get<TextureStore>().add(image);
    return id;
}

int NativeAd::iconTexture() { return textureId(icon_, iconId_); }
int NativeAd::adChoicesLogoTexture() { return textureId(adChoices_, adChoicesId_); }

// Null when nothing is registered for the asset, which includes the time after destroy() has
// emptied the map.
SceneObject* NativeAd::registeredObject(NativeAsset asset) const {
    std::lock_guard lock(viewsMutex_);
    auto it = views_.find(asset);
    return it == views_.end() ? nullptr : it->second.get();
}

void NativeAd::destroy() {
    if (auto c = core()) c->recordCall("destroy", *this);
    // The destroyed flag is set under the same lock textureId holds while it checks it. Otherwise
    // a texture could be added just after this cleanup and never be removed.
    std::lock_guard lock(viewsMutex_);
    if (destroyed_.exchange(true)) return;
    views_.clear();
    if (auto c = core()) {
        auto& store = c->engine().get<TextureStore>();
        // An id of 0 means that picture was never asked for, so there is nothing to take out of
        // the store.
        if (iconId_) store.remove(iconId_);
        if (adChoicesId_) store.remove(adChoicesId_);
    }
    iconId_ = adChoicesId_ = 0;
}

AdLoader::AdLoader(std::string unitId) : AdObject(AdFormat::Native, std::move(unitId)) {}

// Returns null, with an error logged, unless the builder was told which kind of ad to load;
// callers have to check before using the loader.
std::shared_ptr<AdLoader> AdLoader::Builder::build() const {
    if (!native_) {
        Log::error("ads: an ad loader for unit \"" + unitId_ + "\" asks for no kind of ad; call forNativeAd()");
        return nullptr;
    }
    std::shared_ptr<AdLoader> loader(new AdLoader(unitId_));
    if (auto c = loader->core()) c->recordCall("create", *loader);
    return loader;
}

void AdLoader::loadAd(const AdRequest& request) {
    auto c = core();
    if (!c) return engineGone(*this, "load");
    auto self = std::static_pointer_cast<AdLoader>(shared_from_this());
    // Captured weakly because a shared_ptr inside the callback would keep the core alive for as
    // long as the callback exists.
    std::weak_ptr<detail::AdsCore> weak = c;
    c->load(
        self, request,
        [self, weak] {
            // Each successful load creates a separate NativeAd, so one loader can deliver several.
            // The ad gets the loader's core and not whichever is current when the callback runs.
            auto ad = std::shared_ptr<NativeAd>(new NativeAd(self->unitId(), weak));
            self->onNativeAdLoaded(ad);
        },
        [self](const LoadAdError& e) { self->onAdFailedToLoad(e); });
}

}  // namespace platform::ads
