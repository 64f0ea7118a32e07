#pragma once

#include "platform/core/Engine.h"
#include "platform/services/ads/Ads.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::ads {

// What the simulated SDK answers for one format (or one ad unit of it).
struct AdBehaviour {
    enum class Fill { Fill, NoFill, FailShow };
    Fill fill = Fill::Fill;
    std::string noFillMessage = "No fill.";
    // Rewarded formats: the viewer watches to the end (reward, then close) or closes early.
    bool watchToEnd = true;
    Reward reward{"coins", 10};
    // Paid event of the app-open and rewarded-interstitial formats.
    AdValue paidValue{"USD", 1000, AdValue::Precision::Estimated};
};

// The words of `ads FORMAT OUTCOME`. Watch and close-early imply fill.
enum class AdOutcome { Fill, NoFill, FailShow, Watch, CloseEarly };
const char* outcomeName(AdOutcome outcome);
std::optional<AdOutcome> outcomeFromName(std::string_view name);
// Which outcomes make sense for a format: fail-show needs a full-screen format, watch and
// close-early a rewarded one.
bool outcomeAppliesTo(AdOutcome outcome, AdFormat format);

// The ad on the screen right now (between its presented and closed events).
struct ShowingAd {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double presentedAt = 0.0;
    bool grantsReward = false;
    bool rewardEarned = false;
};

struct BannerOnScreen {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

// The simulated advertising SDK: engine.get<AdsSimulator>().
//
// Every event is delivered on the simulator's own thread, `latency` seconds of real time
// (engine.time().realtimeSinceStartup) after the call that caused it. beginFrame() hands the
// thread the frame's time and waits until it has delivered every event due by then, so a
// headless run is deterministic while handlers still run off the main thread; work they post
// to engine.mainThread() runs later in the same frame.
//
// Timeline of a call at time t with latency L: initialize completes at t+L; a load answers at
// t+L; a full-screen show presents (or fails to) at t+L and, with auto-close on (the
// default), closes at t+2L — after the reward when the viewer watches to the end. With
// auto-close off (a front end with a close button) the ad stays until closeShowing() and a
// rewarded ad earns its reward rewardDuration() seconds after it was presented. Nothing is
// ever delivered inside the call that caused it, and what a handler causes waits at least for
// the next frame's delivery, even with no latency.
//
// Outcomes default to: every format fills, rewarded videos are watched to the end. They are
// set per format and per ad unit (a unit's setting wins) from code, from configure() (the
// runner's `ads` lines) and from <dataDir>/ads.json, read when the simulator is created:
//   {"latency": 0.25,
//    "interstitial": "nofill",
//    "rewarded": {"outcome": "close-early", "units": {"unit-a": {"outcome": "nofill", "message": "..."}}},
//    "app-open": {"paid": {"currency": "EUR", "micros": 2500, "precision": "precise"}}}
// A bad key is logged as an error naming the file and the key, and keeps its default.
class AdsSimulator : public System {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kDefaultRewardDuration = 5.0;

    explicit AdsSimulator(Engine& engine);
    ~AdsSimulator() override;

    int order() const override { return -100; }
    void beginFrame() override;

    // ---- configuration ----
    // Logged when applied ("ads: latency 0.25 s"); a negative value is refused with an error.
    void setLatency(double seconds);
    double latency() const;
    // False (and an error logged) when the outcome does not apply to the format.
    bool setOutcome(AdFormat format, AdOutcome outcome, std::string_view unitId = {});
    void setNoFillMessage(AdFormat format, std::string message, std::string_view unitId = {});
    void setPaidValue(AdFormat format, AdValue value, std::string_view unitId = {});
    void setBehaviour(AdFormat format, AdBehaviour behaviour, std::string_view unitId = {});
    // The unit's own behaviour when it has one, else the format's.
    AdBehaviour behaviour(AdFormat format, std::string_view unitId = {}) const;
    // Back to the defaults for every format and unit (latency included).
    void resetOutcomes();
    // The runner's words: FORMAT is a format name or "latency"; OUTCOME an outcome word or,
    // for latency, seconds. On a bad word: false, and error lists the valid words. What it
    // applies is logged ("ads: interstitial ads answer nofill").
    bool configure(std::string_view format, std::string_view outcome, std::string& error, std::string_view unitId = {});
    // Reads an ads.json; a missing file is fine. False when anything in it was refused.
    bool loadConfigFile(const std::string& path);

    void setAutoClose(bool on);
    bool autoClose() const;
    void setRewardDuration(double seconds);
    double rewardDuration() const;

    // ---- the SDK's global state (MobileAds forwards here) ----
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool isInitialized() const;
    void setRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration requestConfiguration() const;
    void setPauseAppDuringFullScreenAds(bool pause);

    // ---- what a front end draws and does ----
    std::vector<BannerOnScreen> bannersOnScreen() const;
    std::optional<ShowingAd> showing() const;
    // Seconds until the showing ad earns its reward; 0 when it has none left to earn.
    double rewardCountdown() const;
    // The viewer closes the showing ad now (its closed event comes with the next delivery);
    // false when none is showing.
    bool closeShowing();
    // The viewer taps a banner on screen (the first one, or the one of unitId): it opens its
    // overlay after the latency and closes it after another. False when no banner is on screen.
    bool tapBanner(std::string_view unitId = {});

    // ---- diagnostics ----
    std::thread::id eventThreadId() const;
    size_t pendingEvents() const;

    const std::shared_ptr<detail::AdsCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::AdsCore> core_;
};

}  // namespace platform::ads
