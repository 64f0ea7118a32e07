/*
 * Sends a scene-start event when the component starts and a quit event when the application quits,
 * each carrying the active scene's name and written to the log first.
 */
#include "services/CustumAnalytics.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "services/AnalyticsReporter.h"

void CustumAnalytics::Start() {
    std::string scene = engine().activeSceneName();
    platform::Log::info("Analytics : Active Scene : " + scene);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::SceneStart, scene);
    // DrawingScene counts as the last scene, so starting it sends two events: SceneStart, then
    // GameCompleted.
    if (scene == "DrawingScene")
        AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GameCompleted,
                                       "Playing Last Scene : " + scene);
}

void CustumAnalytics::OnApplicationQuit() {
    std::string scene = engine().activeSceneName();
    platform::Log::info("Analytics : Quit From Scene : " + scene);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame, scene);
}

void CustumAnalytics::Register(platform::Registry& registry) { registry.component<CustumAnalytics>("CustumAnalytics"); }
