#pragma once

#include <string>

// The custom event name of a report.
enum class analyticsScenes { GamePlay = 0, MiniGame = 1, LoadingScence = 2, Coins = 3, Ads = 4 };

// The parameter name of a game report.
enum class analyticsGameEvents {
    SceneStart = 0,
    PlayButtonClicked = 1,
    RateGame = 2,
    MiniGameSelection = 3,
    GameFailed = 4,
    GameCompleted = 5,
    PlayingAgain = 6,
    QuitedGame = 7,
    MovedToMainMenuFromLevelComplete = 8,
    CoinsDetails = 9,
    UnlockItems = 10,
    HintPurchase = 11,
};

// The parameter name of an advertising report.
enum class analyticsAdsEvents {
    Banner = 0,
    Interstitial = 1,
    RewardedAdStart = 2,
    RewardCompleted = 3,
    RewardedAdFail = 4,
    RewardedButtonClicked = 5,
};

const char* analyticsName(analyticsScenes value);
const char* analyticsName(analyticsGameEvents value);
const char* analyticsName(analyticsAdsEvents value);

// Turns (category, event, text) into one custom event with a single parameter, flushed at
// once. Reports never fail towards the caller.
class AnalyticsReporter {
public:
    static void EventReport(analyticsScenes scene, analyticsGameEvents gameEvent, const std::string& value);
    static void EventReportAds(analyticsScenes scene, analyticsAdsEvents adsEvent, const std::string& value);
    // The same report with the text "None", and no log line.
    static void EventReport(analyticsScenes scene, analyticsGameEvents gameEvent);

private:
    static void send(const char* category, const char* event, const std::string& value, bool logSetting);
};
