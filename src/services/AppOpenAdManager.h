#pragma once

#include "platform/core/Object.h"
#include "platform/services/ads/Ads.h"

#include <functional>
#include <memory>

namespace platform {
class Engine;
class Registry;
}  // namespace platform

// The app-open advertisement: loaded when a scene with OpenAppDemoScript starts, shown only on
// request and only while it is fresh. One per run, created on first use of Instance().
class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
public:
    static constexpr const char* AD_UNIT_ID = "ca-app-pub-3940256099942544/3419835294";
    // An ad loaded this long ago or longer is never shown.
    static constexpr double kValidSeconds = 4 * 60 * 60;

    static AppOpenAdManager& Instance();
    // Whether Instance() has been created in this run.
    static bool exists();
    // A new run starts without one.
    static void Reset();

    std::shared_ptr<platform::ads::AppOpenAd> ad;
    bool isShowingAd = false;
    // Unix seconds (UTC) on the device's wall clock; 0 before the first load.
    double loadTime = 0.0;

    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();

    // The wall clock, in Unix seconds: the device's unless a test sets another.
    using Clock = std::function<double()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    double now() const;

    static void Register(platform::Registry& registry);

    explicit AppOpenAdManager(platform::Engine& engine);

private:
    // Runs fn on the main thread if this run's manager still exists; called from the service's
    // thread.
    void onMain(std::function<void(AppOpenAdManager&)> fn);
    void watch(const std::shared_ptr<platform::ads::AppOpenAd>& shown);
    void finished(const std::shared_ptr<platform::ads::AppOpenAd>& shown);

    platform::Engine& engine_;
    Clock clock_;
    // The ad that has been asked to show and not yet dismissed or failed: a second request on
    // its way would show it twice.
    std::shared_ptr<platform::ads::AppOpenAd> presenting_;
};
