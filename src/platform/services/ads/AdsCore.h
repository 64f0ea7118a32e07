#pragma once

// Private to the ads module: the simulator's state, its event thread and the operations the
// ad objects call. Everything here is guarded by one mutex, never held while handlers run.

#include "platform/services/ads/AdsSimulator.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::ads::detail {

// The live engine's simulator core, or null (with an error logged) when there is no engine.
std::shared_ptr<AdsCore> currentCore();

class AdsCore : public std::enable_shared_from_this<AdsCore> {
public:
    explicit AdsCore(Engine& engine);
    ~AdsCore();
    AdsCore(const AdsCore&) = delete;
    AdsCore& operator=(const AdsCore&) = delete;

    // Ends the event thread; undelivered events are dropped.
    void stop();
    // Delivers, on the event thread, every event due by `now`; returns when it is done.
    void deliverUntil(double now);

    Engine& engine() { return engine_; }
    // The engine's real-time clock, which events are due on.
    double now() const;

    // ---- configuration ----
    // False (and an error logged) for a negative or non-finite value.
    bool setLatency(double seconds);
    double latency() const;
    void setBehaviour(AdFormat format, const AdBehaviour& behaviour, std::string_view unitId);
    AdBehaviour behaviour(AdFormat format, std::string_view unitId) const;
    // Changes the stored behaviour of a format or unit; a unit starts from its format's.
    void editBehaviour(AdFormat format, std::string_view unitId, const std::function<void(AdBehaviour&)>& edit);
    void resetOutcomes();
    void setAutoClose(bool on);
    bool autoClose() const;
    void setRewardDuration(double seconds);
    double rewardDuration() const;

    // ---- global SDK state ----
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool isInitialized() const;
    void setRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration requestConfiguration() const;
    void setPauseApp(bool pause);

    // ---- operations of the ad objects ----
    // Records the load and answers it after the latency: onFill or onFail runs on the event
    // thread after the event is recorded, unless the ad was destroyed by then.
    void load(const std::shared_ptr<AdObject>& ad, const AdRequest& request, std::function<void()> onFill,
              std::function<void(const LoadAdError&)> onFail, nlohmann::json extra = nlohmann::json::object());
    void show(const std::shared_ptr<FullScreenAd>& ad);
    // A destroyed ad that was on the screen leaves it without a closed event.
    void forgetShowing(const AdObject& ad);
    void addBanner(const std::shared_ptr<BannerView>& banner);
    void recordCall(std::string_view op, const AdObject& ad, nlohmann::json extra = nlohmann::json::object());
    void recordEvent(const AdObject& ad, std::string_view event, nlohmann::json extra = nlohmann::json::object());

    // ---- front end ----
    std::vector<BannerOnScreen> bannersOnScreen() const;
    std::optional<ShowingAd> showing() const;
    double rewardCountdown() const;
    bool closeShowing();
    bool tapBanner(std::string_view unitId);

    std::thread::id eventThreadId() const { return workerId_; }
    size_t pendingEvents() const;

private:
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        uint64_t token = 0;
        bool presented = false;
        bool closing = false;
        double presentedAt = 0.0;
        // When the reward is earned; negative when it never is.
        double rewardAt = -1.0;
        bool rewardEarned = false;
    };

    void run();
    void scheduleAt(double due, std::function<void()> fire);
    void scheduleLocked(double due, std::function<void()> fire);
    bool dueLocked(double now) const;
    void closeEvent(uint64_t token);
    nlohmann::json flagsLocked() const;

    Engine& engine_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Ordered by due time, then by the order they were scheduled in: deterministic.
    std::map<std::pair<double, uint64_t>, std::function<void()>> queue_;
    uint64_t seq_ = 0;
    double target_ = 0.0;
    uint64_t requested_ = 0;
    uint64_t completed_ = 0;
    bool stop_ = false;
    std::thread worker_;
    std::thread::id workerId_;

    double latency_ = AdsSimulator::kDefaultLatency;
    bool autoClose_ = true;
    double rewardDuration_ = AdsSimulator::kDefaultRewardDuration;
    std::map<AdFormat, AdBehaviour> formats_;
    std::map<std::pair<AdFormat, std::string>, AdBehaviour> units_;

    bool initialized_ = false;
    RequestConfiguration requestConfig_;
    bool pauseApp_ = false;

    std::optional<Showing> showing_;
    uint64_t nextToken_ = 1;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace platform::ads::detail
