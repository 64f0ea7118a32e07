/*
 * Reports game and advertising events to the analytics service. The public calls turn their enum
 * values into text with analyticsName and pass it to send, which builds the event, logs it with
 * the running engine's Analytics and flushes. The scene becomes the event name and the second enum
 * the key of its only parameter.
 */
#include "services/AnalyticsReporter.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/analytics/Analytics.h"

// These strings go out in the reports exactly as spelled, LoadingScence included, so correcting
// one would split the data between an old and a new name.
const char* analyticsName(analyticsScenes value) {
    switch (value) {
        case analyticsScenes::GamePlay:
            return "GamePlay";
        case analyticsScenes::MiniGame:
            return "MiniGame";
        case analyticsScenes::LoadingScence:
            return "LoadingScence";
        case analyticsScenes::Coins:
            return "Coins";
        case analyticsScenes::Ads:
            return "Ads";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it is
    // reported as the first of them, never as null.
    return "GamePlay";
}

const char* analyticsName(analyticsGameEvents value) {
    // With no default case, a compiler that checks enum switches can point out an enumerator added
    // without a name.
    switch (value) {
        case analyticsGameEvents::SceneStart:
            return "SceneStart";
        case analyticsGameEvents::PlayButtonClicked:
            return "PlayButtonClicked";
        case analyticsGameEvents::RateGame:
            return "RateGame";
        case analyticsGameEvents::MiniGameSelection:
            return "MiniGameSelection";
        case analyticsGameEvents::GameFailed:
            return "GameFailed";
        case analyticsGameEvents::GameCompleted:
            return "GameCompleted";
        case analyticsGameEvents::PlayingAgain:
            return "PlayingAgain";
        case analyticsGameEvents::QuitedGame:
            return "QuitedGame";
        case analyticsGameEvents::MovedToMainMenuFromLevelComplete:
            return "MovedToMainMenuFromLevelComplete";
        case analyticsGameEvents::CoinsDetails:
            return "CoinsDetails";
        case analyticsGameEvents::UnlockItems:
            return "UnlockItems";
        case analyticsGameEvents::HintPurchase:
            return "HintPurchase";
    }
    return "SceneStart";
}

const char* analyticsName(analyticsAdsEvents value) {
    switch (value) {
        case analyticsAdsEvents::Banner:
            return "Banner";
        case analyticsAdsEvents::Interstitial:
            return "Interstitial";
        case analyticsAdsEvents::RewardedAdStart:
            return "RewardedAdStart";
        case analyticsAdsEvents::RewardCompleted:
            return "RewardCompleted";
        case analyticsAdsEvents::RewardedAdFail:
            return "RewardedAdFail";
        case analyticsAdsEvents::RewardedButtonClicked:
            return "RewardedButtonClicked";
    }
    return "Banner";
}

void AnalyticsReporter::send(const char* category, const char* event, const std::string& value, bool logSetting) {
    platform::Engine* engine = platform::Engine::current();
    // Without a running engine the report is dropped silently, so callers need no check of their
    // own.
    if (!engine) return;
    auto& analytics = engine->get<platform::Analytics>();
    if (logSetting)
        platform::Log::info(analytics.initializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
    nlohmann::json params = nlohmann::json::object();
    // A report of Coins, CoinsDetails and "50" becomes the event Coins with CoinsDetails set to
    // "50"; the value stays text even when it holds a number.
    params[event] = value;
    analytics.logEvent(category, std::move(params));
    analytics.flush();
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents gameEvent, const std::string& value) {
    send(analyticsName(scene), analyticsName(gameEvent), value, true);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents adsEvent, const std::string& value) {
    send(analyticsName(scene), analyticsName(adsEvent), value, true);
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents gameEvent) {
    send(analyticsName(scene), analyticsName(gameEvent), "None", false);
}
