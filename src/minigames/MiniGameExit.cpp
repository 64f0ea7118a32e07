/*
 * Closes a mini game's scene, either giving the level its buttons back or loading the game anew; a
 * retry leaves the level's panel as it is.
 */
#include "minigames/MiniGameExit.h"

#include "minigames/GamePlayButtonStatus.h"
#include "platform/core/Engine.h"
#include "services/AnalyticsReporter.h"

void MiniGameExit::leave(platform::Engine& engine, const std::string& scene, bool resumeTime) {
    if (resumeTime) engine.time().timeScale = 1.f;
    UnderlyingScene::showGamePlayPanel(engine);
    engine.unloadSceneAsync(scene);
}

void MiniGameExit::retry(platform::Engine& engine, const std::string& scene, const std::string& report,
                         bool resumeTime) {
    if (resumeTime) engine.time().timeScale = 1.f;
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::PlayingAgain, report);
    // Requested before the load, while the name still stands for the copy being left.
    engine.unloadSceneAsync(scene);
    engine.loadScene(scene, platform::LoadSceneMode::Additive);
}
