/*
 * Turns requests from scene objects into engine scene loads. Most operations store an index in
 * LoadingScreen and load the loading scene, which later turns that index into _sceneName and calls
 * LoadRequireScene for the final step. LoadDesireScene skips that detour and loads the named scene
 * directly.
 */
#include "app/LoadScene.h"

#include "app/LoadingScreen.h"
#include "app/MainMenu.h"
#include "app/SceneCatalog.h"
#include "levels/basketball/BallController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

std::string LoadScene::_sceneName;

void LoadScene::LoadingScreenActivate(int ind) {
    LoadingScreen::_sceneIndex = ind;
    engine().loadScene(SceneCatalog::LoadingScreen);
}

void LoadScene::LoadMainMenuSelection() {
    MainMenu::activateSelection = true;
    // Index 1 is also what the loading screen falls back to when no index was chosen, and the one
    // for which it shows the banner.
    LoadingScreen::_sceneIndex = 1;
    engine().loadScene(SceneCatalog::LoadingScreen);
}

void LoadScene::LoadMain() { startCoroutine(loadMainRoutine()); }

platform::Routine LoadScene::loadMainRoutine() {
    // The flag stays raised for the one-second wait and is lowered before the load is requested,
    // so the next scene does not start with it set.
    BallController::isQuitting = true;
    co_await platform::WaitSeconds{1.f};
    BallController::isQuitting = false;
    LoadingScreen::_sceneIndex = 1;
    engine().loadScene(SceneCatalog::LoadingScreen);
}

void LoadScene::LoadDesireScene(std::string nameScene) { engine().loadScene(nameScene); }

void LoadScene::LoadRequireScene() {
    // Being static, this has no component to ask for its engine, so it uses the current one and
    // does nothing when there is none.
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return;
    // No target chosen yet in this run: loading "" would fail, so go home instead.
    if (_sceneName.empty()) {
        platform::Log::warning("LoadRequireScene: no target scene chosen, loading the main menu");
        engine->loadScene(SceneCatalog::MainMenu);
        return;
    }
    engine->loadScene(_sceneName);
}

void LoadScene::Register(platform::Registry& registry) {
    registry.component<LoadScene>("LoadScene")
        .method("LoadingScreenActivate", &LoadScene::LoadingScreenActivate)
        .method("LoadMainMenuSelection", &LoadScene::LoadMainMenuSelection)
        .method("LoadMain", &LoadScene::LoadMain)
        .method("LoadDesireScene", &LoadScene::LoadDesireScene)
        .method("LoadRequireScene", &LoadScene::LoadRequireScene)
        .statik("_sceneName", &LoadScene::_sceneName);
}
