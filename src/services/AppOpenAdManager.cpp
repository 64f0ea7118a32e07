/*
 * Loads one app-open ad, keeps it with the time it arrived, and shows it on request while it is
 * fresh. Load answers and show events become steps that onMain queues for the main thread, and the
 * ad, its load time and the showing flag are changed in those steps. A show runs from
 * ShowAdIfAvailable through watch to the dismissed or failed handler, which drops the ad, calls
 * finished and loads the next one. Reset empties the shared storage, after which steps still
 * queued for the old manager do nothing.
 */
#include "services/AppOpenAdManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"

#include <string>

using platform::Log;
namespace ads = platform::ads;

namespace {

// Held by shared_ptr because weak_from_this, which the callbacks here rely on, works only for an
// object that a shared_ptr owns.
std::shared_ptr<AppOpenAdManager>& storage() {
    static std::shared_ptr<AppOpenAdManager> manager;
    return manager;
}

// Stands in for the manager in the registry, which knows components only: its class-wide
// members are what `expect value AppOpenAdManager.…` reads.
class AppOpenAdManagerView : public platform::Component {};

}  // namespace

AppOpenAdManager::AppOpenAdManager(platform::Engine& engine) : engine_(engine) {}

AppOpenAdManager& AppOpenAdManager::Instance() {
    auto& m = storage();
    // Engine::current() is dereferenced, so the first call needs a current engine.
    if (!m) m = std::make_shared<AppOpenAdManager>(*platform::Engine::current());
    return *m;
}

bool AppOpenAdManager::exists() { return storage() != nullptr; }

void AppOpenAdManager::Reset() { storage().reset(); }

double AppOpenAdManager::now() const { return clock_ ? clock_() : engine_.get<platform::Device>().wallClock(); }

// The bound is strict: with loadTime 1000 the ad is still fresh at 15399 and no longer at 15400,
// since 4 * 60 * 60 is 14400.
bool AppOpenAdManager::IsAdAvailable() const { return ad && now() - loadTime < kValidSeconds; }

void AppOpenAdManager::onMain(std::function<void(AppOpenAdManager&)> fn) {
    std::weak_ptr<AppOpenAdManager> weak = weak_from_this();
    engine_.mainThread().post([weak, fn = std::move(fn)] {
        auto self = weak.lock();
        // A later run has its own manager; this one's answers are for nobody.
        if (self && self == storage()) fn(*self);
    });
}

void AppOpenAdManager::LoadAd() {
    ads::AdRequest request;
    ads::AppOpenAd::load(
        AD_UNIT_ID, platform::ScreenOrientation::Portrait, request,
        [me = weak_from_this()](std::shared_ptr<ads::AppOpenAd> loaded, std::optional<ads::LoadAdError> error) {
            auto self = me.lock();
            if (!self) return;
            self->onMain([loaded, error](AppOpenAdManager& m) {
                // A failed load leaves the previous ad and its loadTime as they were.
                if (error || !loaded) {
                    Log::info("Failed to load the ad. (reason: " + (error ? error->message : "") + ")");
                    return;
                }
                m.ad = loaded;
                // Age counts from the moment the answer is handled on the main thread, not from
                // the request.
                m.loadTime = m.now();
            });
        });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    // isShowingAd turns true only once the presented event has been handled; presenting_ covers
    // the time between show() and that event.
    if (!IsAdAvailable() || isShowingAd) return;
    // Asked again before the first show has been answered: that show is still on its way.
    if (presenting_ && presenting_ == ad) return;
    presenting_ = ad;
    // The handlers go on before show(), so that no event of this show is missed.
    watch(ad);
    ad->show();
}

void AppOpenAdManager::watch(const std::shared_ptr<ads::AppOpenAd>& shown) {
    // Each handler acts on the ad it came from: a fresh load may have replaced it meanwhile.
    std::weak_ptr<ads::AppOpenAd> weak = shown;
    // The ad may outlive this run's manager.
    auto post = [me = weak_from_this()](std::function<void(AppOpenAdManager&)> fn) {
        if (auto self = me.lock()) self->onMain(std::move(fn));
    };
    shown->onAdDismissed.add([post, weak] {
        post([weak](AppOpenAdManager& m) {
            Log::info("Closed app open ad");
            auto from = weak.lock();
            // If a newer load has already replaced the shown ad, the newer one stays.
            if (m.ad == from) m.ad.reset();
            m.isShowingAd = false;
            m.finished(from);
            m.LoadAd();
        });
    });
    // isShowingAd is left alone here: in this file only the presented handler raises it. The
    // message is copied because the step runs after this callback has returned.
    shown->onAdFailedToPresent.add([post, weak](const ads::AdError& e) {
        post([weak, message = e.message](AppOpenAdManager& m) {
            Log::info("Failed to present the ad (reason: " + message + ")");
            auto from = weak.lock();
            if (m.ad == from) m.ad.reset();
            m.finished(from);
            m.LoadAd();
        });
    });
    shown->onAdPresented.add([post] {
        post([](AppOpenAdManager& m) {
            Log::info("Displayed app open ad");
            m.isShowingAd = true;
        });
    });
    shown->onAdImpression.add([post] { post([](AppOpenAdManager&) { Log::info("Recorded ad impression"); }); });
    shown->onAdPaid.add([post](const ads::AdValue& value) {
        post([currency = value.currencyCode, micros = value.valueMicros](AppOpenAdManager&) {
            Log::info("Received paid event. (currency: " + currency + ", value: " + std::to_string(micros));
        });
    });
}

void AppOpenAdManager::finished(const std::shared_ptr<ads::AppOpenAd>& shown) {
    if (!shown) return;
    shown->onAdDismissed.clear();
    shown->onAdFailedToPresent.clear();
    shown->onAdPresented.clear();
    shown->onAdImpression.clear();
    shown->onAdPaid.clear();
    // A late answer from an older ad must not lift the guard that a newer ad's show has set.
    if (presenting_ == shown) presenting_.reset();
}

void AppOpenAdManager::Register(platform::Registry& registry) {
    using M = AppOpenAdManager;
    registry.component<AppOpenAdManagerView>("AppOpenAdManager")
        .staticValue("AD_UNIT_ID", [] { return nlohmann::json(M::AD_UNIT_ID); })
        .staticValue("ad",
                     [] {
                         // exists() is asked first, since Instance() would create a manager merely
                         // because a value was read.
                         if (!exists() || !Instance().ad) return nlohmann::json(nullptr);
                         return nlohmann::json(Instance().ad->unitId());
                     })
        .staticValue("isShowingAd", [] { return nlohmann::json(exists() && Instance().isShowingAd); })
        .staticValue("loadTime", [] { return nlohmann::json(exists() ? Instance().loadTime : 0.0); })
        .staticValue("IsAdAvailable", [] { return nlohmann::json(exists() && Instance().IsAdAvailable()); })
        .validate([](const AppOpenAdManagerView&, std::vector<platform::ContentProblem>& out) {
            out.push_back({"",
                           "the app-open manager is created when first used, not placed in a scene; "
                           "put OpenAppDemoScript on the scene instead"});
        })
        .onReset([] { Reset(); });
}
